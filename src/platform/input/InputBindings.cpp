/*
 * Loads named actions from the settings, lays the player's own bindings from the profile over
 * their defaults, and swaps inputs when a rebind clashes inside a group. Load fills actions_ with
 * defaults and marks the profile as unread, so the player's bindings show only once Refresh has
 * run after it. Refresh checks the profile's revision, then each action's texts, and rebuilds just
 * the actions that differ. Rebind and RestoreDefaults refresh first, change the lists, write them
 * to the profile and take the resulting revision as read. reads_ pairs with actions_ by index.
 */
#include "platform/input/InputBindings.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "platform/prefs/Prefs.h"

namespace platform {

namespace {

// A null list means the key was left out and is no problem. Bad entries are reported and skipped
// while the good ones stay: ["A", 3, ""] gives {"A"} and two problems.
std::vector<std::string> Names(const Json& list, const std::string& where, std::vector<std::string>& problems) {
    std::vector<std::string> out;
    if (list.is_null()) return out;
    if (!list.is_array()) {
        problems.push_back(where + ": expected a list of names");
        return out;
    }
    for (auto& n : list) {
        if (n.is_string() && !n.get<std::string>().empty()) out.push_back(n.get<std::string>());
        else problems.push_back(where + ": expected a name, found " + n.dump());
    }
    return out;
}

// Keeps the order of both lists and adds a repeated name once: {A, B} with {B, C, C} becomes {A,
// B, C}.
void AddMissing(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (auto& n : from)
        if (std::find(to.begin(), to.end(), n) == to.end()) to.push_back(n);
}

}  // namespace

std::vector<std::string> InputBindings::Load(const Json& settings) {
    std::vector<std::string> problems;
    actions_.clear();
    reads_.clear();
    axes_.clear();
    if (!settings.is_object() || !settings.contains("input")) return problems;
    const Json& in = settings["input"];
    // The old actions and axes are already cleared here, so a malformed "input" leaves none.
    if (!in.is_object()) return {"input: expected an object"};
    if (in.contains("groups")) {
        if (!in["groups"].is_array()) problems.push_back("input.groups: expected a list");
        else
            for (size_t g = 0; g < in["groups"].size(); ++g) {
                const Json& group = in["groups"][g];
                std::string where = "input.groups[" + std::to_string(g) + "]";
                // value() gives null for a missing key, so absent and wrongly typed entries fail
                // the same test. is_object() has to come first because value() throws on anything
                // but an object.
                if (!group.is_object() || !group.value("name", Json()).is_string() ||
                    !group.value("actions", Json()).is_array()) {
                    problems.push_back(where + ": expected {\"name\": ..., \"actions\": [...]}");
                    continue;
                }
                std::string groupName = group["name"].get<std::string>();
                for (size_t i = 0; i < group["actions"].size(); ++i) {
                    const Json& a = group["actions"][i];
                    std::string at = where + ".actions[" + std::to_string(i) + "]";
                    if (!a.is_object() || !a.value("name", Json()).is_string()) {
                        problems.push_back(at + ": an action needs a name");
                        continue;
                    }
                    Action action;
                    action.name = a["name"].get<std::string>();
                    // Names must be unique across all groups, not just within one, since Find and
                    // the profile keys go by name alone. The first entry stays.
                    if (Find(action.name)) {
                        problems.push_back(at + ": the action \"" + action.name + "\" is named twice");
                        continue;
                    }
                    action.group = groupName;
                    action.defaultKeys = Names(a.value("keys", Json()), at + ".keys", problems);
                    action.defaultPad = Names(a.value("pad", Json()), at + ".pad", problems);
                    // The defaults apply until Refresh finds something in the profile.
                    action.keys = action.defaultKeys;
                    action.pad = action.defaultPad;
                    if (a.value("control", Json()).is_string()) action.control = a["control"].get<std::string>();
                    action.label = Names(a.value("label", Json()), at + ".label", problems);
                    action.also = Names(a.value("also", Json()), at + ".also", problems);
                    actions_.push_back(std::move(action));
                }
            }
    }
    if (in.contains("axes") && in["axes"].is_object())
        for (auto& [name, axis] : in["axes"].items()) {
            if (!axis.is_object()) {
                problems.push_back("input.axes." + name + ": expected {\"negative\": ..., \"positive\": ...}");
                continue;
            }
            // A side that is left out becomes an empty name.
            axes_.push_back({name, axis.value("negative", std::string()), axis.value("positive", std::string())});
        }
    // UINT64_MAX stands for "not read yet" and gets the next Refresh past its revision check.
    readRevision_ = UINT64_MAX;
    return problems;
}

// The profile is not owned and has to outlive its use here. With null, Refresh does nothing and
// the current inputs stay. reads_ is cleared because its cached profile keys were built with the
// old prefixes.
void InputBindings::UseProfile(Prefs* prefs, const std::string& keysPrefix, const std::string& padPrefix) {
    prefs_ = prefs;
    keysPrefix_ = keysPrefix;
    padPrefix_ = padPrefix;
    readRevision_ = UINT64_MAX;
    reads_.clear();
    Refresh();
}

void InputBindings::Refresh() {
    if (!prefs_ || prefs_->Revision() == readRevision_) return;
    readRevision_ = prefs_->Revision();
    // The profile changes for many reasons; an action whose texts are as last read, and
    // whose inputs are as they were made of them, would be made the same again.
    if (reads_.size() != actions_.size()) reads_.assign(actions_.size(), Read{});
    for (size_t i = 0; i < actions_.size(); ++i) {
        Action& a = actions_[i];
        Read& r = reads_[i];
        // The profile keys are put together once per action and then reused; an empty one means
        // not built yet.
        if (r.keysKey.empty()) {
            r.keysKey = keysPrefix_ + a.name;
            r.padKey = padPrefix_ + a.name;
        }
        std::string keysText = prefs_->GetText(r.keysKey);
        std::string padText = prefs_->GetText(r.padKey);
        // r.done keeps a fresh record, whose empty texts could match an unbound action's, from
        // passing as read. Comparing the lists as well catches inputs changed in memory since the
        // last read, as Rebind does.
        if (r.done && keysText == r.keysText && padText == r.padText && a.keys == r.keys && a.pad == r.pad) continue;
        auto keys = Split(keysText);
        auto pad = Split(padText);
        // A text with no names in it gives the defaults, so the profile cannot express "no input
        // at all".
        a.keys = keys.empty() ? a.defaultKeys : keys;
        a.pad = pad.empty() ? a.defaultPad : pad;
        // The right side is built in full before the assignment, so r.keysKey and r.padKey still
        // hold their values when copied.
        r = {r.keysKey, r.padKey, std::move(keysText), std::move(padText), a.keys, a.pad, true};
    }
}

// The pointer leads into actions_ and lasts until the next Load, which clears that vector. An
// unknown name gives null.
const InputBindings::Action* InputBindings::Find(const std::string& action) const {
    for (auto& a : actions_)
        if (a.name == action) return &a;
    return nullptr;
}

// Shares the search with Find; dropping const is allowed because this method runs on a non-const
// object.
InputBindings::Action* InputBindings::FindMutable(const std::string& action) {
    return const_cast<Action*>(Find(action));
}

// Groups come in the order of their first action, so a group without a loaded action does not
// appear.
std::vector<std::string> InputBindings::Groups() const {
    std::vector<std::string> out;
    for (auto& a : actions_)
        if (std::find(out.begin(), out.end(), a.group) == out.end()) out.push_back(a.group);
    return out;
}

std::vector<const InputBindings::Action*> InputBindings::InGroup(const std::string& group) const {
    std::vector<const Action*> out;
    for (auto& a : actions_)
        if (a.group == group) out.push_back(&a);
    return out;
}

// With Attack on {J} and Jump on {K, Space} in one group, binding Attack to K leaves Attack {K},
// Jump {Space, J} and swappedWith "Jump". Actions of other groups may keep the same input.
InputBindings::Result InputBindings::Rebind(const std::string& name, Device device, const std::string& input) {
    // The swap has to start from the profile's current lists, or storing it would overwrite newer
    // bindings with old ones.
    Refresh();
    Result result;
    Action* action = FindMutable(name);
    // An empty input is refused: stored, it would read back as the defaults.
    if (!action || input.empty()) return result;
    auto list = [device](Action& a) -> std::vector<std::string>& { return device == Device::Keyboard ? a.keys : a.pad; };
    std::vector<std::string> old = list(*action);
    for (auto& other : actions_) {
        if (&other == action || other.group != action->group) continue;
        auto& theirs = list(other);
        auto it = std::find(theirs.begin(), theirs.end(), input);
        if (it == theirs.end()) continue;
        // The other action gives the input up and takes over what this one had, so
        // neither is left without a way to press it.
        theirs.erase(it);
        std::vector<std::string> given = old;
        // This action may have held the input already, next to others. Without this step the other
        // action would get back what it just gave up.
        given.erase(std::remove(given.begin(), given.end(), input), given.end());
        AddMissing(theirs, given);
        // Every clashing action is changed and stored, but the last one's name is what the result
        // keeps.
        result.swappedWith = other.name;
        Store(other, device);
    }
    list(*action) = {input};
    Store(*action, device);
    result.done = true;
    return result;
}

void InputBindings::RestoreDefaults() {
    Refresh();
    for (auto& a : actions_) {
        a.keys = a.defaultKeys;
        a.pad = a.defaultPad;
        // An empty text reads as the defaults, so later builds' defaults apply too.
        if (prefs_) {
            // Checking Has first avoids creating empty entries for actions the player never
            // rebound.
            if (prefs_->Has(keysPrefix_ + a.name)) prefs_->SetText(keysPrefix_ + a.name, "");
            if (prefs_->Has(padPrefix_ + a.name)) prefs_->SetText(padPrefix_ + a.name, "");
        }
    }
    if (prefs_) readRevision_ = prefs_->Revision();
}

void InputBindings::Store(const Action& a, Device device) {
    if (!prefs_) return;
    if (device == Device::Keyboard) prefs_->SetText(keysPrefix_ + a.name, Join(a.keys));
    else prefs_->SetText(padPrefix_ + a.name, Join(a.pad));
    // Taking the revision after the write spares the next Refresh from reading back what is
    // already in memory. It would also skip any earlier unread change, so Refresh has to run
    // before Store, as in Rebind.
    readRevision_ = prefs_->Revision();
}

// A blank is the separator, so a name containing one would come back from Split as two names.
std::string InputBindings::Join(const std::vector<std::string>& names) {
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

std::vector<std::string> InputBindings::Split(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Works on a copy, so the "also" inputs never get into the binding itself. Pad {A, LeftShoulder}
// with also {RightShoulder} reads "A, LB, RB".
std::string InputBindings::Describe(const Action& action, Device device) {
    std::vector<std::string> names = device == Device::Keyboard ? action.keys : action.pad;
    if (device == Device::Gamepad) AddMissing(names, action.also);
    std::string out;
    for (auto& n : names) out += (out.empty() ? "" : ", ") + DisplayName(n);
    return out;
}

// A language outside the list, negative or too high, falls back to the first label, and without
// labels to the action's name.
std::string InputBindings::Label(const Action& action, int language) {
    if (language >= 0 && language < static_cast<int>(action.label.size())) return action.label[static_cast<size_t>(language)];
    return action.label.empty() ? action.name : action.label.front();
}

// The names up to "DpadRight" are those SdlInput::ButtonName returns, so a change has to be made
// in both places.
const std::vector<std::string>& InputBindings::PadButtons() {
    static const std::vector<std::string> buttons = {
        "A",         "B",          "X",         "Y",         "Back",         "Guide",         "Start",
        "LeftStick", "RightStick", "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft",
        "DpadRight", "StickUp",    "StickDown", "StickLeft", "StickRight"};
    return buttons;
}

// Names without an entry, such as "Space", are shown as they are. The result is for display only;
// bindings and the profile hold the raw names.
std::string InputBindings::DisplayName(const std::string& input) {
    static const std::map<std::string, std::string> names = {
        {"Escape", "Esc"},
        {"Return", "Enter"},
        {"LeftShift", "Left Shift"},
        {"RightShift", "Right Shift"},
        {"LeftControl", "Left Ctrl"},
        {"RightControl", "Right Ctrl"},
        {"Up", "\xE2\x86\x91"},     // arrows
        {"Down", "\xE2\x86\x93"},
        {"Left", "\xE2\x86\x90"},
        {"Right", "\xE2\x86\x92"},
        {"DpadUp", "D-pad \xE2\x86\x91"},
        {"DpadDown", "D-pad \xE2\x86\x93"},
        {"DpadLeft", "D-pad \xE2\x86\x90"},
        {"DpadRight", "D-pad \xE2\x86\x92"},
        {"StickUp", "Stick \xE2\x86\x91"},
        {"StickDown", "Stick \xE2\x86\x93"},
        {"StickLeft", "Stick \xE2\x86\x90"},
        {"StickRight", "Stick \xE2\x86\x92"},
        {"LeftShoulder", "LB"},
        {"RightShoulder", "RB"},
        {"LeftStick", "L3"},
        {"RightStick", "R3"},
    };
    auto it = names.find(input);
    return it == names.end() ? input : it->second;
}

}  // namespace platform
