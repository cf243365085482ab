/*
 * Turns a finger's or script's deflection, the keyboard and a gamepad into one stick value, and
 * moves the knob by it. Grab, Drag, Let and SetRaw only change raw_ and holder_; Value shapes and
 * sums the sources anew on each call, and OnFrame places the handle from it.
 */
#include "platform/ui/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRect.h"

namespace platform {

namespace {
glm::vec2 Limit(glm::vec2 v) {
    float len = glm::length(v);
    // Shortens without turning: (3, 4) becomes (0.6, 0.8).
    return len > 1 ? v / len : v;
}
}  // namespace

glm::vec2 Joystick::Shape(glm::vec2 raw, float deadZone, bool snapX, bool snapY) {
    float len = glm::length(raw);
    // The tiny-length test matters with a dead zone of 0 or less, where snapping would turn a
    // trace of movement into a full 1 or -1.
    if (len <= std::max(0.0f, deadZone) || len < 1e-6f) return glm::vec2(0.0f);
    glm::vec2 v = raw;
    // Within 22.5 degrees of an axis the other axis snaps to 0.
    float angle = std::atan2(std::abs(raw.y), std::abs(raw.x));  // 0: sideways, pi/2: upright
    constexpr float kEighth = 3.14159265f / 8;
    // With both snaps on, (0.9, 0.3) lies at about 18 degrees and gives (1, 0), while (0.6, 0.6)
    // at 45 degrees gives (1, 1).
    if (snapX) v.x = angle > 3 * kEighth ? 0.0f : (raw.x > 0 ? 1.0f : -1.0f);
    if (snapY) v.y = angle < kEighth ? 0.0f : (raw.y > 0 ? 1.0f : -1.0f);
    return v;
}

glm::vec2 Joystick::Value() const {
    glm::vec2 v = Shape(raw_, deadZone, snapX, snapY);
    if (useKeyboard)
        if (auto* in = GetEngine().Find<Input>()) {
            v += in->BoundStick();
            // The gamepad's dead zone is at least 0.15, even when the finger's is smaller.
            v += Shape(Limit(in->GamepadStick()), std::max(deadZone, 0.15f), snapX, snapY);
        }
    // Clamped per axis, as the sum of the sources can pass 1.
    return glm::clamp(v, -1.0f, 1.0f);
}

void Joystick::SetRaw(glm::vec2 d) {
    raw_ = Limit(d);
    holder_ = raw_ == glm::vec2(0.0f) ? -1 : -2;  // -2: held by a script
}

void Joystick::Grab(int pointerId, glm::vec2 d) {
    holder_ = pointerId;
    raw_ = Limit(d);
}

void Joystick::Drag(int pointerId, glm::vec2 d) {
    // Moves of a finger other than the holder are ignored.
    if (pointerId == holder_) raw_ = Limit(d);
}

void Joystick::Let(int pointerId) {
    if (pointerId != holder_) return;
    holder_ = -1;
    raw_ = glm::vec2(0.0f);
}

float Joystick::Reach() const {
    if (radius > 0) return radius;
    auto* r = GetObject().GetComponent<UIRect>();
    // A 200 by 160 rect gives 80; without a rect the reach is 50.
    return r ? 0.5f * std::min(r->size.x, r->size.y) : 50.0f;
}

void Joystick::OnFrame() {
    if (Object* h = handle.Get())
        if (auto* r = h->GetComponent<UIRect>()) r->position = Value() * Reach();
}

void Joystick::OnDeactivated() {
    holder_ = -1;
    raw_ = glm::vec2(0.0f);
}

}  // namespace platform
