/*
 * Turns animator JSON into a machine in which names have become indexes. Parse reads parameters
 * first, then states, then transitions, because transitions look up their names in the two lists
 * filled before. Problems are gathered along the way, and any of them means no machine. At the end
 * the transitions are put in the order in which they are tested, and each state gets a list of
 * those that can leave it, which Animator walks every frame.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>

#include "platform/engine/ValueText.h"

namespace platform {

// The index returned is also the parameter's place in Animator's values_, so the order of
// parameters_ must not change once a machine is in use.
int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

std::optional<AnimatorController> AnimatorController::Parse(const Json& data, const std::string& where,
                                                            std::vector<std::string>& errors) {
    // Only problems added by this call count; the list may come in with others.
    size_t before = errors.size();
    auto error = [&](const std::string& path, const std::string& message) {
        errors.push_back(where + ": " + (path.empty() ? "" : path + ": ") + message);
    };
    if (!data.is_object()) {
        error("", "expected an object with \"states\", found " + JsonKindName(data));
        return std::nullopt;
    }
    static const char* const known[] = {"bools", "triggers", "states", "defaultState", "transitions", "comment"};
    for (auto& [key, v] : data.items())
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) error(key, "unknown key");

    AnimatorController c;
    auto addParameter = [&](const std::string& name, bool trigger, bool initial, const std::string& at) {
        // Bools and triggers share one set of names, so "jump" cannot be both. The first
        // declaration stays, and conditions that name it can still be checked.
        if (c.FindParameter(name) >= 0) error(at, "parameter \"" + name + "\" is declared twice");
        else c.parameters_.push_back({name, trigger, initial});
    };
    if (data.contains("bools")) {
        const Json& b = data["bools"];
        if (!b.is_object()) error("bools", "expected an object of names and starting values");
        else
            for (auto& [name, v] : b.items()) {
                if (!v.is_boolean()) error("bools." + name, "expected true or false");
                else addParameter(name, false, v.get<bool>(), "bools." + name);
            }
    }
    if (data.contains("triggers")) {
        const Json& t = data["triggers"];
        if (!t.is_array()) error("triggers", "expected an array of names");
        else
            for (size_t i = 0; i < t.size(); ++i) {
                std::string at = "triggers[" + std::to_string(i) + "]";
                if (!t[i].is_string()) error(at, "expected a name");
                else addParameter(t[i].get<std::string>(), true, false, at);
            }
    }

    const Json* states = data.contains("states") ? &data["states"] : nullptr;
    if (!states || !states->is_object() || states->empty()) {
        error("states", "expected an object of states, each {\"clip\": NAME}");
        // With no states every transition would fail its lookups, so the one message is enough.
        return std::nullopt;
    }
    for (auto& [name, s] : states->items()) {
        std::string at = "states." + name;
        State state{name, ""};
        if (!s.is_object()) {
            error(at, "expected an object");
            continue;
        }
        for (auto& [key, v] : s.items()) {
            // A clip that is null, or not given, leaves an empty name; entering such a state stops
            // the player.
            if (key == "clip" && (v.is_string() || v.is_null())) state.clip = v.is_string() ? v.get<std::string>() : "";
            else if (key == "clip") error(at + ".clip", "expected a clip name or null");
            else if (key != "comment") error(at + "." + key, "unknown key");
        }
        c.states_.push_back(std::move(state));
    }
    if (data.contains("defaultState")) {
        const Json& d = data["defaultState"];
        // A value that is not a text gives -1 as well, so one message covers both the wrong type
        // and an unknown name.
        int i = d.is_string() ? c.FindState(d.get<std::string>()) : -1;
        if (i < 0) error("defaultState", "expected the name of a state");
        else c.defaultState_ = i;
    } else if (states->size() > 1) {
        // A machine of one state may leave the key out, as there is nothing to choose.
        error("defaultState", "a machine of several states must name its default state");
    }

    // Kept apart while reading so that each list holds its file order; they are joined below with
    // the any-state ones first.
    std::vector<Transition> fromAny, fromStates;
    const Json* transitions = data.contains("transitions") ? &data["transitions"] : nullptr;
    if (transitions && !transitions->is_array()) error("transitions", "expected an array of transitions");
    // The test in the loop head covers a missing "transitions", which is allowed, and one of the
    // wrong type, already reported.
    for (size_t i = 0; transitions && transitions->is_array() && i < transitions->size(); ++i) {
        const Json& t = (*transitions)[i];
        std::string at = "transitions[" + std::to_string(i) + "]";
        if (!t.is_object()) {
            error(at, "expected an object");
            continue;
        }
        static const char* const tkeys[] = {"from", "to", "exitTime", "conditions", "comment"};
        for (auto& [key, v] : t.items())
            if (std::find(std::begin(tkeys), std::end(tkeys), key) == std::end(tkeys)) error(at + "." + key, "unknown key");
        Transition tr;
        // Cleared by any problem that makes this transition unusable, while the checks go on so
        // that its other problems are told too.
        bool ok = true;
        if (!t.contains("from") || !t["from"].is_string()) {
            error(at + ".from", "expected a state name or \"*\" for any state");
            ok = false;
        } else if (t["from"] != "*") {
            tr.from = c.FindState(t["from"].get<std::string>());
            // A from below 0 stands for any state from here on. A failed lookup is -1 as well, so
            // ok must be cleared or a misspelt name would turn into a transition from everywhere.
            if (tr.from < 0) {
                error(at + ".from", "no state named \"" + t["from"].get<std::string>() + "\"");
                ok = false;
            }
        }
        tr.to = t.contains("to") && t["to"].is_string() ? c.FindState(t["to"].get<std::string>()) : -1;
        if (tr.to < 0) {
            error(at + ".to", "expected the name of a state");
            ok = false;
        }
        if (t.contains("exitTime")) {
            const Json& e = t["exitTime"];
            // Negative values are refused because Animator takes an exitTime below 0 to mean none.
            if (e.is_number() && e.get<float>() >= 0) tr.exitTime = e.get<float>();
            else {
                error(at + ".exitTime", "expected a share of the clip of 0 or more (1 = played once)");
                ok = false;
            }
        }
        const Json* conds = t.contains("conditions") ? &t["conditions"] : nullptr;
        if (conds && !conds->is_array()) {
            error(at + ".conditions", "expected an array");
            ok = false;
        }
        for (size_t k = 0; conds && conds->is_array() && k < conds->size(); ++k) {
            const Json& cj = (*conds)[k];
            std::string cat = at + ".conditions[" + std::to_string(k) + "]";
            Condition cond;
            // The size must match exactly, so a condition with an extra key, such as a trigger
            // with "equals", ends in the error below.
            if (cj.is_object() && cj.contains("trigger") && cj["trigger"].is_string() && cj.size() == 1) {
                cond.trigger = true;
                cond.parameter = c.FindParameter(cj["trigger"].get<std::string>());
                // -2 marks a name that exists but is of the other kind, apart from the -1 of an
                // unknown name, so the messages below can differ.
                if (cond.parameter >= 0 && !c.parameters_[static_cast<size_t>(cond.parameter)].trigger) cond.parameter = -2;
            } else if (cj.is_object() && cj.contains("bool") && cj["bool"].is_string() && cj.contains("equals") &&
                       cj["equals"].is_boolean() && cj.size() == 2) {
                cond.equals = cj["equals"].get<bool>();
                cond.parameter = c.FindParameter(cj["bool"].get<std::string>());
                if (cond.parameter >= 0 && c.parameters_[static_cast<size_t>(cond.parameter)].trigger) cond.parameter = -2;
            } else {
                error(cat, "expected {\"trigger\": NAME} or {\"bool\": NAME, \"equals\": true|false}");
                ok = false;
                continue;
            }
            if (cond.parameter == -1) error(cat, "no parameter of that name");
            if (cond.parameter == -2) error(cat, cond.trigger ? "that parameter is a bool" : "that parameter is a trigger");
            if (cond.parameter < 0) {
                // A bad condition drops the whole transition. Keeping it with the conditions that
                // remain would let it fire more easily than the file asks.
                ok = false;
                continue;
            }
            tr.conditions.push_back(cond);
        }
        // An unconditional move out of every state would fire on every frame.
        if (ok && tr.from < 0 && tr.conditions.empty()) {
            // An exit time alone is not enough. ok is tested first so that a transition whose
            // conditions were refused does not get this message on top.
            error(at, "a transition from any state needs a condition");
            ok = false;
        }
        if (ok) (tr.from < 0 ? fromAny : fromStates).push_back(tr);
    }
    c.transitions_ = std::move(fromAny);
    // Idle to Run, * to Hit, Run to Idle in the file becomes * to Hit, Idle to Run, Run to Idle.
    c.transitions_.insert(c.transitions_.end(), fromStates.begin(), fromStates.end());
    // One list per state of indexes into transitions_, built only after the join because the
    // indexes refer to the joined order. In the example above Idle gets 0 and 1, Run gets 0 and 2,
    // and Hit gets 0.
    c.from_.assign(c.states_.size(), {});
    for (size_t t = 0; t < c.transitions_.size(); ++t) {
        const int from = c.transitions_[t].from;
        // An any-state transition is added to every state, its own target included, so it can
        // restart the state it leads to. Going through t in rising order keeps each list in
        // testing order.
        for (size_t s = 0; s < c.states_.size(); ++s)
            if (from < 0 || from == static_cast<int>(s)) c.from_[s].push_back(t);
    }
    // A partly read machine is not handed out: a dropped state or transition would change how the
    // rest behaves.
    if (errors.size() != before) return std::nullopt;
    return c;
}

}  // namespace platform
