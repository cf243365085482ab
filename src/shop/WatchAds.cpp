/*
 * Offers a rewarded video when the button is pressed and, once it has been watched to the end,
 * shows the wheel panel, refills its amounts and has the wheel generate its speed. The outcome
 * arrives through a callback, and both that callback and the operation taking a result by name end
 * in HandleShowResult.
 */
#include "shop/WatchAds.h"

#include "fighters/Arena.h"
#include "platform/engine/Engine.h"
#include "services/GameServiceIds.h"

void WatchAds::OnStart() {
    platform::Engine& engine = GetEngine();
    auto& ads = engine.Service<platform::Ads>();
    if (ads.IsSupported()) ads.Initialise(AdsGameId(engine), false);
}

void WatchAds::OnPointerUp(const platform::PointerEvent&) {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "click");
    auto& ads = engine.Service<platform::Ads>();
    // With no video ready, the press does nothing beyond the click sound.
    if (!ads.IsReady(kPlacement)) return;
    // The button may be gone when the video ends (the scene changed meanwhile).
    platform::Ref<WatchAds> self(this);
    ads.Show(kPlacement, [self](platform::Ads::Result r) {
        if (WatchAds* button = self.Get()) button->HandleShowResult(r);
    });
}

void WatchAds::HandleShowResult(platform::Ads::Result result) {
    // Skipped and failed videos stop here, so the panel, the amounts and the wheel stay as they
    // were.
    if (result != platform::Ads::Result::Finished) return;
    PanelWheelFortune->SetActive(true);
    arena::PlayClip(*PanelWheelFortune, "OpenPanelWheelFortune");
    for (int i = 0; i < randomValues.Length(); ++i) randomValues[i]->GeneratorValue();
    rotateFortune->GeneratorSpeed();
}

void WatchAds::HandleShowResultNamed(std::string result) {
    if (result == "finished") HandleShowResult(platform::Ads::Result::Finished);
    else if (result == "skipped") HandleShowResult(platform::Ads::Result::Skipped);
    else if (result == "failed") HandleShowResult(platform::Ads::Result::Failed);
    else throw platform::Fault("an advert ends finished, skipped or failed, not \"" + result + "\"");
}
