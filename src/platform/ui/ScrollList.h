#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

// A clipped viewport over a taller (or wider) `content` child that scrolls by drag and
// mouse wheel. Its children draw only inside its rect. `offset` is how far the content
// has moved from where the scene put it, in reference pixels (y up: scrolling down the
// list moves the content up).
class ScrollList : public Component {
public:
    ObjectRef content;
    bool vertical = true;
    bool horizontal = false;
    float wheelStep = 120;  // reference pixels per wheel notch

    static void Describe(Schema<ScrollList>& s) {
        s.Field("content", &ScrollList::content)
            .Field("vertical", &ScrollList::vertical)
            .Field("horizontal", &ScrollList::horizontal)
            .Field("wheelStep", &ScrollList::wheelStep);
        s.Property("offset", &ScrollList::Offset, &ScrollList::SetOffset);
    }

    glm::vec2 Offset() const { return offset_; }
    // Moves the content, kept within its scroll range.
    void SetOffset(glm::vec2 offset);
    void ScrollBy(glm::vec2 delta) { SetOffset(offset_ + delta); }
    // The allowed offsets (lowest, highest) for the current output size.
    std::pair<glm::vec2, glm::vec2> Range() const;

    void OnStart() override;

private:
    glm::vec2 offset_{0.0f};
    glm::vec2 base_{0.0f};
    bool started_ = false;
};

}  // namespace platform
