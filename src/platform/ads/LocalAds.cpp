/*
 * Plays one advert at a time and reports its result once through the callback given to Show.
 * Normally Show creates the overlay, BeginFrame counts the time down, and Finish closes it when
 * the time is up or Skip is accepted. In headless mode, or without the overlay's template, Finish
 * runs inside Show, so a caller must be ready for its callback before Show returns.
 */
#include "platform/ads/LocalAds.h"

#include "platform/engine/Engine.h"

namespace platform {

namespace {
constexpr const char* kAdvertTemplate = "houseAdvert";
}  // namespace

LocalAds::LocalAds(Engine& engine) : engine_(engine) { engine_.MayCreateAnywhere(kAdvertTemplate); }

const char* ResultName(Ads::Result r) {
    switch (r) {
        case Ads::Result::Finished: return "finished";
        case Ads::Result::Skipped: return "skipped";
        case Ads::Result::Failed: return "failed";
    }
    return "failed";
}

void LocalAds::Initialise(const std::string& gameId, bool testMode) {
    initialised_ = true;
    engine_.Log("ad init " + gameId + (testMode ? " test" : ""));
}

bool LocalAds::IsReady(const std::string&) const {
    // A negative value means readiness was not forced, and the service's own state decides.
    if (forcedReady_ >= 0) return forcedReady_ == 1;
    return initialised_ && !showing_;
}

void LocalAds::Show(const std::string& placement, Done done) {
    engine_.Log("ad show " + placement);
    // A second request fails at once and leaves the running advert and its callback untouched.
    if (showing_) {
        if (done) done(Result::Failed);
        return;
    }
    placement_ = placement;
    done_ = std::move(done);
    showing_ = true;
    left_ = kAdvertSeconds;
    if (headless_) {
        Finish(scripted_.empty() ? Result::Finished : scripted_.front());
        if (!scripted_.empty()) scripted_.pop_front();
        return;
    }
    if (engine_.GetContent().HasTemplate(kAdvertTemplate)) {
        Object& o = engine_.CreateResource(kAdvertTemplate, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        engine_.Keep(o);
        overlay_ = ObjectRef(&o);
    } else {
        // Nothing to show it with: the advert fails, as an unreachable network would.
        Finish(Result::Failed);
    }
}

void LocalAds::Skip() {
    if (CanSkip()) Finish(Result::Skipped);
}

void LocalAds::BeginFrame(double realDeltaTime) {
    if (!showing_) return;
    // The advert runs on real time: the game under it may be paused.
    left_ -= realDeltaTime;
    if (left_ <= 0) Finish(Result::Finished);
}

void LocalAds::Finish(Result r) {
    // The state is cleared before the callback runs, so the callback can start another advert
    // without being refused or having its own callback wiped.
    showing_ = false;
    if (Object* o = overlay_.Get()) engine_.Destroy(*o);
    overlay_ = {};
    engine_.Log(std::string("ad result ") + placement_ + " " + ResultName(r));
    Done done = std::move(done_);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    done_ = nullptr;
    if (done) engine_.Guard("advert callback", [&] { done(r); });
}

}  // namespace platform
