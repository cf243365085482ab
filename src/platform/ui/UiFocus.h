#pragma once
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/Handle.h"
#include "platform/ui/FocusNavigator.h"

namespace platform {

class Engine;
class Input;
class Object;
class Painter;
class Panel;
class UiSystem;

// Keyboard and gamepad focus. The top-most shown Panel is the scope: the menu actions
// Up, Down, Left and Right (arrows, d-pad, left stick) move the focus to the nearest
// selectable control in that direction, Submit (Return, the pad's A) presses and
// releases it as a pointer would, Back (Escape, the pad's B) runs the panel's back
// action. The focus shows only once
// a key or a pad is used, and hides at the next pointer use.
class UiFocus {
public:
    static constexpr int kPointer = 2000;  // the pointer id of presses made by the focus

    UiFocus(Engine& engine, UiSystem& ui);

    // Once a frame, after the pointers; `wasEditing`: a text field had the keyboard
    // when the frame began (its Return and Escape end the editing and nothing else).
    void Update(Input& input, double realDeltaTime, bool wasEditing);
    void PointerUsed() { shown_ = false; }

    // The focused control while the focus shows; nullptr otherwise.
    Object* Current() const;
    // The entry of the open drop-down list that has the focus; -1 for none.
    int PopupEntry() const { return shown_ ? popupEntry_ : -1; }
    // The top-most shown panel, nullptr when none is shown.
    Panel* Scope() const;

    void Paint(Painter& painter, glm::ivec2 size) const;

private:
    struct Candidate {
        Object* control = nullptr;
        FocusNavigator::Box box;
        const Object* list = nullptr;  // the scroll list it moves with
        bool inView = true;            // on screen and inside its list's window
    };
    struct Layout {
        Panel* scope = nullptr;
        std::vector<Candidate> candidates;  // of the scope, in drawing order
    };
    Layout Collect() const;
    bool Direction(Input& input, const char* key, double dt);
    void Choose(const Layout& layout);
    void Move(const Layout& layout, glm::vec2 dir);
    void ScrollIntoView(Object& control);
    void Activate(Object& control);
    bool Valid(const Layout& layout, const Object* o) const;

    Engine& engine_;
    UiSystem& ui_;
    bool shown_ = false;
    ObjectRef focus_;
    ObjectRef scope_;
    std::map<uint64_t, ObjectRef> remembered_;  // panel object id -> its last focus
    ObjectRef pressed_;
    int popupEntry_ = -1;
    std::map<std::string, double> heldFor_;      // direction key -> seconds held
    glm::vec4 outline_{1.0f, 0.85f, 0.1f, 1.0f};
    float outlineWidth_ = 6;
};

}  // namespace platform
