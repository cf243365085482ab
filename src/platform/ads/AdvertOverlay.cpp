/*
 * Mirrors the local advert service on screen: each frame it reads the seconds left and whether
 * skipping is allowed, and it hands a skip back to the service. The service owns the advert's
 * state, so nothing is counted here.
 */
#include "platform/ads/AdvertOverlay.h"

#include <cmath>

#include "platform/ads/LocalAds.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Label.h"

namespace platform {

void AdvertOverlay::OnFrame() {
    auto* ads = dynamic_cast<LocalAds*>(GetEngine().Find<Ads>());
    // No service, or one of another class, leaves the screen as it is.
    if (!ads) return;
    int language = GetEngine().GetPrefs().GetInt("Language");
    // A language outside the table falls back to its first text, and an empty table to the bare
    // number.
    std::string text = countdownText.Empty() ? "{0}"
                       : language >= 0 && language < countdownText.Length() ? countdownText[language]
                                                                              : countdownText[0];
    auto at = text.find("{0}");
    // Rounded up, so 4.2 seconds left shows 5, and 0 appears only when no time is left.
    std::string seconds = std::to_string(static_cast<int>(std::ceil(ads->SecondsLeft())));
    if (at != std::string::npos) text.replace(at, 3, seconds);
    countdown->SetText(text);
    if (skipButton && skipButton->ActiveSelf() != ads->CanSkip()) skipButton->SetActive(ads->CanSkip());
}

void AdvertOverlay::Skip() {
    if (auto* ads = dynamic_cast<LocalAds*>(GetEngine().Find<Ads>())) ads->Skip();
}

void OverlayCloser::Close() { GetEngine().Destroy(*overlay); }

void RegisterAdComponents(ComponentRegistry& registry) {
    registry.Register<AdvertOverlay>();
    registry.Register<OverlayCloser>();
}

}  // namespace platform
