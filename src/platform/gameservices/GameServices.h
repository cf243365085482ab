#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// The game-services client: sign-in, achievements, one leaderboard, their screens.
// Every completion callback may arrive later; the game ignores the results.
class GameServices {
public:
    using Done = std::function<void(bool success)>;
    virtual ~GameServices() = default;

    virtual void Initialise() = 0;  // with the default configuration
    virtual void EnableDebugLog(bool on) = 0;
    virtual void Activate() = 0;
    virtual void Authenticate(Done done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void ReportProgress(const std::string& id, double percent, Done done) = 0;
    virtual void ReportScore(int64_t score, const std::string& id, Done done) = 0;
    virtual void ShowAchievementsScreen() = 0;
    virtual void ShowLeaderboardScreen() = 0;
    virtual void SignOut() = 0;
};

}  // namespace platform
