#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Handle.h"

namespace platform {

// What a contact or trigger report tells a component about the other partner.
struct Contact {
    ObjectRef other;            // the other collider's own object
    ObjectRef otherBody;        // the object of the other collider's body (same as other when none)
    Component* otherCollider = nullptr;  // valid during the report only
    glm::vec2 point{0.0f};      // a contact point, in world units (solid contacts)
};

// A pointer press or release on a control.
struct PointerEvent {
    int pointerId = 0;          // 0 for the mouse, finger ids for touches
    glm::vec2 position{0.0f};   // canvas units
};

}  // namespace platform
