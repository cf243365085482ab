#pragma once
#include <glm/glm.hpp>

namespace platform {

// Where a collider's outline sits on its body, in the body's own frame.
struct ColliderPlacement {
    glm::vec2 centre{0.0f};
    glm::vec2 halfExtents{0.0f};  // box
    float angle = 0;              // box, radians
    float radius = 0;             // circle
};

}  // namespace platform
