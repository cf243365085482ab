#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

// In a video scene: decides when the menu follows. The opening video waits 33 seconds
// (a returning player goes on at once); the closing video (`king`) reports the
// tournament and waits 29.
class LoadVideo : public platform::Component {
public:
    bool king = false;

    static constexpr double kOpeningSeconds = 33;
    static constexpr double kClosingSeconds = 29;

    static void Describe(platform::Schema<LoadVideo>& s) {
        s.Field("king", &LoadVideo::king);
        s.Operation("Skip", &LoadVideo::Skip);
    }

    void OnWake() override;
    // Leaves the video for the menu; a skip control calls it too.
    void Skip();
};
