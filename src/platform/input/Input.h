#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/System.h"

namespace platform {

// Keyboard keys by name ("B", "Space", "Escape", "Up", ...), named axes ("Vertical",
// "Horizontal"), gamepad buttons and stick, pointer actions (mouse and fingers) and
// typed text. Backends (SDL, the runner) feed events; they take effect at the start of
// the next frame, so "went down" lasts exactly one frame.
// True for a name the keyboard backend can produce (the runner refuses any other).
bool IsKeyName(const std::string& name);

class Input : public System {
public:
    // A pointer action in the output's terms: x and y from 0 to 1, y down.
    struct PointerAction {
        enum class Kind { Down, Move, Up, Wheel };
        Kind kind = Kind::Down;
        int id = 0;             // 0: the mouse; fingers count from 1
        glm::vec2 at{0.0f};
        glm::vec2 wheel{0.0f};  // notches, y up
    };

    bool GetKeyDown(const std::string& key) const { return down_.count(key) > 0; }
    bool GetKey(const std::string& key) const { return held_.count(key) > 0; }
    bool GetKeyUp(const std::string& key) const { return up_.count(key) > 0; }
    // Set values plus the keys: "Vertical" from W/S and Up/Down, "Horizontal" from
    // A/D and Left/Right; clamped to -1..1.
    float GetAxis(const std::string& name) const;

    void PressKey(const std::string& key) { queued_.push_back({key, true}); }
    void ReleaseKey(const std::string& key) { queued_.push_back({key, false}); }
    void SetAxis(const std::string& name, float value) { axes_[name] = value; }

    // What the keyboard adds to the on-screen joystick: Left/A and Right/D sideways,
    // Up/W upwards.
    glm::vec2 KeyboardStick() const;

    // Gamepads ("a", "b", "x", "y", "start", ... as SDL names the buttons).
    bool GetButtonDown(const std::string& button) const { return buttonsDown_.count(button) > 0; }
    bool GetButton(const std::string& button) const { return buttonsHeld_.count(button) > 0; }
    bool GetButtonUp(const std::string& button) const { return buttonsUp_.count(button) > 0; }
    const std::set<std::string>& ButtonsDown() const { return buttonsDown_; }
    const std::set<std::string>& ButtonsUp() const { return buttonsUp_; }
    void PressButton(const std::string& button) { queuedButtons_.push_back({button, true}); }
    void ReleaseButton(const std::string& button) { queuedButtons_.push_back({button, false}); }
    // The left stick, -1..1 each way, y up.
    glm::vec2 GamepadStick() const { return stick_; }
    void SetGamepadStick(glm::vec2 v) { stick_ = v; }

    // Pointers: this frame's actions, in order.
    void QueuePointer(const PointerAction& a) { queuedPointers_.push_back(a); }
    const std::vector<PointerAction>& PointerActions() const { return pointers_; }

    // Text typed this frame (UTF-8) and editing keys ("Backspace", "Return", "Escape"),
    // key repeats included.
    void TypeText(const std::string& utf8) { queuedText_ += utf8; }
    void EditKey(const std::string& key) { queuedEdits_.push_back(key); }
    const std::string& TypedText() const { return text_; }
    const std::vector<std::string>& EditKeys() const { return edits_; }
    // Whether a text field wants the keyboard (the window starts text input for it).
    void SetTextInputWanted(bool on) { textWanted_ = on; }
    bool TextInputWanted() const { return textWanted_; }

    void BeginFrame(double) override;

private:
    struct KeyEvent {
        std::string key;
        bool down;
    };
    static void Apply(const std::vector<KeyEvent>& events, std::set<std::string>& held, std::set<std::string>& down,
                      std::set<std::string>& up);
    bool Held(const char* a, const char* b) const { return GetKey(a) || GetKey(b); }

    std::vector<KeyEvent> queued_;
    std::set<std::string> held_, down_, up_;
    std::map<std::string, float> axes_;
    std::vector<KeyEvent> queuedButtons_;
    std::set<std::string> buttonsHeld_, buttonsDown_, buttonsUp_;
    glm::vec2 stick_{0.0f};
    std::vector<PointerAction> queuedPointers_, pointers_;
    std::string queuedText_, text_;
    std::vector<std::string> queuedEdits_, edits_;
    bool textWanted_ = false;
};

}  // namespace platform
