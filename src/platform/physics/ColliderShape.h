#pragma once
#include <glm/glm.hpp>

namespace platform {

// A collider's outline in its own object's space, before the object's transform.
struct ColliderShape {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    glm::vec2 size{1.0f};  // box: full width and height
    float radius = 0.5f;   // circle
    glm::vec2 offset{0.0f};
    bool operator==(const ColliderShape&) const = default;
};

}  // namespace platform
