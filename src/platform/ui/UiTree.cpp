/*
 * Flattens a canvas's live object hierarchy into one depth-first array of nodes, so that later
 * walks can step through or skip subtrees by index. Build hands the canvas's object to Visit,
 * which recurses through the children and sorts each component into its node's slots and lists.
 * The sorting goes through the caller's KindCache, so the casts run only for the first component
 * of a type. Nodes hold plain pointers and own nothing, so a tree must not be used after its
 * objects or components are gone.
 */
#include "platform/ui/UiTree.h"


#include "platform/engine/ComponentType.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/WorldView.h"

namespace platform {

// The result is cached per type, so it may depend only on the component's class, never on its
// current state.
UiTree::Kinds UiTree::CastKinds(Component* c) {
    UiTree::Kinds k;
    k.rect = dynamic_cast<UIRect*>(c) != nullptr;
    k.panel = dynamic_cast<Panel*>(c) != nullptr;
    k.list = dynamic_cast<ScrollList*>(c) != nullptr;
    k.button = dynamic_cast<Button*>(c) != nullptr;
    k.toggle = dynamic_cast<Toggle*>(c) != nullptr;
    k.dropdown = dynamic_cast<Dropdown*>(c) != nullptr;
    k.field = dynamic_cast<InputField*>(c) != nullptr;
    k.joystick = dynamic_cast<Joystick*>(c) != nullptr;
    k.touch = dynamic_cast<TouchControl*>(c) != nullptr;
    k.control = k.button || k.toggle || k.dropdown || k.field || k.joystick || k.list;
    k.drawn = true;
    // The first match wins, so a component gets at most one entry in the drawn list.
    if (dynamic_cast<Image*>(c)) k.drawnAs = UiNode::Drawn::Image;
    else if (dynamic_cast<Label*>(c)) k.drawnAs = UiNode::Drawn::Label;
    else if (k.field) k.drawnAs = UiNode::Drawn::Field;
    else if (dynamic_cast<WorldView*>(c)) k.drawnAs = UiNode::Drawn::View;
    else k.drawn = false;
    return k;
}

namespace {
template <class T>
void First(T*& slot, bool is, Component* c) {
    // The unchecked cast is valid only because `is` comes from a dynamic_cast to the same T; pass
    // the matching flag for each slot.
    if (!slot && is) slot = static_cast<T*>(c);
}
}  // namespace

namespace {
// Appends the object and its shown subtree from `used` on, reusing the nodes (and their
// lists' room) of the last build: a fight builds again whenever its structure changes.
void Visit(std::vector<UiNode>& nodes, size_t& used, Object& o, int parent, UiTree::KindCache& kinds) {
    const size_t index = used++;
    if (index == nodes.size()) nodes.emplace_back();
    UiNode& n = nodes[index];
    // Every field from its default, but the lists keep the room they had.
    std::vector<Component*> controls = std::move(n.controls);
    std::vector<std::pair<UiNode::Drawn, Component*>> drawn = std::move(n.drawn);
    controls.clear();
    drawn.clear();
    // Clears pointers left by the last build, which First would otherwise take for filled slots.
    n = UiNode{};
    n.controls = std::move(controls);
    n.drawn = std::move(drawn);
    n.object = &o;
    n.parent = parent;
    for (auto& owned : o.Components()) {
        Component* comp = owned.get();
        const UiTree::Kinds& k = UiTree::KindsOf(comp, kinds);
        if (!n.rect && k.rect) n.rect = static_cast<const UIRect*>(comp);
        First(n.panel, k.panel, comp);
        First(n.list, k.list, comp);
        First(n.button, k.button, comp);
        First(n.toggle, k.toggle, comp);
        First(n.dropdown, k.dropdown, comp);
        First(n.field, k.field, comp);
        First(n.joystick, k.joystick, comp);
        First(n.touch, k.touch, comp);
        if (k.control) n.controls.push_back(comp);
        if (k.drawn) n.drawn.push_back({k.drawnAs, comp});
    }
    // A skipped child takes its whole subtree with it. The recursion may grow the vector and move
    // its nodes, so n must not be used from here on.
    for (auto& child : o.Children())
        if (child->ActiveSelf() && !child->Destroyed()) Visit(nodes, used, *child, static_cast<int>(index), kinds);
    // With a root holding A and C, and B under A, the order is root 0, A 1, B 2, C 3; A ends at 3
    // and the root at 4.
    nodes[index].end = static_cast<int>(used);
}
}  // namespace

void UiTree::Build(Canvas& c, KindCache& kinds) {
    canvas = &c;
    size_t used = 0;
    Visit(nodes, used, c.GetObject(), -1, kinds);
    // Drops nodes left over from a larger earlier build: with 10 before and 7 now, the last 3 go.
    nodes.resize(used);
}

}  // namespace platform
