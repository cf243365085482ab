/*
 * Answers sign-in, achievement and score calls on the device itself and mirrors unlocked ids and
 * best scores to a JSON file. The constructor loads that file once; from then on the set and map
 * in memory are what counts, and Save rewrites the whole file when one of them changes. Sign-in is
 * answered later: Authenticate queues it with a due time, and BeginFrame advances the clock and
 * completes it. Progress and score callbacks run inside the reporting call, signed in or not. Both
 * screens are filled from the same set and map.
 */
#include "platform/gameservices/LocalGameServices.h"

#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/FieldAccess.h"
#include "platform/prefs/Prefs.h"

namespace platform {

LocalGameServices::LocalGameServices(Engine& engine, std::string file, bool offline)
    : engine_(engine), file_(std::move(file)), offline_(offline) {
    engine_.MayCreateAnywhere("achievementsScreen");
    engine_.MayCreateAnywhere("leaderboardScreen");
    Load();
}

void LocalGameServices::Initialise() {
    if (debugLog_) engine_.Log("services initialise");
}

void LocalGameServices::Authenticate(Done done) {
    engine_.Log("signin start");
    // The due time is on the clock that BeginFrame adds up: asked at 2.0, answered at 2.5. Being
    // offline changes the result, not the wait.
    pending_.push_back({clock_ + kSignInSeconds, std::move(done)});
}

void LocalGameServices::BeginFrame(double realDeltaTime) {
    clock_ += realDeltaTime;
    // Due entries leave pending_ before a callback runs, because a callback may call Authenticate
    // again, and that push would invalidate an iterator into the vector.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The small margin absorbs rounding in the summed frame times, so a request does not wait
        // one more frame when the sum falls just short.
        if (it->due <= clock_ + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) {
        bool ok = !offline_;
        // A scripted result outranks the offline flag and serves one sign-in, oldest first. With
        // true and false queued, the third sign-in falls back to !offline_.
        if (!scripted_.empty()) {
            ok = scripted_.front();
            scripted_.pop_front();
        }
        // Set before the callback, so IsAuthenticated agrees with the result it is given. A failed
        // attempt also ends an earlier sign-in.
        authenticated_ = ok;
        engine_.Log(std::string("signin ") + (ok ? "true" : "false"));
        if (p.done) engine_.Guard("sign-in callback", [&] { p.done(ok); });
    }
}

void LocalGameServices::ReportProgress(const std::string& id, double percent, Done done) {
    engine_.Log("achievement " + id);
    // Only an id new to the set makes second true, so reporting a finished achievement again
    // writes nothing. Progress of 99.9 is logged but not stored.
    if (percent >= 100.0 && unlocked_.insert(id).second) Save();
    if (done) done(true);
}

void LocalGameServices::ReportScore(int64_t score, const std::string& id, Done done) {
    engine_.Log("score " + id + " " + std::to_string(score));
    auto it = best_.find(id);
    // Higher is better and a tie changes nothing: after 120, a report of 120 is ignored and 121 is
    // saved. The missing-entry test lets a first score of 0 or less count.
    if (it == best_.end() || score > it->second) {
        best_[id] = score;
        Save();
    }
    if (done) done(true);
}

void LocalGameServices::SignOut() {
    authenticated_ = false;
    engine_.Log("signout");
}

std::string LocalGameServices::DisplayName(const std::string& id) const {
    const Json& s = engine_.GetContent().Settings();
    int language = engine_.GetPrefs().GetInt("Language");
    if (s.contains("gameServices") && s["gameServices"].contains("names")) {
        const Json& names = s["gameServices"]["names"];
        if (names.contains(id) && names[id].is_array() && !names[id].empty()) {
            const Json& list = names[id];
            // An index outside the list falls back to the first name: with two names, 1 picks the
            // second and 2 the first. The sign is tested before the cast, which would turn -1 into
            // a huge index.
            size_t i = language >= 0 && static_cast<size_t>(language) < list.size() ? static_cast<size_t>(language) : 0;
            if (list[i].is_string()) return list[i].get<std::string>();
        }
    }
    return id;
}

void LocalGameServices::ShowAchievementsScreen() { ShowScreen("achievements"); }
void LocalGameServices::ShowLeaderboardScreen() { ShowScreen("leaderboard"); }

void LocalGameServices::ShowScreen(const std::string& which) {
    engine_.Log("screen " + which);
    // The screen is an overlay template with a title and a list label; without one the
    // report above is all there is (headless content may leave it out).
    const std::string templ = which == "achievements" ? "achievementsScreen" : "leaderboardScreen";
    if (!engine_.GetContent().HasTemplate(templ)) return;
    std::string lines;
    const Json& s = engine_.GetContent().Settings();
    if (which == "achievements") {
        // The settings' list fixes the order and brings in locked achievements; unlocked ids it
        // does not name follow in the set's sorted order.
        std::vector<std::string> ids;
        if (s.contains("gameServices") && s["gameServices"].contains("achievements"))
            for (auto& id : s["gameServices"]["achievements"])
                if (id.is_string()) ids.push_back(id.get<std::string>());
        for (auto& id : unlocked_)
            if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
        for (auto& id : ids) lines += (unlocked_.count(id) ? "\u2605 " : "\u2606 ") + DisplayName(id) + "\n";
    } else {
        std::string nick = engine_.GetPrefs().Has("nick") ? engine_.GetPrefs().GetText("nick") : "Vesk";
        for (auto& [id, score] : best_) lines += DisplayName(id) + ": " + nick + " " + std::to_string(score) + "\n";
    }
    Object& screen = engine_.CreateResource(templ, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    engine_.Keep(screen);
    // The title and the list are the labels named so, wherever the layout puts them.
    std::function<Object*(Object&, const std::string&)> find = [&](Object& o, const std::string& name) -> Object* {
        if (o.Name() == name) return &o;
        for (auto& c : o.Children())
            if (Object* found = find(*c, name)) return found;
        return nullptr;
    };
    auto setText = [&](const std::string& name, const std::string& text) {
        if (Object* o = find(screen, name))
            if (Component* label = o->FindComponent("Label")) SetField(*label, "text", Json(text));
    };
    setText("List", lines);
    std::string title = DisplayName(which);
    // DisplayName gives the id back when it finds no name, and then the template's own title
    // stays.
    if (title != which) setText("Title", title);
}

void LocalGameServices::Load() {
    if (file_.empty() || !std::filesystem::exists(file_)) return;
    try {
        std::ifstream in(file_);
        Json j = Json::parse(in);
        // A missing key reads as empty, while a value of the wrong type throws and ends in the
        // catch below.
        Json achievements = j.value("achievements", Json::array());
        Json scores = j.value("scores", Json::object());
        for (auto& id : achievements) unlocked_.insert(id.get<std::string>());
        for (auto& [id, score] : scores.items()) best_[id] = score.get<int64_t>();
    } catch (const std::exception& e) {
        // A damaged record is kept aside rather than lost, under a name no earlier copy
        // has; the game starts a fresh one.
        std::string aside;
        // Tries ".damaged", then ".damaged-2", ".damaged-3" and so on. A taken name moves on to
        // the next; another error ends the search with aside still empty.
        for (int n = 1; n < 10000 && aside.empty(); ++n) {
            std::string candidate = file_ + ".damaged" + (n == 1 ? "" : "-" + std::to_string(n));
            // link() never replaces what is there; the unlink after it only drops the old name.
            if (link(file_.c_str(), candidate.c_str()) == 0) {
                unlink(file_.c_str());
                aside = candidate;
            } else if (errno != EEXIST) {
                break;
            }
        }
        engine_.ReportFault("game-services record " + file_ + " was unreadable" +
                            (aside.empty() ? " and could not be moved aside" : " and was moved to " + aside));
    }
}

void LocalGameServices::Save() const {
    if (file_.empty()) return;
    Json j;
    // Both containers are created first, so an empty set or map is written as [] or {}.
    j["achievements"] = Json::array();
    for (auto& id : unlocked_) j["achievements"].push_back(id);
    j["scores"] = Json::object();
    for (auto& [id, score] : best_) j["scores"][id] = score;
    // Write a new file and move it over the old one, so a crash never leaves half a record.
    std::string tmp = file_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        out << j.dump(2);
        // Flushing makes a failed write show in the stream state, and the return then leaves the
        // old record in place. The inner block closes the file before the rename.
        out.flush();
        if (!out) return;
    }
    std::filesystem::rename(tmp, file_);
}

}  // namespace platform
