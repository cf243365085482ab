#pragma once
#include <array>

#include <glm/glm.hpp>

namespace platform {

class Object;
class UIRect;

// Where a widget is: its rect in its own local space and the map from that space to
// canvas units (reference pixels, y up, origin at the canvas's bottom-left).
struct UiPlacement {
    glm::mat3 toCanvas{1.0f};
    glm::vec2 min{0.0f}, max{0.0f};

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Centre() const { return (min + max) * 0.5f; }
    glm::vec2 ToCanvas(glm::vec2 local) const { return glm::vec2(toCanvas * glm::vec3(local, 1.0f)); }
    glm::vec2 ToLocal(glm::vec2 canvas) const { return glm::vec2(glm::inverse(toCanvas) * glm::vec3(canvas, 1.0f)); }
    // Whether a canvas point lies on the rect grown by `margin` local units.
    bool Contains(glm::vec2 canvas, float margin = 0) const;
    // bottom-left, bottom-right, top-right, top-left, in canvas units
    std::array<glm::vec2, 4> Corners() const;

    // A child's placement: by its UIRect inside this rect, or filling it when it has
    // none; its object's own position, turn and scale apply around its pivot.
    static UiPlacement Child(const UiPlacement& parent, const Object& child);
    // The same with the child's rect already found (nullptr: it has none).
    static UiPlacement Child(const UiPlacement& parent, const Object& child, const UIRect* rect);
};

}  // namespace platform
