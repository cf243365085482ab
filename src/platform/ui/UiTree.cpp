#include "platform/ui/UiTree.h"

#include <functional>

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

namespace {
template <class T>
void First(T*& slot, Component* c) {
    if (!slot)
        if (auto* t = dynamic_cast<T*>(c)) slot = t;
}
}  // namespace

void UiTree::Build(Canvas& c) {
    canvas = &c;
    nodes.clear();
    std::function<void(Object&, int)> visit = [&](Object& o, int parent) {
        const size_t index = nodes.size();
        nodes.emplace_back();
        UiNode& n = nodes.back();
        n.object = &o;
        n.parent = parent;
        const UIRect* rect = nullptr;
        for (auto& owned : o.Components()) {
            Component* comp = owned.get();
            if (!rect)
                if (auto* r = dynamic_cast<const UIRect*>(comp)) rect = r;
            First(n.panel, comp);
            First(n.list, comp);
            First(n.button, comp);
            First(n.toggle, comp);
            First(n.dropdown, comp);
            First(n.field, comp);
            First(n.joystick, comp);
            First(n.touch, comp);
            if (dynamic_cast<Button*>(comp) || dynamic_cast<Toggle*>(comp) || dynamic_cast<Dropdown*>(comp) ||
                dynamic_cast<InputField*>(comp) || dynamic_cast<Joystick*>(comp) || dynamic_cast<ScrollList*>(comp))
                n.controls.push_back(comp);
            if (dynamic_cast<Image*>(comp)) n.drawn.push_back({UiNode::Drawn::Image, comp});
            else if (dynamic_cast<Label*>(comp)) n.drawn.push_back({UiNode::Drawn::Label, comp});
            else if (dynamic_cast<InputField*>(comp)) n.drawn.push_back({UiNode::Drawn::Field, comp});
            else if (dynamic_cast<WorldView*>(comp)) n.drawn.push_back({UiNode::Drawn::View, comp});
        }
        n.rect = rect;
        for (auto& child : o.Children())
            if (child->ActiveSelf() && !child->Destroyed()) visit(*child, static_cast<int>(index));
        nodes[index].end = static_cast<int>(nodes.size());
    };
    visit(c.GetObject(), -1);
}

}  // namespace platform
