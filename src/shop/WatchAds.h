#pragma once
#include "platform/ads/Ads.h"
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "shop/RandomValue.h"
#include "shop/RotateFortune.h"

// The wheel of fortune's button: a rewarded video watched to the end opens the wheel,
// with fresh amounts on its sectors and a spin.
class WatchAds : public platform::Component {
public:
    platform::ObjectRef PanelWheelFortune;
    platform::Array<platform::Ref<RandomValue>> randomValues;
    platform::Ref<RotateFortune> rotateFortune;

    static constexpr const char* kPlacement = "rewardedVideo";

    static void Describe(platform::Schema<WatchAds>& s) {
        s.Field("PanelWheelFortune", &WatchAds::PanelWheelFortune)
            .Field("randomValues", &WatchAds::randomValues)
            .Field("rotateFortune", &WatchAds::rotateFortune);
        s.Operation("HandleShowResult", &WatchAds::HandleShowResultNamed);
    }

    void OnStart() override;
    void OnPointerUp(const platform::PointerEvent& event) override;

private:
    void HandleShowResult(platform::Ads::Result result);
    // The same by the result's name ("finished", "skipped", "failed"), for tools.
    void HandleShowResultNamed(std::string result);
};
