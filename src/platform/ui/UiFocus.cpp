/*
 * Moves a keyboard and gamepad focus among the controls of the top panel and draws a frame around
 * the focused one. Update handles one frame: Collect walks the canvas trees to find that panel
 * (the scope) and its reachable controls, Choose keeps or replaces focus_ to suit, and then the
 * keys act on an open dropdown, the panel or the focused control. Presses go through UiSystem
 * under the pointer id kPointer. focus_ can be set while shown_ is false; Current then returns
 * null and Paint draws nothing.
 */
#include "platform/ui/UiFocus.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Painter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"

namespace platform {

namespace {

constexpr double kRepeatDelay = 0.4;    // seconds a direction is held before it repeats
constexpr double kRepeatPeriod = 0.12;  // seconds between repeats
constexpr float kStickThreshold = 0.5f;
constexpr float kScrollMargin = 16;     // reference pixels kept between a focused entry and the list's edge

const char* const kDirections[] = {"Up", "Down", "Left", "Right"};

glm::vec2 DirectionOf(const std::string& key) {
    if (key == "Up") return {0, 1};
    if (key == "Down") return {0, -1};
    if (key == "Left") return {-1, 0};
    return {1, 0};
}

bool Live(const Component* c) { return c && c->IsActive(); }

// The first live control in the order button, toggle, dropdown, field decides alone: a live button
// with `focusable` off keeps the object out even if it also has a live toggle.
bool Focusable(Panel* panel, Button* b, Toggle* t, Dropdown* d, InputField* f) {
    // A panel's own button is its backdrop, not a control to move to.
    if (Live(panel)) return false;
    if (Live(b)) return b->interactable && b->focusable;
    if (Live(t)) return t->interactable;
    if (Live(d)) return d->interactable;
    if (Live(f)) return f->interactable;
    return false;
}

bool Focusable(const Object& o) {
    return Focusable(o.GetComponent<Panel>(), o.GetComponent<Button>(), o.GetComponent<Toggle>(),
                     o.GetComponent<Dropdown>(), o.GetComponent<InputField>());
}

bool Focusable(const UiNode& n) { return Focusable(n.panel, n.button, n.toggle, n.dropdown, n.field); }

// The upright box around all four corners, whichever way they are turned: (0,0), (3,1), (2,4),
// (-1,3) give (-1,0) to (3,4).
FocusNavigator::Box BoxOf(const UiPlacement& p) {
    auto c = p.Corners();
    FocusNavigator::Box b;
    b.min = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
    b.max = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
    return b;
}

}  // namespace

UiFocus::UiFocus(Engine& engine, UiSystem& ui) : engine_(engine), ui_(ui) {
    const Json& s = engine_.GetContent().Settings();
    // Each setting is checked by itself: the colour needs exactly four elements, and one that is
    // not a number leaves its channel as it was.
    if (s.contains("focusOutline") && s["focusOutline"].is_object()) {
        const Json& f = s["focusOutline"];
        if (f.contains("color") && f["color"].is_array() && f["color"].size() == 4)
            for (int i = 0; i < 4; ++i)
                if (f["color"][static_cast<size_t>(i)].is_number()) outline_[i] = f["color"][static_cast<size_t>(i)].get<float>();
        if (f.contains("width") && f["width"].is_number()) outlineWidth_ = f["width"].get<float>();
    }
}

Object* UiFocus::Current() const { return shown_ ? focus_.Get() : nullptr; }

// Works in two stages: the walk notes the reachable controls with their innermost live panel, and
// the filter at the end keeps those of the scope. The scope is the last live panel entered, known
// only after all trees are walked, so a dialog nested in a screen takes the focus from the
// screen's own controls.
UiFocus::Layout UiFocus::Collect() const {
    Layout layout;
    // No panel, no scope: nothing can take the focus (a running fight).
    if (!ui_.PanelShown()) return layout;
    glm::ivec2 size = ui_.ScreenSize();
    struct Found {
        Object* control;
        Panel* panel;
        FocusNavigator::Box box;
        const Object* list;
        bool inView;
    };
    std::vector<Found> found;
    for (const UiTree* tree : ui_.Trees()) {
        UiPlacement root = UiLayout::Root(*tree->canvas, size);
        std::vector<Panel*> panels;
        std::vector<ScrollList*> lists;
        std::vector<FocusNavigator::Box> views;
        // Outside every panel only the way to a shown panel matters: what holds none is passed by.
        std::vector<char> panelBelow(tree->nodes.size(), 0);
        // Going backwards works in one pass because a parent's index is below its children's. With
        // a canvas at 0, a group at 1 and a live panel at 2, step 2 marks 2 and 1, and step 1
        // marks 0.
        for (size_t i = tree->nodes.size(); i-- > 0;) {
            const UiNode& n = tree->nodes[i];
            if (Live(n.panel)) panelBelow[i] = 1;
            if (panelBelow[i] && n.parent >= 0) panelBelow[static_cast<size_t>(n.parent)] = 1;
        }
        auto enter = [&](const UiNode& n, const UiPlacement& p) {
            // The index comes from the node's address, so Walk must pass the nodes of this very
            // vector, not copies.
            if (panels.empty() && !panelBelow[static_cast<size_t>(&n - tree->nodes.data())]) return false;
            Object& o = *n.object;
            if (Live(n.panel)) {
                panels.push_back(n.panel);
                layout.scope = n.panel;
            }
            if (Live(n.list)) {
                lists.push_back(n.list);
                views.push_back(BoxOf(p));
            }
            if (!panels.empty() && Focusable(n)) {
                FocusNavigator::Box b = BoxOf(p);
                // On screen, or inside a list that can scroll it into view.
                glm::vec2 c = b.Centre();
                bool onScreen = c.x >= root.min.x && c.y >= root.min.y && c.x <= root.max.x && c.y <= root.max.y;
                bool inList = !lists.empty() && &lists.back()->GetObject() != &o;
                // The centre decides, for the screen and for the innermost list alike, so a partly
                // hidden control can still count as in view.
                bool inView = onScreen && (!inList || (c.x >= views.back().min.x && c.y >= views.back().min.y &&
                                                       c.x <= views.back().max.x && c.y <= views.back().max.y));
                if (onScreen || inList)
                    found.push_back({&o, panels.back(), b, inList ? &lists.back()->GetObject() : nullptr, inView});
            }
            return true;
        };
        auto leave = [&](const UiNode& n) {
            const Object* o = n.object;
            // Just what enter pushed is popped: an object whose panel or list is not live finds
            // another object's on top, or none.
            if (!panels.empty() && &panels.back()->GetObject() == o) panels.pop_back();
            if (!lists.empty() && &lists.back()->GetObject() == o) {
                lists.pop_back();
                views.pop_back();
            }
        };
        tree->Walk(root, enter, leave);
    }
    for (auto& f : found)
        if (f.panel == layout.scope) layout.candidates.push_back({f.control, f.box, f.list, f.inView});
    return layout;
}

Panel* UiFocus::Scope() const { return Collect().scope; }

bool UiFocus::Valid(const Layout& layout, const Object* o) const {
    if (!o) return false;
    // The panel's named first control holds the focus while the panel slides in.
    if (layout.scope && o == layout.scope->firstSelected.Get() && o->ActiveInHierarchy() && Focusable(*o) &&
        o->IsDescendantOf(layout.scope->GetObject()))
        return true;
    return std::any_of(layout.candidates.begin(), layout.candidates.end(),
                       [&](const Candidate& c) { return c.control == o; });
}

void UiFocus::Choose(const Layout& layout) {
    Object* scopeObject = layout.scope ? &layout.scope->GetObject() : nullptr;
    if (scopeObject != scope_.Get()) {
        if (Object* old = scope_.Get(); old && focus_) remembered_[old->Id()] = focus_;
        scope_ = ObjectRef(scopeObject);
        focus_ = {};
        // A panel that comes back starts from the control it last had, not from firstSelected, as
        // long as Valid still accepts it. The entries outlive the panel's closing for this.
        if (scopeObject)
            if (auto it = remembered_.find(scopeObject->Id()); it != remembered_.end()) focus_ = it->second;
    }
    if (Valid(layout, focus_.Get())) return;
    focus_ = {};
    if (!layout.scope) return;
    if (Object* first = layout.scope->firstSelected.Get(); Valid(layout, first)) focus_ = ObjectRef(first);
    else if (!layout.candidates.empty()) focus_ = ObjectRef(layout.candidates.front().control);
    // Only while the focus is shown, so a list does not move by itself for a player who sees no
    // focus.
    if (shown_ && focus_) ScrollIntoView(*focus_);
}

// Whether a direction fires this frame: when it goes down, then again while held.
bool UiFocus::Direction(Input& input, const char* key, double dt) {
    bool held = input.Action(key);
    if (input.ActionDown(key)) {
        heldFor_[key] = 0;
        return true;
    }
    if (!held) {
        heldFor_.erase(key);
        return false;
    }
    // A key already held when it is first looked at here starts from 0, so it waits the whole
    // delay before it fires.
    double& t = heldFor_[key];
    double before = t;
    t += dt;
    // Going from 0.39 to 0.41 fires the first repeat, and from 0.50 to 0.53 the next, as the whole
    // periods passed go from 0 to 1. A long frame that passes several periods still fires once.
    if (t < kRepeatDelay) return false;
    // One repeat each time the held time passes another period after the delay.
    return std::floor((t - kRepeatDelay) / kRepeatPeriod) != std::floor((before - kRepeatDelay) / kRepeatPeriod) ||
           before < kRepeatDelay;
}

void UiFocus::Move(const Layout& layout, glm::vec2 dir) {
    Object* from = focus_.Get();
    auto at = std::find_if(layout.candidates.begin(), layout.candidates.end(),
                           [&](const Candidate& c) { return c.control == from; });
    // A first control that holds the focus while its panel slides in may not be a candidate yet;
    // the focus stays on it until it is.
    if (at == layout.candidates.end()) return;
    // Inside a scroll list the next entry of the list comes first, wherever the
    // scrolling has put it; past its last entry the focus leaves the list.
    for (bool sameList : {true, false}) {
        if (sameList && !at->list) continue;
        std::vector<size_t> index;
        std::vector<FocusNavigator::Box> others;
        for (size_t i = 0; i < layout.candidates.size(); ++i) {
            const Candidate& c = layout.candidates[i];
            if (c.control == from || (sameList && c.list != at->list)) continue;
            // Entries scrolled out of sight are reached only by walking their list.
            if (!c.inView && c.list != at->list) continue;
            // `others` leaves candidates out, so `index` maps Nearest's answer back: with
            // candidate 1 of five focused and the rest kept, index is 0, 2, 3, 4 and answer 2
            // means candidate 3.
            index.push_back(i);
            others.push_back(c.box);
        }
        int next = FocusNavigator::Nearest(at->box, others, dir);
        if (next < 0) continue;
        focus_ = ObjectRef(layout.candidates[index[static_cast<size_t>(next)]].control);
        break;
    }
    if (focus_.Get() == from) return;
    ScrollIntoView(*focus_);
}

void UiFocus::ScrollIntoView(Object& control) {
    ScrollList* list = nullptr;
    for (Object* o = control.Parent(); o && !list; o = o->Parent())
        if (auto* l = o->GetComponent<ScrollList>(); Live(l)) list = l;
    if (!list) return;
    glm::ivec2 size = ui_.ScreenSize();
    auto cp = UiLayout::Place(control, size);
    auto lp = UiLayout::Place(list->GetObject(), size);
    if (!cp || !lp) return;
    FocusNavigator::Box c = BoxOf(*cp), view = BoxOf(*lp);
    glm::vec2 delta(0.0f);
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? list->horizontal : list->vertical)) continue;
        // The margin shrinks when the entry nearly fills the view: 390 in 400 leaves 5 on each
        // side, and a larger entry gets 0. An entry at -40 to 20 in a view of 0 to 400 has margin
        // 16 and delta 56, which puts it at 16 to 76.
        float m = std::min(kScrollMargin, std::max(0.0f, ((view.max[axis] - view.min[axis]) - (c.max[axis] - c.min[axis])) * 0.5f));
        // The offset moves the content: up (or right) for a positive change.
        if (c.min[axis] < view.min[axis] + m) delta[axis] = view.min[axis] + m - c.min[axis];
        else if (c.max[axis] > view.max[axis] - m) delta[axis] = view.max[axis] - m - c.max[axis];
    }
    if (delta != glm::vec2(0.0f)) list->ScrollBy(delta);
}

