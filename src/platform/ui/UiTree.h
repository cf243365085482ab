#pragma once
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/UiPlacement.h"

namespace platform {

class Button;
class Canvas;
struct ComponentType;
class Dropdown;
class InputField;
class Joystick;
class Object;
class Panel;
class ScrollList;
class Toggle;
class TouchControl;
class UIRect;

// A shown canvas and its shown objects in drawing order (parents before children),
// with each object's widget components found once: kept while the scene's structure
// stands, so the per-frame walks need no type checks. Placements are not kept: rects
// and transforms change without the structure changing.
struct UiNode {
    Object* object = nullptr;
    int parent = -1;  // -1 for the canvas's own object
    int end = 0;      // one past the last node of its subtree
    // The first of each kind on the object, as GetComponent finds it; nullptr for none.
    const UIRect* rect = nullptr;
    Panel* panel = nullptr;
    ScrollList* list = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    Dropdown* dropdown = nullptr;
    InputField* field = nullptr;
    Joystick* joystick = nullptr;
    TouchControl* touch = nullptr;
    // Every control component (a press stops on it), and every drawn one, in component order.
    std::vector<Component*> controls;
    enum class Drawn { Image, Label, Field, View };
    std::vector<std::pair<Drawn, Component*>> drawn;
};

struct UiTree {
    Canvas* canvas = nullptr;
    std::vector<UiNode> nodes;  // nodes[0] is the canvas's object

    // What a component type is to the UI, found once per type: every component of a type
    // has the same kinds, so the type checks need not be made again for each one.
    struct Kinds {
        bool rect = false, panel = false, list = false, button = false, toggle = false, dropdown = false,
             field = false, joystick = false, touch = false, control = false, drawn = false;
        UiNode::Drawn drawnAs = UiNode::Drawn::Image;
    };
    using KindCache = std::unordered_map<const ComponentType*, Kinds>;
    // A component's kinds, from the cache or found and kept there.
    static const Kinds& KindsOf(Component* c, KindCache& kinds) {
        auto found = kinds.find(&c->Type());
        if (found == kinds.end()) found = kinds.emplace(&c->Type(), CastKinds(c)).first;
        return found->second;
    }
    static Kinds CastKinds(Component* c);

    // Builds the shown part below the canvas's object.
    void Build(Canvas& c, KindCache& kinds);

    // Visits the nodes in drawing order with their placements; enter returns whether to
    // go into the children, leave follows them (as UiLayout::Walk does).
    template <class Enter, class Leave>
    void Walk(const UiPlacement& root, Enter&& enter, Leave&& leave) const {
        std::vector<UiPlacement> at(nodes.size());
        std::vector<size_t> open;
        size_t i = 0;
        while (i < nodes.size()) {
            while (!open.empty() && static_cast<size_t>(nodes[open.back()].end) <= i) {
                leave(nodes[open.back()]);
                open.pop_back();
            }
            const UiNode& n = nodes[i];
            at[i] = n.parent < 0 ? root : UiPlacement::Child(at[static_cast<size_t>(n.parent)], *n.object, n.rect);
            if (enter(n, at[i])) {
                open.push_back(i);
                ++i;
            } else {
                leave(n);
                i = static_cast<size_t>(n.end);
            }
        }
        while (!open.empty()) {
            leave(nodes[open.back()]);
            open.pop_back();
        }
    }
};

}  // namespace platform
