#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// Where a widget sits inside its parent's rect, in reference pixels of its canvas
// (y up). anchorMin/anchorMax are fractions of the parent's rect; when they differ the
// widget stretches with the parent and `size` is added to the anchored span. `position`
// moves the pivot away from the anchor point (animation clips slide panels with it).
class UIRect : public Component {
public:
    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 position{0.0f, 0.0f};
    glm::vec2 size{100.0f, 100.0f};

    static void Describe(Schema<UIRect>& s) {
        s.Field("anchorMin", &UIRect::anchorMin)
            .Field("anchorMax", &UIRect::anchorMax)
            .Field("pivot", &UIRect::pivot)
            .Field("position", &UIRect::position)
            .Field("size", &UIRect::size);
    }
};

}  // namespace platform
