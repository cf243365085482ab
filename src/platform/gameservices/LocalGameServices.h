#pragma once
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/System.h"
#include "platform/gameservices/GameServices.h"

namespace platform {

class Engine;

// A game-services client that keeps everything on this device: unlocked achievements
// and best scores live in a small JSON file next to the profile (in memory when no
// file is given). Sign-in completes shortly after it is asked, unless offline.
class LocalGameServices : public GameServices, public System {
public:
    static constexpr double kSignInSeconds = 0.5;

    LocalGameServices(Engine& engine, std::string file, bool offline);

    void Initialise() override;
    void EnableDebugLog(bool on) override { debugLog_ = on; }
    void Activate() override { active_ = true; }
    void Authenticate(Done done) override;
    bool IsAuthenticated() const override { return authenticated_; }
    void ReportProgress(const std::string& id, double percent, Done done) override;
    void ReportScore(int64_t score, const std::string& id, Done done) override;
    void ShowAchievementsScreen() override;
    void ShowLeaderboardScreen() override;
    void SignOut() override;

    // The headless runner decides the results of the next sign-ins.
    void QueueSignInResult(bool success) { scripted_.push_back(success); }
    const std::set<std::string>& Unlocked() const { return unlocked_; }
    const std::map<std::string, int64_t>& BestScores() const { return best_; }

    void BeginFrame(double realDeltaTime) override;
    bool Busy() const override { return !pending_.empty(); }

private:
    struct Pending {
        double due;
        Done done;
    };
    void Load();
    void Save() const;
    void ShowScreen(const std::string& which);
    std::string DisplayName(const std::string& id) const;

    Engine& engine_;
    std::string file_;
    bool offline_;
    bool debugLog_ = false;
    bool active_ = false;
    bool authenticated_ = false;
    double clock_ = 0;
    std::vector<Pending> pending_;
    std::deque<bool> scripted_;
    std::set<std::string> unlocked_;
    std::map<std::string, int64_t> best_;
};

}  // namespace platform