void UiFocus::Activate(Object& control) {
    ObjectRef keep(&control);
    ui_.Press(control, kPointer);
    // The press may run code that removes the control, so the reference is tested again before the
    // release.
    if (keep) ui_.Release(*keep, kPointer, true);
}

void UiFocus::Update(Input& input, double dt, bool wasEditing) {
    Layout layout = Collect();
    if (wasEditing) {
        // The key that ended the typing does nothing else.
        input.ConsumeAction("Back");
        input.ConsumeAction("Submit");
        Choose(layout);
        return;
    }
    // A release first: the keys of the same frame then act on what it opened.
    if (pressed_ && input.ActionUp("Submit")) {
        ObjectRef p = pressed_;
        // The release goes to the control that took the press, even if the focus has moved since.
        // Clearing pressed_ first gives one press one release.
        pressed_ = {};
        ui_.Release(*p, kPointer, true);
        // If the release opened this dropdown, the walk through its entries starts at the current
        // value. p is tested again because the release may have removed the object.
        if (auto* d = p ? p->GetComponent<Dropdown>() : nullptr; d && ui_.OpenDropdown() == d) popupEntry_ = d->Value();
        layout = Collect();
    }
    Choose(layout);
    if (!layout.scope) return;

    if (Dropdown* d = ui_.OpenDropdown()) {
        // An open list: the arrows walk its entries, Return picks one, Escape closes it.
        if (popupEntry_ < 0 || popupEntry_ >= d->options.Length()) popupEntry_ = d->Value();
        for (const char* key : {"Up", "Down"})
            if (Direction(input, key, dt)) {
                shown_ = true;
                // Up lowers the index, and the ends do not wrap: from entry 0 it stays at 0.
                popupEntry_ = std::clamp(popupEntry_ + (std::string(key) == "Up" ? -1 : 1), 0, d->options.Length() - 1);
            }
        if (input.ActionDown("Submit")) {
            int entry = popupEntry_;
            ui_.CloseDropdown();
            engine_.Guard("Dropdown.Select on " + d->GetObject().Name(), [&] { d->Select(entry); });
        } else if (input.ActionDown("Back")) {
            ui_.CloseDropdown();
            input.ConsumeAction("Back");
        }
        return;
    }
    popupEntry_ = -1;

    // Works while the focus is hidden too; the return keeps the same key from also moving the
    // focus or running onBack.
    if (Object* any = layout.scope->anyKey.Get(); any && any->ActiveInHierarchy() &&
                                                  (!input.KeysDown().empty() || !input.ButtonsDown().empty())) {
        Activate(*any);
        return;
    }
    // Without onBack calls the press is left unconsumed for others to read.
    if (input.ActionDown("Back") && !layout.scope->onBack.Empty()) {
        input.ConsumeAction("Back");
        // Copied, like the name below, since a call may close or remove the panel while the loop
        // runs.
        std::vector<Call> calls = layout.scope->onBack.Items();
        std::string where = "Panel.onBack on " + layout.scope->GetObject().Name();
        for (auto& c : calls) engine_.Guard(where, [&] { engine_.Invoke(c); });
        return;
    }
    // Holding the first key shows the focus at once and makes the first move when the key repeats,
    // 0.4 seconds later.
    for (const char* key : kDirections) {
        if (!Direction(input, key, dt)) continue;
        // The first key only shows where the focus is.
        if (!shown_) shown_ = true;
        else Move(layout, DirectionOf(key));
        if (focus_) ScrollIntoView(*focus_);
    }
    if (input.ActionDown("Submit")) {
        if (!shown_) {
            shown_ = true;
        } else if (Object* f = focus_.Get()) {
            // Kept until the key goes up, so a later Update can send the matching release.
            pressed_ = focus_;
            ui_.Press(*f, kPointer);
            // Pressed and let go within this frame (a quick tap): the release is this
            // frame's too, or it would wait for the next press.
            if (input.ActionUp("Submit") && pressed_) {
                ObjectRef p = pressed_;
                pressed_ = {};
                ui_.Release(*p, kPointer, true);
            }
        }
    }
}

