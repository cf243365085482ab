#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// An outline on a canvas that overlaps other outlines there: widgets live in reference
// pixels, not in the physics world, so their overlaps are found by UiTriggers instead.
// The outline is the widget's rect, or a convex polygon in reference pixels around the
// rect's centre (before the object's own turn and scale), and it follows every turn,
// move and scale of the widget and its parents. Pairs with at least one trigger get
// OnTriggerBegin / OnTriggerStay / OnTriggerEnd, like physics triggers.
class UiCollider : public Component {
public:
    Array<glm::vec2> points;  // a convex polygon around the rect's centre; empty: the rect itself
    bool isTrigger = false;

    static void Describe(Schema<UiCollider>& s) {
        s.Field("points", &UiCollider::points).Field("isTrigger", &UiCollider::isTrigger);
    }

    void OnActivated() override;
    void OnDeactivated() override;
};

}  // namespace platform
