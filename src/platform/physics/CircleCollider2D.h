#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

// A disc of the given radius, centred at the offset.
class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

    static void Describe(Schema<CircleCollider2D>& s) {
        s.Field("radius", &CircleCollider2D::radius);
        DescribeCommon(s);
    }

    ColliderShape Shape() const override;
    std::string Problem() const override;
};

}  // namespace platform
