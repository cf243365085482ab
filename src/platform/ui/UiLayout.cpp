/*
 * Works out how canvases fit the output and where the widgets on them lie. A placement starts from
 * Root, the whole output in reference pixels, and UiPlacement::Child refines it one level at a
 * time: Walk does so on its way down the tree, while Place climbs to the canvas first. Nothing is
 * kept between calls, so a resized output or a moved object shows in the next result.
 */
#include "platform/ui/UiLayout.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"

namespace platform {

float UiLayout::Scale(glm::vec2 reference, glm::ivec2 screen) {
    glm::vec2 ref = glm::max(reference, glm::vec2(1.0f));
    // The smaller ratio wins: a 1920x1080 reference on a 1280x1024 output gives min(0.667, 0.948)
    // = 0.667. The floor keeps callers from dividing by zero on an output without size.
    return std::max(1e-4f, std::min(static_cast<float>(screen.x) / ref.x, static_cast<float>(screen.y) / ref.y));
}

glm::mat3 UiLayout::CanvasToScreen(float scale, glm::ivec2 screen) {
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(scale, 0, 0);
    m[1] = glm::vec3(0, -scale, 0);
    m[2] = glm::vec3(0, static_cast<float>(screen.y), 1);
    return m;
}

glm::vec2 UiLayout::ScreenToCanvas(glm::vec2 s, float scale, glm::ivec2 size) {
    return {s.x / scale, (static_cast<float>(size.y) - s.y) / scale};
}

UiPlacement UiLayout::Root(const Canvas& canvas, glm::ivec2 screen) {
    float scale = Scale(canvas.referenceResolution, screen);
    UiPlacement p;
    p.min = glm::vec2(0.0f);
    p.max = glm::vec2(screen) / scale;
    return p;
}

Canvas* UiLayout::CanvasOf(const Object& o) {
    for (const Object* at = &o; at; at = at->Parent())
        if (auto* c = at->GetComponent<Canvas>()) return c;
    return nullptr;
}

std::optional<UiPlacement> UiLayout::Place(const Object& o, glm::ivec2 screen) {
    Canvas* canvas = CanvasOf(o);
    if (!canvas) return std::nullopt;
    std::vector<const Object*> chain;
    // The chain runs from the object up to, but without, the canvas object, hence the reversed
    // pass below that applies Child from the top down.
    for (const Object* at = &o; at != &canvas->GetObject(); at = at->Parent()) chain.push_back(at);
    UiPlacement p = Root(*canvas, screen);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) p = UiPlacement::Child(p, **it);
    return p;
}

std::vector<Canvas*> UiLayout::Canvases(const Engine& engine) {
    std::vector<Canvas*> list;
    std::function<void(Object&, bool)> visit = [&](Object& o, bool inside) {
        if (!o.ActiveSelf() || o.Destroyed()) return;
        bool here = false;
        if (!inside)
            if (auto* c = o.GetComponent<Canvas>(); c && c->Enabled()) {
                list.push_back(c);
                here = true;
            }
        // A canvas below a listed one is part of it; one below a disabled canvas can still be
        // listed itself.
        for (auto& child : o.Children()) visit(*child, inside || here);
    };
    for (auto& r : engine.Roots()) visit(*r, false);
    std::stable_sort(list.begin(), list.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return list;
}

void UiLayout::Walk(Canvas& canvas, glm::ivec2 screen, const Visitor& v) {
    std::function<void(Object&, const UiPlacement&)> visit = [&](Object& o, const UiPlacement& parent) {
        if (!o.ActiveSelf() || o.Destroyed()) return;
        UiPlacement p = UiPlacement::Child(parent, o);
        if (v.enter(o, p))
            for (auto& child : o.Children()) visit(*child, p);
        if (v.leave) v.leave(o);
    };
    Object& root = canvas.GetObject();
    UiPlacement p = Root(canvas, screen);
    if (v.enter(root, p))
        for (auto& child : root.Children()) visit(*child, p);
    if (v.leave) v.leave(root);
}

}  // namespace platform
