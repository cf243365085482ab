/*
 * Turns pointer, key and pad input into presses and releases on controls once a frame, and draws
 * the shown canvases with what lies over them. BeginFrame sends pointer actions through HitAt into
 * grabs_, which records what each pointer id pressed until PointerUp settles it; Press and Release
 * are the way in for scripts and bound keys. Hit testing and drawing walk the same trees from
 * Trees(), which are rebuilt when the engine's structure version or the joined canvases change.
 * Handlers may destroy the object they run on, so weak references are tested between steps.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Painter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteCatalog.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/WorldView.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/TouchControl.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiLayout.h"

namespace platform {

namespace {

constexpr float kPi = 3.14159265f;

bool Live(const Component* c) { return c && c->IsActive(); }

Color Times(Color a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// A word that is neither edge of the asked direction gives Middle, so "top" read as a horizontal
// alignment centres the text.
Painter::Align AlignOf(const std::string& s, bool vertical) {
    if (s == (vertical ? "top" : "left")) return Painter::Align::Start;
    if (s == (vertical ? "bottom" : "right")) return Painter::Align::End;
    return Painter::Align::Middle;
}

// The box that encloses the four mapped corners. All four are needed because the map to the screen
// flips y, so lo is no longer the smallest corner, and because a turned widget has its extremes at
// other corners.
std::pair<glm::vec2, glm::vec2> ScreenBox(const glm::mat3& m, glm::vec2 lo, glm::vec2 hi) {
    glm::vec2 pts[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    glm::vec2 a(1e30f), b(-1e30f);
    for (auto& p : pts) {
        glm::vec2 s(m * glm::vec3(p, 1));
        a = glm::min(a, s);
        b = glm::max(b, s);
    }
    return {a, b};
}

// The rows of an open list, in the drop-down's local space: under it, or above it
// when they would leave the canvas.
std::vector<std::pair<glm::vec2, glm::vec2>> PopupRows(const UiPlacement& p, int count) {
    std::vector<std::pair<glm::vec2, glm::vec2>> rows;
    float h = p.max.y - p.min.y;
    // The lowest row's bottom decides. With a height of 60, min.y at 100 and three entries it
    // would be 100 - 180 = -80, so the rows go above: entry 0 has its top at 160 + 180 = 340 and
    // entry 2 ends at 160, on the control's upper edge. Entry 0 is the highest row either way.
    bool above = p.ToCanvas({p.min.x, p.min.y - h * static_cast<float>(count)}).y < 0;
    for (int i = 0; i < count; ++i) {
        float top = above ? p.max.y + h * static_cast<float>(count - i) : p.min.y - h * static_cast<float>(i);
        rows.push_back({{p.min.x, top - h}, {p.max.x, top}});
    }
    return rows;
}

// The offset from the centre in units of the stick's reach: 50 units to the right with a reach of
// 100 gives (0.5, 0). A reach below 1 counts as 1, so there is no division by zero. The result is
// not clamped here and can be longer than 1.
glm::vec2 Deflection(const Joystick& j, const UiPlacement& p, glm::vec2 canvasAt) {
    return (p.ToLocal(canvasAt) - p.Centre()) / std::max(1.0f, j.Reach());
}

}  // namespace

UiSystem::UiSystem(Engine& engine, Input* input, Renderer* renderer)
    : engine_(engine), input_(input), renderer_(renderer), nav_(std::make_unique<UiFocus>(engine, *this)) {
    // Input and renderer may each be null: without input BeginFrame only drops stale references,
    // and without a renderer ScreenSize falls back to the default size.
    engine_.Provide<UiSystem>(this);
    engine_.AddSystem(this);
    engine_.AddSystem(&triggers_);
    if (renderer_) renderer_->SetOverlay(this);
    // Canvases woken before the system came.
    engine_.ForEachObject([&](Object& o) {
        for (auto& c : o.Components())
            if (auto* canvas = dynamic_cast<Canvas*>(c.get())) Join(*canvas);
    });
}

UiSystem::~UiSystem() {
    if (renderer_) renderer_->SetOverlay(nullptr);
    // Another UiSystem may have been provided since; its entry must stay.
    if (engine_.Find<UiSystem>() == this) engine_.Provide<UiSystem>(nullptr);
}

glm::ivec2 UiSystem::ScreenSize() const { return renderer_ ? renderer_->OutputSize() : Renderer::DefaultSize(); }

Dropdown* UiSystem::OpenDropdown() const { return open_.Get(); }
void UiSystem::CloseDropdown() { open_ = {}; }
InputField* UiSystem::Focused() const { return focused_.Get(); }

void UiSystem::Join(Canvas& canvas) {
    // A canvas already listed changes neither the list nor joins_, so joining twice costs no
    // rebuild.
    for (auto& r : known_)
        if (r.Get() == &canvas) return;
    known_.emplace_back(&canvas);
    ++joins_;  // looked at again even if the structure stood still
}

void UiSystem::Leave(Canvas& canvas) {
    // References whose canvas is gone are swept out on the same pass, which keeps known_ from
    // growing over many scenes.
    std::erase_if(known_, [&](const Ref<Canvas>& r) { return r.Get() == &canvas || !r.Get(); });
    ++joins_;
}

namespace {
// Child positions from the roots down: their order is the scene order.
std::vector<size_t> TreePosition(const Engine& engine, const Object& o) {
    // The third child of the second root gives {1, 2}. Compared as lists of numbers these sort in
    // scene order, with a parent before its descendants because its list is a prefix of theirs.
    // The climb collects them from the object upwards, hence the reverse at the end.
    std::vector<size_t> at;
    for (const Object* x = &o; x; x = x->Parent()) {
        const auto& siblings = x->Parent() ? x->Parent()->Children() : engine.Roots();
        size_t i = 0;
        while (i < siblings.size() && siblings[i].get() != x) ++i;
        at.push_back(i);
    }
    std::reverse(at.begin(), at.end());
    return at;
}

// The object's canvas as the walk over the scene sees it: its first one, switched on.
bool CanvasRoot(const Object& o) {
    auto* c = o.GetComponent<Canvas>();
    return c && c->Enabled();
}
}  // namespace

namespace {
// Whether a shown object or one shown below it has a live panel, as the trees' nodes
// would hold them: the first panel of each object.
bool PanelIn(const Object& o, UiTree::KindCache& kinds) {
    for (auto& owned : o.Components()) {
        Component* comp = owned.get();
        if (UiTree::KindsOf(comp, kinds).panel) {
            if (Live(comp)) return true;
            // Only an object's first panel counts, so a switched-off one ends the search among the
            // components, while the children are still looked at.
            break;
        }
    }
    for (auto& child : o.Children())
        if (child->ActiveSelf() && !child->Destroyed() && PanelIn(*child, kinds)) return true;
    return false;
}
}  // namespace

// A canvas counts while it is shown, switched on, the first canvas of its object and on
// no other shown canvas (one inside another is only part of the outer one).
// Whether a panel shows is asked every frame, and the structure changes in most frames
// of a fight (dust, blood), so that is found by a walk that makes nothing; the trees
// are built when they are asked for. Nothing they hold changes while the structure stands.
void UiSystem::FindCanvases() const {
    // Both counters must stand still for the last result to hold: joins_ catches a canvas that
    // joined or left without a new structure version.
    if (foundStructure_ == engine_.StructureVersion() && foundJoins_ == joins_) return;
    foundStructure_ = engine_.StructureVersion();
    foundJoins_ = joins_;
    std::vector<std::pair<std::vector<size_t>, Canvas*>> shown;
    for (const Ref<Canvas>& r : known_) {
        Canvas* c = r.Get();
        if (!c) continue;
        const Object& o = c->GetObject();
        if (o.Destroyed() || !o.ActiveInHierarchy() || o.GetComponent<Canvas>() != c || !c->Enabled()) continue;
        bool inner = false;
        // Whether an ancestor is active need not be asked, as ActiveInHierarchy above has settled
        // that for the whole chain; only its canvas being switched on matters.
        for (const Object* up = o.Parent(); up && !inner; up = up->Parent()) inner = CanvasRoot(*up);
        if (!inner) shown.push_back({TreePosition(engine_, o), c});
    }
    // known_ is in the order of joining, which says nothing about the scene, so the position
    // decides. Trees() later sorts by sortingOrder and relies on this order for ties.
    std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    shownCanvases_.clear();
    for (auto& s : shown) shownCanvases_.push_back(s.second);
    // The old trees stay in memory but count as stale; Trees() must not hand them out before
    // building them again, as their nodes hold pointers to objects that may be gone.
    treesBuilt_ = false;
    panelShown_ = false;
    for (Canvas* c : shownCanvases_)
        if (!panelShown_) panelShown_ = PanelIn(c->GetObject(), kinds_);
}

std::vector<const UiTree*> UiSystem::Trees() const {
    FindCanvases();
    if (!treesBuilt_) {
        trees_.resize(shownCanvases_.size());
        for (size_t i = 0; i < shownCanvases_.size(); ++i) trees_[i].Build(*shownCanvases_[i], kinds_);
        treesBuilt_ = true;
    }
    // The list points into trees_, so it is good only until a later call rebuilds them; callers
    // fetch it anew instead of keeping it. The stable sort leaves canvases of equal sortingOrder
    // in scene order.
    std::vector<const UiTree*> list;
    for (const UiTree& t : trees_) list.push_back(&t);
    // The order is a field and may change without the structure changing.
    std::stable_sort(list.begin(), list.end(),
                     [](const UiTree* a, const UiTree* b) { return a->canvas->sortingOrder < b->canvas->sortingOrder; });
    return list;
}

std::vector<Canvas*> UiSystem::Canvases() const {
    std::vector<Canvas*> list;
    for (const UiTree* t : Trees()) list.push_back(t->canvas);
    return list;
}

bool UiSystem::PanelShown() const {
    // Asks for the canvases only, never for the trees, so the question stays cheap in frames where
    // nothing is drawn or hit.
    FindCanvases();
    return panelShown_;
}

float UiSystem::ScaleOf(const Object& o) const {
    Canvas* c = UiLayout::CanvasOf(o);
    // An object on no canvas is measured as if on one of 1920x1080, so callers always have a scale
    // above zero to divide by.
    return UiLayout::Scale(c ? c->referenceResolution : glm::vec2(1920, 1080), ScreenSize());
}

glm::vec2 UiSystem::CanvasPoint(const Object& o, glm::vec2 screen) const {
    return UiLayout::ScreenToCanvas(screen, ScaleOf(o), ScreenSize());
}

int UiSystem::PadPointer(const std::string& button) {
    auto it = padPointers_.find(button);
    if (it != padPointers_.end()) return it->second;
    // Ids are dealt in order of first use and kept: the first name gets 1000, the second 1001.
    // Starting at 1000 sets them apart from pointers and scripts, which Press tells by the id
    // being lower, and they stay below UiFocus::kPointer for the first thousand names.
    int id = 1000 + static_cast<int>(padPointers_.size());
    padPointers_[button] = id;
    return id;
}

// ---- input ----

// Actions with a control in the bindings press it as a tap would: down when the action
// goes down, a completed tap once none of its inputs is held (in the same frame for a
// quick tap). Keys do not while an input field takes the typing.
void UiSystem::PressBoundControls() {
    if (input_->Capturing()) return;
    for (const auto& action : input_->Bindings().Actions()) {
        if (action.control.empty()) continue;
        bool down = false, held = false;
        for (const auto& k : action.keys) {
            if (focused_) break;
            down = down || input_->KeysDown().count(k) > 0;
            held = held || input_->KeyHeldNow(k);
        }
        for (const auto& b : action.pad) {
            down = down || input_->ButtonsDown().count(b) > 0;
            held = held || input_->ButtonHeldNow(b);
        }
        if (!down && padHeld_.empty()) continue;  // nothing to press, nothing to let go
        const std::string id = "action:" + action.name;
        // An action already holding its control is not pressed again when a second of its keys
        // goes down. The target is remembered by reference, so the release goes to the object that
        // was pressed even if the name now finds another.
        if (down && !padHeld_.count(id)) {
            ObjectRef target = engine_.FindByName(action.control);
            // A control under an open panel cannot be pressed through it.
            if (!target || !Reachable(*target)) continue;
            padHeld_[id] = target;
            Press(*target, PadPointer(id));
        }
        // Reached in the same frame as the press, so an input that went down and up between two
        // frames still gives a full tap. While one input of the action is held, the control stays
        // down.
        auto it = padHeld_.find(id);
        if (it == padHeld_.end() || held) continue;
        ObjectRef target = it->second;
        // The target was copied because erasing ends the iterator, and the entry goes before
        // Release so that handlers run with the action already let go.
        padHeld_.erase(it);
        if (target) Release(*target, PadPointer(id), true);
    }
}

// A pad plugged in or pulled out is said for a moment at the top of the screen, in the
// player's language (settings "input" / "notices").
void UiSystem::ShowPadNotices() {
    for (Input::Notice n : input_->Notices()) {
        if (n != Input::Notice::PadConnected && n != Input::Notice::PadDisconnected) continue;
        const char* key = n == Input::Notice::PadConnected ? "PadConnected" : "PadDisconnected";
        std::string text = n == Input::Notice::PadConnected ? "Gamepad connected" : "Gamepad disconnected";
        // The settings hold one array of texts per key, indexed by the player's language number:
        // Language 2 takes the third entry. A missing array, an index out of range or an entry
        // that is not a string leaves the English text in place.
        const Json& s = engine_.GetContent().Settings();
        if (s.contains("input") && s["input"].is_object() && s["input"].contains("notices")) {
            const Json& texts = s["input"]["notices"].value(key, Json());
            int language = engine_.GetPrefs().GetInt("Language");
            if (texts.is_array() && language >= 0 && language < static_cast<int>(texts.size()) &&
                texts[static_cast<size_t>(language)].is_string())
                text = texts[static_cast<size_t>(language)].get<std::string>();
        }
        if (n == Input::Notice::PadConnected && !input_->PadName().empty()) text += ": " + input_->PadName();
        notice_ = text;
        // Unscaled time, so the notice also ends while the game's own time is slowed or stopped.
        // With two notices in one frame the later replaces the earlier.
        noticeUntil_ = engine_.UnscaledTime() + kNoticeSeconds;
        engine_.Log("notice " + text);
    }
    if (!notice_.empty() && engine_.UnscaledTime() >= noticeUntil_) notice_.clear();
}

void UiSystem::PaintNotice(Painter& painter, glm::ivec2 size) {
    if (notice_.empty()) return;
    // The notice belongs to no canvas, so it is laid out in a 1920x1080 reference of its own.
    float scale = UiLayout::Scale({1920, 1080}, size);
    glm::mat3 toScreen = UiLayout::CanvasToScreen(scale, size);
    glm::vec2 canvas = glm::vec2(size) / scale;
    Painter::TextStyle style;
    style.fontSize = 44;
    style.color = {1, 1, 1, 1};
    style.wrap = false;
    // A text 300 units wide gets a box of 380, 40 to spare on either side; a long one stops 20
    // units short of each screen edge.
    float w = std::min(canvas.x - 40, painter.TextWidth(notice_, style, toScreen) + 80);
    // Below the bars and buttons along the top edge.
    glm::vec2 lo(canvas.x / 2 - w / 2, canvas.y - 290), hi(canvas.x / 2 + w / 2, canvas.y - 200);
    auto corner = [&](float x, float y) { return glm::vec2(toScreen * glm::vec3(x, y, 1)); };
    painter.FillQuad({corner(lo.x, lo.y), corner(hi.x, lo.y), corner(hi.x, hi.y), corner(lo.x, hi.y)},
                     {0.08f, 0.09f, 0.12f, 0.85f});
    painter.DrawText(notice_, style, toScreen, lo, hi);
}

// True from the frame a notice is set until ShowPadNotices clears its text, so the clearing there
// is what ends the busy state.
bool UiSystem::Busy() const { return !notice_.empty(); }

void UiSystem::BeginFrame(double realDeltaTime) {
    // A list or field that was hidden or switched off since the last frame is let go before any
    // input is handled, so no press or typed text reaches it.
    if (Dropdown* d = open_.Get(); d && !d->IsActive()) open_ = {};
    if (InputField* f = focused_.Get(); f && !f->IsActive()) Focus(nullptr);
    if (!input_) return;
    // Read before the pointers and edit keys are handled, since either may clear focused_ and the
    // focus navigation below still has to know.
    const bool wasEditing = focused_.Get() != nullptr;
    glm::vec2 size(ScreenSize());
    for (const auto& a : input_->PointerActions()) {
        // Pointer positions come as fractions of the output: 0.5 on a width of 1280 is pixel 640.
        glm::vec2 s = a.at * size;
        switch (a.kind) {
            case Input::PointerAction::Kind::Down: PointerDown(a.id, s); break;
            case Input::PointerAction::Kind::Move: PointerMove(a.id, s); break;
            case Input::PointerAction::Kind::Up: PointerUp(a.id, s); break;
            case Input::PointerAction::Kind::Wheel: Wheel(s, a.wheel); break;
        }
    }
    PressBoundControls();
    ShowPadNotices();
    if (InputField* f = focused_.Get()) {
        // Append and Backspace may run code that removes the field, so the weak reference is
        // tested before each further key.
        Ref<InputField> keep(f);
        if (!input_->TypedText().empty()) f->Append(input_->TypedText());
        for (const auto& k : input_->EditKeys()) {
            if (!keep) break;
            if (k == "Backspace") f->Backspace();
            else if (k == "Return" || k == "Escape") Focus(nullptr);
        }
    }
    nav_->Update(*input_, realDeltaTime, wasEditing);
    // Comes last, so that it reflects the field that has the focus after pointers, keys and
    // navigation have all had their turn.
    input_->SetTextInputWanted(focused_.Get() != nullptr);
}

std::optional<UiSystem::Hit> UiSystem::HitAt(glm::vec2 screen) const {
    // The walk follows the drawing order, so a later match overwrites an earlier one and the
    // top-most control wins. A point inside one control and only within the margin of another goes
    // to the first, whichever is drawn later; near counts only when exact stays empty.
    std::optional<Hit> exact, near;
    glm::ivec2 size = ScreenSize();
    for (const UiTree* tree : Trees()) {
        float scale = UiLayout::Scale(tree->canvas->referenceResolution, size);
        glm::vec2 p = UiLayout::ScreenToCanvas(screen, scale, size);
        std::vector<std::pair<glm::vec2, glm::vec2>> clips;
        std::vector<const Object*> clipOwners;
        auto enter = [&](const UiNode& n, const UiPlacement& pl) {
            Object& o = *n.object;
            // An open panel takes what lands on it from everything drawn before it.
            if (Live(n.panel) && pl.Contains(p, 0)) {
                exact.reset();
                near.reset();
            }
            // Only the innermost clip is tested, which is enough because each one is already cut
            // to those around it. Clips are in canvas units and begin afresh with each tree.
            bool inClip = clips.empty() || (p.x >= clips.back().first.x && p.y >= clips.back().first.y &&
                                            p.x <= clips.back().second.x && p.y <= clips.back().second.y);
            // A control takes a touch that lands on it even while it is switched off (a button
            // recharging after use): the touch stops there and does nothing, as on a greyed button,
            // rather than reaching whatever is drawn behind it. Press and release check
            // `interactable` themselves.
            if (inClip && std::any_of(n.controls.begin(), n.controls.end(), [](Component* c) { return c->IsActive(); })) {
                if (pl.Contains(p, 0)) exact = Hit{&o, pl, p};
                else if (pl.Contains(p, kHitMargin)) near = Hit{&o, pl, p};
            }
            // Pushed after the list object itself was tested, so its window limits what lies below
            // it and not the list's own hit area.
            if (Live(n.list)) {
                auto c = pl.Corners();
                // A turned list is clipped by the upright box around its corners, the same shape
                // ScreenBox gives the painter.
                glm::vec2 lo = glm::min(glm::min(c[0], c[1]), glm::min(c[2], c[3]));
                glm::vec2 hi = glm::max(glm::max(c[0], c[1]), glm::max(c[2], c[3]));
                if (!clips.empty()) {
                    lo = glm::max(lo, clips.back().first);
                    hi = glm::min(hi, clips.back().second);
                }
                clips.push_back({lo, hi});
                clipOwners.push_back(&o);
            }
            // Children are visited even when the point misses their parent, as they may reach
            // beyond its rect.
            return true;
        };
        auto leave = [&](const UiNode& n) {
            // Leaving any node comes through here, but only the one that pushed the last clip may
            // pop it.
            if (!clipOwners.empty() && clipOwners.back() == n.object) {
                clipOwners.pop_back();
                clips.pop_back();
            }
        };
        tree->Walk(UiLayout::Root(*tree->canvas, size), enter, leave);
    }
    return exact ? exact : near;
}

Object* UiSystem::ControlAt(glm::vec2 screen) const {
    auto hit = HitAt(screen);
    return hit ? hit->control : nullptr;
}

std::optional<glm::vec2> UiSystem::ScreenCentre(const Object& o) const {
    auto p = UiLayout::Place(o, ScreenSize());
    if (!p) return std::nullopt;
    float scale = ScaleOf(o);
    // Two steps: the object's own map to canvas units, then the canvas's scale with the flip from
    // y up to y down.
    return glm::vec2(UiLayout::CanvasToScreen(scale, ScreenSize()) * glm::vec3(p->ToCanvas(p->Centre()), 1));
}

float UiSystem::FittedSize(Painter& painter, const Label& l, const glm::mat3& m, const UiPlacement& p) {
    // Screen pixels per local unit along the widget's y axis. It is near zero for a widget scaled
    // to nothing, where a search for a fitting size has no meaning and the plain fontSize is
    // returned.
    float unit = glm::length(glm::vec2(m[1]));
    if (unit < 1e-4f || l.text.empty()) return l.fontSize;
    glm::vec2 box = p.max - p.min;
    // The key holds every label and box value passed to BestFit, so a changed text, box or screen
    // scale finds no old answer. A label widened from 200 to 300 units simply gets a second entry.
    FitKey key{l.text, box.x, box.y, unit, l.fontSize, l.minFontSize, l.bold, l.wrap};
    if (auto it = fitted_.find(key); it != fitted_.end()) return it->second;
    if (fitted_.size() > 4096) fitted_.clear();  // texts that changed long ago
    float size = TextLayout::BestFit(painter.Fonts(), l.text, l.bold, l.wrap, l.fontSize, l.minFontSize, box, unit);
    fitted_[key] = size;
    return size;
}

bool UiSystem::Reachable(const Object& control) const {
    auto at = ScreenCentre(control);
    if (!at) return false;
    glm::vec2 size(ScreenSize());
    if (at->x < 0 || at->y < 0 || at->x > size.x || at->y > size.y) return false;
    // The hit at the centre must be this very object: another control drawn over the centre, even
    // its own child, makes it unreachable.
    return ControlAt(*at) == &control;
}

int UiSystem::PopupEntryAt(glm::vec2 screen) const {
    Dropdown* d = open_.Get();
    if (!d) return -1;
    auto p = UiLayout::Place(d->GetObject(), ScreenSize());
    if (!p) return -1;
    glm::vec2 local = p->ToLocal(CanvasPoint(d->GetObject(), screen));
    // The same rows PaintPopup draws, so what is seen is what is picked. A point on the edge
    // shared by two rows goes to the lower index, as the first match returns.
    auto rows = PopupRows(*p, d->options.Length());
    for (size_t i = 0; i < rows.size(); ++i)
        if (local.x >= rows[i].first.x && local.x <= rows[i].second.x && local.y >= rows[i].first.y &&
            local.y <= rows[i].second.y)
            return static_cast<int>(i);
    return -1;
}

void UiSystem::PointerDown(int id, glm::vec2 screen) {
    nav_->PointerUsed();
    if (grabs_.count(id)) PointerUp(id, screen);  // a lost release
    if (open_.Get()) {
        // While a list is open a press either picks from it or closes it.
        Grab g;
        // This grab has no control: the press goes no further than the list, and PointerUp uses
        // only the entry remembered here.
        g.popup = true;
        g.popupEntry = PopupEntryAt(screen);
        grabs_[id] = g;
        return;
    }
    auto hit = HitAt(screen);
    // A press anywhere but on the field being edited ends the editing, including one that hits
    // nothing; a press on the same field keeps it.
    if (InputField* f = focused_.Get(); f && (!hit || hit->control != &f->GetObject())) Focus(nullptr);
    if (!hit) return;
    Grab g;
    g.control = ObjectRef(hit->control);
    g.start = g.last = screen;
    // The nearest live list at or above the control may take the press over once it is dragged.
    for (Object* o = hit->control; o; o = o->Parent())
        if (Live(o->GetComponent<ScrollList>())) {
            g.list = ObjectRef(o);
            break;
        }
    // A press on the bare list scrolls from the first move, as there is no click that a drag
    // threshold would have to protect.
    g.scrolling = g.list.Get() == hit->control;
    grabs_[id] = g;
    DoPress(*hit->control, id, hit->canvasPoint, hit->placement);
}

void UiSystem::PointerMove(int id, glm::vec2 screen) {
    auto it = grabs_.find(id);
    if (it == grabs_.end()) return;
    Grab& g = it->second;
    // Tracked before anything can return, so a later scroll step never includes movement that was
    // already seen.
    glm::vec2 delta = screen - g.last;
    g.last = screen;
    Object* c = g.control.Get();
    if (!c) return;
    float scale = ScaleOf(*c);
    // A stick held by this pointer takes the whole movement; it never turns into a scroll, even
    // inside a list.
    if (auto* j = c->GetComponent<Joystick>(); Live(j) && j->Holder() == id) {
        if (auto p = UiLayout::Place(*c, ScreenSize())) j->Drag(id, Deflection(*j, *p, CanvasPoint(*c, screen)));
        return;
    }
    // The threshold is in reference units: at a scale of 0.5, a drag of 10 pixels counts as 20
    // units, so it feels alike on small and large outputs.
    if (!g.scrolling && g.list && glm::length(screen - g.start) / scale > kDragThreshold) {
        // The press becomes a scroll: the control lets go without a click.
        g.scrolling = true;
        // The whole way since the press counts, so the list catches up with the finger instead of
        // losing the threshold distance.
        delta = screen - g.start;
        ObjectRef keep = g.control;
        DoRelease(*c, id, CanvasPoint(*c, screen), false);
        if (!keep) return;
    }
    // Screen y runs down while the list's vertical scroll grows as its content is dragged up: 30
    // pixels up at a scale of 0.5 is delta.y = -30 and scrolls by 60. A direction the list does
    // not allow gets 0.
    if (g.scrolling && g.list)
        if (auto* l = g.list->GetComponent<ScrollList>(); Live(l))
            l->ScrollBy(glm::vec2(l->horizontal ? delta.x / scale : 0, l->vertical ? -delta.y / scale : 0));
}

void UiSystem::PointerUp(int id, glm::vec2 screen) {
    auto it = grabs_.find(id);
    if (it == grabs_.end()) return;
    // Copied and erased before any handler runs, so code that presses again with the same id does
    // not meet the old grab.
    Grab g = it->second;
    grabs_.erase(it);
    if (g.popup) {
        Dropdown* d = open_.Get();
        int entry = PopupEntryAt(screen);
        // The list closes whatever was hit. An entry is chosen only when press and release fall on
        // the same one: down on 2 and up on 3 just closes it, and so does a press outside, where
        // both are -1.
        open_ = {};
        if (d && entry >= 0 && entry == g.popupEntry)
            engine_.Guard("Dropdown.Select on " + d->GetObject().Name(), [&] { d->Select(entry); });
        return;
    }
    Object* c = g.control.Get();
    if (!c) return;
    if (g.scrolling && c != g.list.Get()) return;  // it let go when the list took over
    glm::vec2 at = CanvasPoint(*c, screen);
    auto p = UiLayout::Place(*c, ScreenSize());
    // The margin gives a finger that slid slightly off the edge its click all the same. A list
    // pressed directly gets its release here too, but never a completed one, since it was
    // scrolling from the start.
    bool completed = !g.scrolling && p && p->Contains(at, kHitMargin);
    DoRelease(*c, id, at, completed);
}

void UiSystem::Wheel(glm::vec2 screen, glm::vec2 notches) {
    nav_->PointerUsed();
    auto hit = HitAt(screen);
    if (!hit) return;
    for (Object* o = hit->control; o; o = o->Parent())
        if (auto* l = o->GetComponent<ScrollList>(); Live(l)) {
            // The nearest live list takes the wheel alone, even at its end. A list that scrolls
            // only sideways follows an ordinary wheel as well: with a step of 40, a notch of y =
            // -1 gives x = -40, the same direction as a drag to the left.
            float step = l->wheelStep;
            if (l->vertical) l->ScrollBy({l->horizontal ? -notches.x * step : 0, -notches.y * step});
            else l->ScrollBy({(-notches.x + notches.y) * step, 0});
            return;
        }
}

void UiSystem::Press(Object& control, int pointerId) {
    if (pointerId < 1000) nav_->PointerUsed();  // the script's mouse, not a key or a pad
    auto p = UiLayout::Place(control, ScreenSize());
    // A control on no canvas gets an empty rect and the identity map, so its press lands at (0,
    // 0).
    UiPlacement placement = p ? *p : UiPlacement{};
    // The grab names no list, so moves of this pointer cannot turn the press into a scroll.
    Grab g;
    g.control = ObjectRef(&control);
    grabs_[pointerId] = g;
    DoPress(control, pointerId, placement.ToCanvas(placement.Centre()), placement);
}

void UiSystem::Release(Object& control, int pointerId, bool completed) {
    // Whether the release completes a click is the caller's word; unlike PointerUp, no position is
    // compared with the rect.
    grabs_.erase(pointerId);
    auto p = UiLayout::Place(control, ScreenSize());
    DoRelease(control, pointerId, p ? p->ToCanvas(p->Centre()) : glm::vec2(0.0f), completed);
}

void UiSystem::DoPress(Object& o, int id, glm::vec2 at, const UiPlacement& placement) {
    // The button's down action and the object's handlers may each destroy it, so the reference is
    // tested before every use of the object that follows them. The handlers are told of the press
    // even when the button is not interactable.
    ObjectRef keep(&o);
    PointerEvent ev{id, at};
    if (auto* b = o.GetComponent<Button>(); Live(b) && b->interactable) b->RunDown();
    if (!keep) return;
    engine_.SendPointer(o, true, ev);
    if (!keep) return;
    if (auto* j = o.GetComponent<Joystick>(); Live(j)) j->Grab(id, Deflection(*j, placement, at));
}

void UiSystem::DoRelease(Object& o, int id, glm::vec2 at, bool completed) {
    ObjectRef keep(&o);
    PointerEvent ev{id, at};
    engine_.SendPointer(o, false, ev);
    // The control's own reaction comes after every handler of the object has run.
    if (!keep) return;
    // A button switched off while it was held still gets its release, but as an uncompleted one,
    // so it does not stay pressed and does not click.
    if (auto* b = o.GetComponent<Button>(); Live(b) && (b->interactable || b->Pressed()))
        b->RunUp(completed && b->interactable);
    if (!keep) return;
    if (auto* t = o.GetComponent<Toggle>(); Live(t) && t->interactable && completed)
        engine_.Guard("Toggle on " + o.Name(), [&] { t->Invert(); });
    if (!keep) return;
    // A second tap on the drop-down whose list is open closes it, and one without options never
    // opens. Only the reference is set here; choosing an entry takes a new press.
    if (auto* d = o.GetComponent<Dropdown>(); Live(d) && d->interactable && completed)
        open_ = open_.Get() == d || d->options.Empty() ? Ref<Dropdown>() : Ref<Dropdown>(d);
    if (auto* f = o.GetComponent<InputField>(); Live(f) && f->interactable && completed) Focus(f);
    // The stick need not be live: one that was switched off while held must still let go of its
    // pointer.
    if (auto* j = o.GetComponent<Joystick>(); j) j->Let(id);
}

void UiSystem::Focus(InputField* field) {
    InputField* old = focused_.Get();
    if (old == field) return;
    // Set before the old field is told, so code that runs when its editing ends already sees the
    // new focus. Asking for the field that has it returns above and runs nothing.
    focused_ = field ? Ref<InputField>(field) : Ref<InputField>();
    if (old) engine_.Guard("InputField on " + old->GetObject().Name(), [&] { old->SetFocused(false); });
    if (field) field->SetFocused(true);
    if (input_) input_->SetTextInputWanted(field != nullptr);
}

// ---- drawing ----

void UiSystem::PaintImage(Painter& painter, Image& img, const Button* b, const glm::mat3& m, const UiPlacement& p) {
    Color color = img.color;
    if (b && b->Pressed()) color = Times(color, b->pressedColor);
    if (color.a <= 0) return;
    const SpriteRecipe* r = img.sprite.Empty() ? nullptr : painter.Sprites().Find(img.sprite.name);
    // No sprite at all means a plain coloured rect, but a sprite whose name is not found draws
    // nothing.
    if (!img.sprite.Empty() && !r) return;
    glm::vec2 lo = p.min, hi = p.max;
    if (r && img.preserveAspect) {
        glm::vec2 size = hi - lo;
        // Shrinks the rect to the picture's shape and centres it: a square picture in a 200x100
        // box has 200 / 100 > 1, so it becomes 100x100 with 50 units free on either side.
        float aspect = static_cast<float>(r->size.x) / static_cast<float>(r->size.y);
        glm::vec2 fit = size.x / size.y > aspect ? glm::vec2(size.y * aspect, size.y) : glm::vec2(size.x, size.x / aspect);
        lo = (lo + hi - fit) * 0.5f;
        hi = lo + fit;
    }
    float fill = std::clamp(img.fill, 0.0f, 1.0f);
    if (fill <= 0 || hi.x <= lo.x || hi.y <= lo.y) return;
    std::vector<Painter::Vertex> verts;
    std::vector<int> idx;
    // Upright images sit on whole pixels, so slices and neighbours meet without seams.
    bool upright = std::abs(m[0].y) < 1e-4f && std::abs(m[1].x) < 1e-4f;
    // Only an upright image is rounded; in a turned one, rounding each corner by itself would bend
    // the edges.
    auto screen = [&](glm::vec2 local) {
        glm::vec2 s(m * glm::vec3(local, 1));
        return upright ? glm::round(s) : s;
    };
    if (img.fillMethod == "radial" && fill < 1) {
        // A fan from the centre, clockwise from the top, in unit-square terms.
        float end = fill * 2 * kPi;
        std::vector<glm::vec2> rim = {{0.5f, 1}};
        // Each corner with its clockwise angle from the top. At a fill of 0.25 the end angle is a
        // quarter turn, so only (1, 1) is passed and the rim is (0.5, 1), (1, 1) and the end point
        // (1, 0.5).
        const std::pair<float, glm::vec2> corners[] = {
            {kPi / 4, {1, 1}}, {3 * kPi / 4, {1, 0}}, {5 * kPi / 4, {0, 0}}, {7 * kPi / 4, {0, 1}}};
        for (auto& [angle, c] : corners)
            if (angle < end) rim.push_back(c);
        glm::vec2 d(std::sin(end), std::cos(end));
        // Dividing by the larger component stretches the direction until it meets the edge of the
        // unit square, which half of its length from the centre then reaches.
        rim.push_back(glm::vec2(0.5f) + d * (0.5f / std::max(std::abs(d.x), std::abs(d.y))));
        auto vertex = [&](glm::vec2 u) {
            verts.push_back({screen(lo + u * (hi - lo)), {u.x, 1 - u.y}});
            return static_cast<int>(verts.size()) - 1;
        };
        int centre = vertex({0.5f, 0.5f});
        int prev = vertex(rim[0]);
        for (size_t i = 1; i < rim.size(); ++i) {
            int next = vertex(rim[i]);
            idx.insert(idx.end(), {centre, prev, next});
            prev = next;
        }
    } else {
        // Columns and rows of the picture (three of each when it has slice borders).
        std::vector<float> xs = {lo.x, hi.x}, ys = {lo.y, hi.y}, us = {0, 1}, vs = {1, 0};
        if (r && r->Sliced()) {
            // At 200 pixels per unit the factor is 0.5, so a border of 40 picture pixels is 20
            // units wide on the canvas.
            float unit = 100.0f / r->pixelsPerUnit;  // slice pixels to reference pixels
            glm::vec4 b = r->slice * unit;           // left, top, right, bottom
            // Borders too wide for the rect shrink together: 30 + 30 in a width of 40 gives a
            // factor of 0.667, so each becomes 20 and nothing is left for the middle column.
            // Without it the columns would overlap.
            float sx = std::min(1.0f, (hi.x - lo.x) / std::max(1e-3f, b.x + b.z));
            float sy = std::min(1.0f, (hi.y - lo.y) / std::max(1e-3f, b.y + b.w));
            glm::vec2 px(r->size);
            xs = {lo.x, lo.x + b.x * sx, hi.x - b.z * sx, hi.x};
            // Rows go from the bottom up, so the bottom border comes first and the picture's v,
            // which runs downwards, starts at 1.
            ys = {lo.y, lo.y + b.w * sy, hi.y - b.y * sy, hi.y};
            us = {0, r->slice.x / px.x, 1 - r->slice.z / px.x, 1};
            vs = {1, 1 - r->slice.w / px.y, r->slice.y / px.y, 0};
        }
        // Vertical fill cuts from the bottom up, other methods that get here from the left. A full
        // image has its cut at the far edge and loses nothing.
        float cutX = img.fillMethod == "vertical" ? hi.x : lo.x + fill * (hi.x - lo.x);
        float cutY = img.fillMethod == "vertical" ? lo.y + fill * (hi.y - lo.y) : hi.y;
        for (size_t i = 0; i + 1 < xs.size(); ++i)
            for (size_t j = 0; j + 1 < ys.size(); ++j) {
                float x0 = xs[i], x1 = xs[i + 1], y0 = ys[j], y1 = ys[j + 1];
                float u0 = us[i], u1 = us[i + 1], vb = vs[j], vt = vs[j + 1];
                if (x1 <= x0 || y1 <= y0 || x0 >= cutX || y0 >= cutY) continue;
                // The texture is cut with the rect, not squeezed into it: a cell from 0 to 100
                // with the cut at 25 ends at a quarter of its u range.
                if (x1 > cutX) {
                    u1 = u0 + (u1 - u0) * (cutX - x0) / (x1 - x0);
                    x1 = cutX;
                }
                if (y1 > cutY) {
                    vt = vb + (vt - vb) * (cutY - y0) / (y1 - y0);
                    y1 = cutY;
                }
                int base = static_cast<int>(verts.size());
                // Strip order, as Painter draws quads (fast on the software renderer).
                verts.push_back({screen({x0, y0}), {u0, vb}});
                verts.push_back({screen({x1, y0}), {u1, vb}});
                verts.push_back({screen({x0, y1}), {u0, vt}});
                verts.push_back({screen({x1, y1}), {u1, vt}});
                idx.insert(idx.end(), {base, base + 1, base + 2, base + 1, base + 2, base + 3});
            }
    }
    painter.DrawMesh(r ? img.sprite.name : std::string(), verts, idx, color);
}

void UiSystem::PaintField(Painter& painter, InputField& f, const glm::mat3& m, const UiPlacement& p) {
    glm::vec2 lo(p.min.x + f.padding, p.min.y), hi(p.max.x - f.padding, p.max.y);
    // Padding that uses up the whole width leaves no room for text, and the caret goes with it.
    if (hi.x <= lo.x) return;
    Painter::TextStyle style;
    style.fontSize = f.fontSize;
    style.color = f.color;
    style.align = Painter::Align::Start;
    style.wrap = false;
    float width = f.text.empty() ? 0 : painter.TextWidth(f.text, style, m);
    bool overflow = width > hi.x - lo.x;
    auto [a, b] = ScreenBox(m, lo, hi);
    painter.PushClip(a, b);
    if (!f.text.empty()) {
        // Too long a text shows its end, where the typing happens.
        style.align = overflow ? Painter::Align::End : Painter::Align::Start;
        painter.DrawText(f.text, style, m, lo, hi);
    }
    painter.PopClip();
    if (f.Focused()) {
        // The caret blinks: shown for 0.6 s of every second.
        double phase = std::fmod(engine_.UnscaledTime(), 1.0);
        // A screen at rest is drawn again just when the caret changes: at phase 0.25 in 0.35 s to
        // hide it, at 0.7 in 0.3 s to show it.
        engine_.WakeIn(phase < 0.6 ? 0.6 - phase : 1.0 - phase);
    }
    if (f.Focused() && std::fmod(engine_.UnscaledTime(), 1.0) < 0.6) {
        // Just after the text, or at the right edge when the text overflows and shows its end. It
        // is drawn after PopClip because it may stand up to 6 units beyond the text area.
        float x = std::min(lo.x + width, hi.x) + 2;
        float mid = (lo.y + hi.y) * 0.5f, half = f.fontSize * 0.6f;
        auto s = [&](glm::vec2 v) { return glm::vec2(m * glm::vec3(v, 1)); };
        painter.FillQuad({s({x, mid - half}), s({x + 4, mid - half}), s({x + 4, mid + half}), s({x, mid + half})}, f.color);
    }
}

void UiSystem::PaintPopup(Painter& painter, glm::ivec2 size) {
    Dropdown* d = open_.Get();
    if (!d || d->options.Empty()) return;
    auto p = UiLayout::Place(d->GetObject(), size);
    if (!p) return;
    glm::mat3 m = UiLayout::CanvasToScreen(ScaleOf(d->GetObject()), size) * p->toCanvas;
    auto s = [&](glm::vec2 v) { return glm::vec2(m * glm::vec3(v, 1)); };
    auto quad = [&](glm::vec2 lo, glm::vec2 hi) {
        return Painter::Quad{s(lo), s({hi.x, lo.y}), s(hi), s({lo.x, hi.y})};
    };
    auto rows = PopupRows(*p, d->options.Length());
    // There is at least one row, as an empty option list returned above. The box around all rows
    // serves rows below and above the control alike.
    glm::vec2 lo = rows.front().first, hi = rows.front().second;
    for (auto& r : rows) {
        lo = glm::min(lo, r.first);
        hi = glm::max(hi, r.second);
    }
    Color edge{d->textColor.r, d->textColor.g, d->textColor.b, 0.35f};
    // The edge is a larger quad behind the list, 3 units wider on every side, of which only the
    // rim stays in sight where popupColor is opaque.
    painter.FillQuad(quad(lo - 3.0f, hi + 3.0f), edge);
    painter.FillQuad(quad(lo, hi), d->popupColor);
    Painter::TextStyle style;
    style.fontSize = d->fontSize;
    style.color = d->textColor;
    style.align = Painter::Align::Start;
    style.wrap = false;
    int focused = nav_->PopupEntry();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (static_cast<int>(i) == d->value) painter.FillQuad(quad(rows[i].first, rows[i].second), d->highlightColor);
        if (static_cast<int>(i) == focused) {
            // The keyboard's entry: a bar at its left edge.
            painter.FillQuad(quad(rows[i].first, {rows[i].first.x + 10, rows[i].second.y}), d->textColor);
        }
        glm::vec2 pad(24, 0);
        painter.DrawText(d->options[static_cast<long long>(i)], style, m, rows[i].first + pad, rows[i].second - pad);
    }
}

void UiSystem::Paint(Painter& painter, glm::ivec2 size, const WorldPainter& world) {
    drawnInside_.clear();
    // A hidden view's target is not drawn in the world either (it would stand behind the
    // screens, out of sight, and keep a still screen from resting).
    if (viewsVersion_ != engine_.StructureVersion()) {
        viewsVersion_ = engine_.StructureVersion();
        views_.clear();
        engine_.ForEachObject([&](Object& o) {
            for (auto& c : o.Components())
                if (auto* w = dynamic_cast<WorldView*>(c.get())) views_.emplace_back(w);
        });
    }
    // Collected anew for every picture, since a view's target may be set or cleared without the
    // structure changing; only the list of views is kept.
    for (const Ref<WorldView>& v : views_)
        if (WorldView* w = v.Get(); w && w->target) drawnInside_.push_back(w->target);
    const bool touchShown = !input_ || input_->TouchControlsShown();
    for (const UiTree* tree : Trees()) {
        glm::mat3 toScreen = UiLayout::CanvasToScreen(UiLayout::Scale(tree->canvas->referenceResolution, size), size);
        std::vector<const Object*> clipOwners;
        auto enter = [&](const UiNode& n, const UiPlacement& p) {
            // A touch control is left out with its whole subtree while touch controls are hidden.
            if (!touchShown && Live(n.touch)) return false;
            glm::mat3 m = toScreen * p.toCanvas;
            // Components draw in the order the node lists them, so a label after an image lies on
            // top of it.
            for (auto& [kind, comp] : n.drawn) {
                if (!comp->Enabled()) continue;
                switch (kind) {
                    case UiNode::Drawn::Image: PaintImage(painter, *static_cast<Image*>(comp), n.button, m, p); break;
                    case UiNode::Drawn::Label: {
                        auto* l = static_cast<Label*>(comp);
                        Painter::TextStyle style;
                        style.fontSize = l->bestFit ? FittedSize(painter, *l, m, p) : l->fontSize;
                        style.bold = l->bold;
                        style.color = l->color;
                        style.outlineWidth = l->outlineWidth;
                        style.outlineColor = l->outlineColor;
                        style.align = AlignOf(l->alignment, false);
                        style.valign = AlignOf(l->verticalAlignment, true);
                        style.wrap = l->wrap;
                        painter.DrawText(l->text, style, m, p.min, p.max);
                        break;
                    }
                    case UiNode::Drawn::Field: PaintField(painter, *static_cast<InputField*>(comp), m, p); break;
                    case UiNode::Drawn::View:
                        // The target is drawn at this point of the walk, so widgets visited before
                        // it lie behind it and later ones in front.
                        if (auto* w = static_cast<WorldView*>(comp); w->target) world(*w->target);
                        break;
                }
            }
            // Clipping starts after the list's own components are drawn, so only its children are
            // cut at its window.
            if (ScrollList* l = n.list; l && l->Enabled()) {
                auto [a, b] = ScreenBox(m, p.min, p.max);
                painter.PushClip(a, b);
                clipOwners.push_back(n.object);
            }
            return true;
        };
        auto leave = [&](const UiNode& n) {
            // Pops only for the node that pushed, which keeps PushClip and PopClip paired however
            // deep the lists nest.
            if (!clipOwners.empty() && clipOwners.back() == n.object) {
                clipOwners.pop_back();
                painter.PopClip();
            }
        };
        tree->Walk(UiLayout::Root(*tree->canvas, size), enter, leave);
    }
    // These come after the canvases so that none can cover them or clip them: first the focus,
    // then the open list over it, and the notice on top.
    nav_->Paint(painter, size);
    PaintPopup(painter, size);
    PaintNotice(painter, size);
}

}  // namespace platform
