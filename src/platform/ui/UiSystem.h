#pragma once
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Handle.h"
#include "platform/engine/System.h"
#include "platform/render/Overlay.h"
#include "platform/ui/UiPlacement.h"
#include "platform/ui/UiTree.h"
#include "platform/ui/UiTriggers.h"

namespace platform {

class Button;
class Canvas;
class Dropdown;
class WorldView;
class Engine;
class Input;
class InputField;
class Joystick;
class Label;
class Image;
class Painter;
class Renderer;
class UiFocus;

// The canvases' behaviour and drawing: routes every pointer (the mouse and each
// finger) to the topmost shown control under it (an open Panel takes the presses that
// land on it), presses the controls that bound actions name (content/settings.json,
// "input"), moves the keyboard and gamepad focus, gives typed text to the input field
// being edited, and paints the canvases over the world (the focus frame, then an open
// drop-down's list, on top of everything).
class UiSystem : public System, public Overlay {
public:
    static constexpr float kHitMargin = 12;      // reference pixels around a control that still hit it
    static constexpr float kDragThreshold = 24;  // reference pixels before a press in a list scrolls it

    // Provides itself to the engine and joins its systems (after the input, which must
    // already be one). input and renderer may be null; the output size is then 1280x720.
    UiSystem(Engine& engine, Input* input, Renderer* renderer);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    void BeginFrame(double realDeltaTime) override;
    void Paint(Painter& painter, glm::ivec2 screenSize, const WorldPainter& world) override;
    const std::vector<ObjectRef>& DrawnInside() const override { return drawnInside_; }
    bool Busy() const override;
    // What the pad notice says now ("" when none shows).
    const std::string& Notice() const { return notice_; }
    static constexpr double kNoticeSeconds = 2.5;

    glm::ivec2 ScreenSize() const;

    // One pointer's actions, in output pixels (y down).
    void PointerDown(int id, glm::vec2 screen);
    void PointerMove(int id, glm::vec2 screen);
    void PointerUp(int id, glm::vec2 screen);
    void Wheel(glm::vec2 screen, glm::vec2 notches);

    // The topmost shown control under an output point (a generous margin around
    // controls counts when no control is hit exactly), or nullptr.
    Object* ControlAt(glm::vec2 screen) const;
    // Where an object's rect centre is on the output; nullopt when it is on no canvas.
    std::optional<glm::vec2> ScreenCentre(const Object& o) const;
    // Whether a press at the control's centre would reach it: nothing covers it there
    // (an open panel over it takes the press), and it is on screen.
    bool Reachable(const Object& control) const;
    // The keyboard and gamepad focus.
    UiFocus& Navigation() { return *nav_; }
    // Shown canvases in drawing order, each with its shown objects; found again only
    // when the scene's structure changed.
    std::vector<const UiTree*> Trees() const;
    std::vector<Canvas*> Canvases() const;
    // Whether any shown canvas holds a shown panel (without one nothing takes the focus).
    bool PanelShown() const;
    // Canvases from waking to removal.
    void Join(Canvas& canvas);
    void Leave(Canvas& canvas);

    // A control pressed or released as a pointer at its centre would (runner, gamepad).
    // completed: the release ends a tap (runs onClick, flips a Toggle, opens a Dropdown).
    void Press(Object& control, int pointerId);
    void Release(Object& control, int pointerId, bool completed);

    Dropdown* OpenDropdown() const;
    void CloseDropdown();
    InputField* Focused() const;
    void Focus(InputField* field);  // nullptr ends the editing
    // The open drop-down's entry under an output point; -1 for none.
    int PopupEntryAt(glm::vec2 screen) const;

private:
    void FindCanvases() const;
    std::vector<Ref<Canvas>> known_;         // every woken canvas of the scene
    mutable std::vector<Canvas*> shownCanvases_;  // the shown ones, in scene order
    mutable std::vector<UiTree> trees_;      // theirs, once asked for
    mutable bool treesBuilt_ = false;
    mutable UiTree::KindCache kinds_;
    mutable bool panelShown_ = false;
    uint64_t joins_ = 1;  // bumped when a canvas joins or leaves
    // The structure version and joins the lists were found for.
    mutable uint64_t foundStructure_ = 0, foundJoins_ = 0;
    std::vector<ObjectRef> drawnInside_;  // targets of the scene's WorldViews, as of the last Paint
    std::vector<Ref<WorldView>> views_;   // every WorldView of the scene
    uint64_t viewsVersion_ = 0;
    struct Grab {
        ObjectRef control;
        glm::vec2 start{0.0f}, last{0.0f};
        ObjectRef list;        // the scroll list that may take the drag over
        bool scrolling = false;
        bool popup = false;    // a press while a drop-down list was open
        int popupEntry = -1;
    };
    struct Hit {
        Object* control = nullptr;
        UiPlacement placement;
        glm::vec2 canvasPoint{0.0f};
    };
    std::optional<Hit> HitAt(glm::vec2 screen) const;
    void DoPress(Object& o, int id, glm::vec2 canvasAt, const UiPlacement& placement);
    void DoRelease(Object& o, int id, glm::vec2 canvasAt, bool completed);
    float ScaleOf(const Object& o) const;
    glm::vec2 CanvasPoint(const Object& o, glm::vec2 screen) const;
    void PaintImage(Painter& painter, Image& image, const Button* button, const glm::mat3& m, const UiPlacement& p);
    void PaintField(Painter& painter, InputField& field, const glm::mat3& m, const UiPlacement& p);
    void PaintPopup(Painter& painter, glm::ivec2 size);
    int PadPointer(const std::string& button);
    // A best-fit label's font size for its rect at this output scale.
    float FittedSize(Painter& painter, const Label& label, const glm::mat3& m, const UiPlacement& p);
    using FitKey = std::tuple<std::string, float, float, float, float, float, bool, bool>;
    std::map<FitKey, float> fitted_;
    void PressBoundControls();
    void ShowPadNotices();
    void PaintNotice(Painter& painter, glm::ivec2 size);

    Engine& engine_;
    Input* input_;
    Renderer* renderer_;
    std::map<int, Grab> grabs_;
    Ref<Dropdown> open_;
    Ref<InputField> focused_;
    std::map<std::string, ObjectRef> padHeld_;
    std::map<std::string, int> padPointers_;
    std::string notice_;
    double noticeUntil_ = 0;
    UiTriggers triggers_{engine_, *this};  // overlaps of widgets' outlines, after each fixed step
    std::unique_ptr<UiFocus> nav_;
};

}  // namespace platform
