/*
 * Each frame adds the joystick's value, times speed and frame time, to the object's position,
 * clamped around the home stored at start.
 */
#include "platform/ui/DemoMover.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Engine.h"

namespace platform {

void DemoMover::OnStart() { home_ = GetObject().LocalPosition(); }

void DemoMover::OnFrame() {
    Joystick* j = joystick.Get();
    if (!j) return;
    glm::vec2 v = j->Value();
    Object& o = GetObject();
    glm::vec3 p = o.LocalPosition() + glm::vec3(v * speed * GetEngine().DeltaTime(), 0.0f);
    // With home_.x at 2 and bounds.x at 7, x stays within -5..9.
    p.x = glm::clamp(p.x, home_.x - bounds.x, home_.x + bounds.x);
    p.y = glm::clamp(p.y, home_.y - bounds.y, home_.y + bounds.y);
    o.SetLocalPosition(p);
    // Between -0.01 and 0.01 neither branch runs, so a walker at rest keeps its facing.
    if (v.x < -0.01f) o.SetLocalRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    else if (v.x > 0.01f) o.SetLocalRotation(glm::quat(1, 0, 0, 0));
}

}  // namespace platform
