#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// Marks an on-screen control made for fingers (the joystick, the ability buttons). It
// steps aside (is not drawn) while the player plays with keys or a pad and comes back
// at the next touch or click, as the player's setting says (Input::TouchControlsShown).
// It stays shown, pressable and findable as far as the game's rules go.
class TouchControl : public Component {
public:
    static void Describe(Schema<TouchControl>&) {}
};

}  // namespace platform
