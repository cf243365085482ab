#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// An on-screen stick. The finger that grabbed it moves the knob (`handle`, a child
// moved by its UIRect.position) up to `radius` reference pixels from the centre (0:
// half the smaller side of its rect). Horizontal() and Vertical() run from -1 to 1:
// the finger's value past the dead zone, plus the keyboard and a gamepad's left stick
// on a desktop; snapX / snapY turn an axis into -1, 0 or 1 (eight directions).
// Releasing returns it to 0.
class Joystick : public Component {
public:
    float deadZone = 0.1f;
    bool snapX = false;
    bool snapY = false;
    ObjectRef handle;
    float radius = 0;
    bool useKeyboard = true;

    static void Describe(Schema<Joystick>& s) {
        s.Field("deadZone", &Joystick::deadZone)
            .Field("snapX", &Joystick::snapX)
            .Field("snapY", &Joystick::snapY)
            .Field("handle", &Joystick::handle)
            .Field("radius", &Joystick::radius)
            .Field("useKeyboard", &Joystick::useKeyboard);
        s.Property("horizontal", &Joystick::Horizontal);
        s.Property("vertical", &Joystick::Vertical);
        s.Property("stick", &Joystick::Raw, &Joystick::SetRaw);
    }

    float Horizontal() const { return Value().x; }
    float Vertical() const { return Value().y; }
    glm::vec2 Value() const;
    // The finger's own deflection, before the dead zone (length at most 1).
    glm::vec2 Raw() const { return raw_; }
    void SetRaw(glm::vec2 deflection);  // as if a finger held it there; (0, 0) lets go
    // The finger routing: a grab, moves of that finger, and its release.
    void Grab(int pointerId, glm::vec2 deflection);
    void Drag(int pointerId, glm::vec2 deflection);
    void Let(int pointerId);
    int Holder() const { return holder_; }
    float Reach() const;  // the radius in reference pixels

    // Dead zone, then eight-way snapping of the chosen axes.
    static glm::vec2 Shape(glm::vec2 raw, float deadZone, bool snapX, bool snapY);

    void OnFrame() override;
    void OnDeactivated() override;

private:
    glm::vec2 raw_{0.0f};
    int holder_ = -1;
};

}  // namespace platform
