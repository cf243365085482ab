/*
 * Hands the box's size and offset to physics as a shape, and describes a size that is not above
 * zero on both axes.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/engine/ValueText.h"

namespace platform {

ColliderShape BoxCollider2D::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    s.offset = offset;
    return s;
}

std::string BoxCollider2D::Problem() const {
    // Written so that NaN fails too.
    if (!(size.x > 0) || !(size.y > 0)) return "size " + FormatVec(size) + " is not above zero";
    return "";
}

}  // namespace platform
