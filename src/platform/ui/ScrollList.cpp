/*
 * Keeps a list's content within its scroll range. OnStart saves the content's laid-out position as
 * base_; SetOffset clamps the wanted offset to Range() and writes base_ plus the result back to
 * the content's rect.
 */
#include "platform/ui/ScrollList.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiLayout.h"

namespace platform {

void ScrollList::OnStart() {
    if (started_) return;
    started_ = true;
    if (Object* c = content.Get())
        if (auto* r = c->GetComponent<UIRect>()) base_ = r->position;
}

std::pair<glm::vec2, glm::vec2> ScrollList::Range() const {
    Object* c = content.Get();
    glm::ivec2 screen = Renderer::DefaultSize();
    if (auto* r = GetEngine().Find<Renderer>()) screen = r->OutputSize();
    auto view = UiLayout::Place(GetObject(), screen);
    if (!c || !view || !c->GetComponent<UIRect>()) return {glm::vec2(0.0f), glm::vec2(0.0f)};
    // The content's rect where the scene put it, in the list's own space.
    UiPlacement at = UiPlacement::Child(*view, *c);
    // The content's own position moves it on top of its rect (code may place it by level).
    glm::vec2 own(c->LocalPosition());
    // Taking offset_ off gives the unscrolled rect, so the range stays the same however far the
    // list has moved.
    glm::vec2 lo = at.min + own - offset_, hi = at.max + own - offset_;
    glm::vec2 rmin(0.0f), rmax(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        bool on = axis == 0 ? horizontal : vertical;
        float contentSize = hi[axis] - lo[axis], viewSize = view->max[axis] - view->min[axis];
        if (!on || contentSize <= viewSize) continue;
        // With a view of 0 to 400 and content of -600 to 400, the offset runs from 0 (tops level)
        // to 600 (bottoms level).
        rmin[axis] = view->max[axis] - hi[axis];
        rmax[axis] = view->min[axis] - lo[axis];
        if (rmin[axis] > rmax[axis]) std::swap(rmin[axis], rmax[axis]);
    }
    return {rmin, rmax};
}

void ScrollList::SetOffset(glm::vec2 offset) {
    // base_ must be known before position is written, even when code scrolls the list before it
    // has started.
    if (!started_) OnStart();
    auto [lo, hi] = Range();
    offset_ = glm::clamp(offset, lo, hi);
    if (Object* c = content.Get())
        if (auto* r = c->GetComponent<UIRect>()) r->position = base_ + offset_;
}

}  // namespace platform
