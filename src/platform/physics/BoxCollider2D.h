#pragma once
#include "platform/physics/Collider2D.h"

namespace platform {

// A rectangle of the given full size, centred at the offset.
class BoxCollider2D : public Collider2D {
public:
    glm::vec2 size{1.0f, 1.0f};

    static void Describe(Schema<BoxCollider2D>& s) {
        s.Field("size", &BoxCollider2D::size);
        DescribeCommon(s);
    }

    ColliderShape Shape() const override;
    std::string Problem() const override;
};

}  // namespace platform
