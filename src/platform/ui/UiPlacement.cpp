/*
 * Computes a widget's rect and its map to canvas units from its parent's placement, and tests
 * points against the result. Child fills in min, max and toCanvas, which Contains and Corners then
 * read; a parent must be placed before its children, since the maps multiply down the tree.
 */
#include "platform/ui/UiPlacement.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/Object.h"
#include "platform/ui/UIRect.h"

namespace platform {

bool UiPlacement::Contains(glm::vec2 canvas, float margin) const {
    // A widget scaled to zero has no inverse map, so no point can lie on it.
    if (std::abs(glm::determinant(toCanvas)) < 1e-12f) return false;
    glm::vec2 p = ToLocal(canvas);
    return p.x >= min.x - margin && p.x <= max.x + margin && p.y >= min.y - margin && p.y <= max.y + margin;
}

std::array<glm::vec2, 4> UiPlacement::Corners() const {
    return {ToCanvas(min), ToCanvas({max.x, min.y}), ToCanvas(max), ToCanvas({min.x, max.y})};
}

UiPlacement UiPlacement::Child(const UiPlacement& parent, const Object& child) {
    return Child(parent, child, child.GetComponent<UIRect>());
}

UiPlacement UiPlacement::Child(const UiPlacement& parent, const Object& child, const UIRect* u) {
    UiPlacement out;
    glm::vec2 pivotAt;
    if (u) {
        glm::vec2 span = parent.max - parent.min;
        glm::vec2 boxMin = parent.min + u->anchorMin * span;
        glm::vec2 boxMax = parent.min + u->anchorMax * span;
        // The size adds to the anchor span: in a parent from 0 to 1920, anchors at 0.5, size 200,
        // pivot 0.5 and position 0 give x from 860 to 1060.
        glm::vec2 size = (boxMax - boxMin) + u->size;
        pivotAt = glm::mix(boxMin, boxMax, u->pivot) + u->position;
        out.min = pivotAt - u->pivot * size;
        out.max = out.min + size;
    } else {
        out.min = parent.min;
        out.max = parent.max;
        pivotAt = parent.Centre();
    }
    // The object's own transform, flattened onto the canvas plane (a half turn about
    // y mirrors, a turn about z tilts).
    glm::quat q = child.LocalRotation();
    glm::vec3 s = child.LocalScale();
    glm::vec3 ax = q * glm::vec3(s.x, 0, 0), ay = q * glm::vec3(0, s.y, 0);
    glm::vec2 offset(child.LocalPosition());
    glm::mat3 local(1.0f);
    local[0] = glm::vec3(ax.x, ax.y, 0);
    local[1] = glm::vec3(ay.x, ay.y, 0);
    // Turn and scale leave the pivot in place: at scale 2, pivot 960 and no offset, moved is -960,
    // so the edge at 860 goes to 760.
    glm::vec2 moved = pivotAt + offset - glm::vec2(local * glm::vec3(pivotAt, 0.0f));
    local[2] = glm::vec3(moved, 1);
    out.toCanvas = parent.toCanvas * local;
    return out;
}

}  // namespace platform