void UiFocus::Paint(Painter& painter, glm::ivec2 size) const {
    Object* f = Current();
    if (!f || !f->ActiveInHierarchy() || ui_.OpenDropdown()) return;
    auto p = UiLayout::Place(*f, size);
    Canvas* canvas = UiLayout::CanvasOf(*f);
    if (!p || !canvas) return;
    // Takes the widget's own space through the canvas to the screen, so the frame turns and scales
    // with the widget.
    glm::mat3 m = UiLayout::CanvasToScreen(UiLayout::Scale(canvas->referenceResolution, size), size) * p->toCanvas;
    auto s = [&](glm::vec2 v) { return glm::vec2(m * glm::vec3(v, 1)); };
    auto frame = [&](float out, float in, const Color& c) {
        // A ring from `in` to `out` pixels outside the rect. The bottom and top strips run the
        // full width and the side strips fit between them, so no corner is painted twice, which
        // would show in a see-through colour. With an outline width of 4 the rim covers 4 to 7
        // pixels outside the rect and the bright frame 0 to 4.
        glm::vec2 lo = p->min - out, hi = p->max + out, ilo = p->min - in, ihi = p->max + in;
        painter.FillQuad({s({lo.x, lo.y}), s({hi.x, lo.y}), s({hi.x, ilo.y}), s({lo.x, ilo.y})}, c);
        painter.FillQuad({s({lo.x, ihi.y}), s({hi.x, ihi.y}), s({hi.x, hi.y}), s({lo.x, hi.y})}, c);
        painter.FillQuad({s({lo.x, ilo.y}), s({ilo.x, ilo.y}), s({ilo.x, ihi.y}), s({lo.x, ihi.y})}, c);
        painter.FillQuad({s({ihi.x, ilo.y}), s({hi.x, ilo.y}), s({hi.x, ihi.y}), s({ihi.x, ihi.y})}, c);
    };
    Color bright{outline_.r, outline_.g, outline_.b, outline_.a};
    // A dark rim keeps the bright frame visible on light and dark backgrounds alike.
    frame(outlineWidth_ + 3, outlineWidth_, Color{0.05f, 0.05f, 0.1f, 0.8f * bright.a});
    frame(outlineWidth_, 0, bright);
}

}  // namespace platform
