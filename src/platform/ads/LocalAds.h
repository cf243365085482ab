#pragma once
#include <deque>
#include <string>

#include "platform/ads/Ads.h"
#include "platform/engine/Handle.h"
#include "platform/engine/System.h"

namespace platform {

class Engine;

// The game's own "house advert": an overlay with a countdown and a skip button. It
// needs no network; a placement is ready once the service is initialised.
class LocalAds : public Ads, public System {
public:
    static constexpr double kAdvertSeconds = 5.0;
    static constexpr double kSkipAfterSeconds = 2.0;

    explicit LocalAds(Engine& engine);

    bool IsSupported() const override { return true; }
    void Initialise(const std::string& gameId, bool testMode) override;
    bool IsReady(const std::string& placement) const override;
    void Show(const std::string& placement, Done done) override;

    // Headless: the runner decides readiness and results; the advert then ends at once.
    void SetHeadless(bool headless) { headless_ = headless; }
    void SetReady(bool ready) { forcedReady_ = ready ? 1 : 0; }
    void QueueResult(Result r) { scripted_.push_back(r); }
    // The overlay's skip button and its countdown.
    void Skip();  // only once CanSkip()
    bool Showing() const { return showing_; }
    double SecondsLeft() const { return showing_ ? left_ : 0; }
    bool CanSkip() const { return showing_ && kAdvertSeconds - left_ >= kSkipAfterSeconds; }

    void BeginFrame(double realDeltaTime) override;
    bool Busy() const override { return showing_; }

private:
    void Finish(Result r);

    Engine& engine_;
    bool initialised_ = false;
    bool headless_ = false;
    int forcedReady_ = -1;
    std::deque<Result> scripted_;
    bool showing_ = false;
    double left_ = 0;
    std::string placement_;
    Done done_;
    ObjectRef overlay_;
};

}  // namespace platform
