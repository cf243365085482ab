/*
 * Hands the circle's radius and offset to physics as a shape, and describes an unusable radius.
 */
#include "platform/physics/CircleCollider2D.h"

#include "platform/engine/ValueText.h"

namespace platform {

ColliderShape CircleCollider2D::Shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Circle;
    s.radius = radius;
    s.offset = offset;
    return s;
}

std::string CircleCollider2D::Problem() const {
    // The negated test also catches NaN.
    if (!(radius > 0)) return "radius " + FormatReal(radius) + " is not above zero";
    return "";
}

}  // namespace platform
