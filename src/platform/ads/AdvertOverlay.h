#pragma once
#include <string>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/ui/Label.h"

namespace platform {


// The house advert's screen: counts down the seconds left and offers the skip button
// once skipping is allowed. The texts come per language (English, Russian, Ukrainian).
class AdvertOverlay : public Component {
public:
    Ref<Label> countdown;
    ObjectRef skipButton;
    Array<std::string> countdownText;  // "{0}" stands for the seconds left

    static void Describe(Schema<AdvertOverlay>& s) {
        s.Field("countdown", &AdvertOverlay::countdown)
            .Field("skipButton", &AdvertOverlay::skipButton)
            .Field("countdownText", &AdvertOverlay::countdownText);
        s.Operation("Skip", &AdvertOverlay::Skip);
    }

    void OnFrame() override;
    void Skip();
};

// Closes an overlay screen (the services' lists): removes the object it names.
class OverlayCloser : public Component {
public:
    ObjectRef overlay;

    static void Describe(Schema<OverlayCloser>& s) {
        s.Field("overlay", &OverlayCloser::overlay);
        s.Operation("Close", &OverlayCloser::Close);
    }
    void Close();
};

void RegisterAdComponents(class ComponentRegistry& registry);

}  // namespace platform
