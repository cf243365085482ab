#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine/System.h"
#include "platform/input/InputBindings.h"

namespace platform {

class Engine;
class Prefs;

// True for a name the keyboard backend can produce (the runner refuses any other).
bool IsKeyName(const std::string& name);

// Keyboard keys by name ("B", "Space", "Escape", "Up", ...), gamepad buttons by name
// ("A", "Start", "DpadUp", ...), named actions bound to both (InputBindings), named
// axes, the left stick, pointer actions (mouse and fingers), typed text, the pad's
// hot-plug and the window's focus. Backends (SDL, the runner) feed events; they take
// effect at the start of the next frame.
//
// Two views of every press, so that none is lost:
// - in a frame (OnFrame, the UI): "down" means it went down this frame, and a key
//   pressed and released within the frame counts as held for that frame;
// - in a fixed step (OnFixedStep): "down" means it went down since the last fixed step
//   ended, and a key pressed since then counts as held, so a frame that runs no step
//   hands its presses on to the next one. Presses made while the time scale is 0 (the
//   game paused) are not handed on: they belonged to the pause.
// Which view a query gets follows from where it is made (see Attach).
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
    // What the player touched last: the on-screen controls step aside for keys and pads.
    enum class Device { Pointer, Keyboard, Gamepad };
    // Window and pad news of this frame.
    enum class Notice { PadConnected, PadDisconnected, FocusLost, FocusGained, Minimised, Restored };

    // Lets queries tell a fixed step from a frame, loads the default bindings from the
    // settings and remembers the time scale for the latch. Without it every query is
    // the frame's view.
    void Attach(Engine& engine);
    // Keeps the player's bindings in the profile under these prefixes.
    void UseProfile(Prefs& prefs, const std::string& keysPrefix, const std::string& padPrefix);

    // Keys.
    bool GetKeyDown(const std::string& key) const { return keys_.Down(key, InStep()); }
    bool GetKey(const std::string& key) const { return keys_.Held(key, InStep()); }
    bool GetKeyUp(const std::string& key) const { return keys_.Up(key, InStep()); }
    void PressKey(const std::string& key) { keys_.queued.push_back({key, true}); }
    void ReleaseKey(const std::string& key) { keys_.queued.push_back({key, false}); }
    // Keys that went down this frame (for a controls screen waiting for a new key).
    const std::set<std::string>& KeysDown() const { return keys_.down; }
    // Held at this moment, without the quick-tap grace of GetKey.
    bool KeyHeldNow(const std::string& key) const { return keys_.held.count(key) > 0; }

    // Gamepad buttons ("A", "B", "X", "Y", "Start", "Back", "DpadUp", "DpadDown",
    // "DpadLeft", "DpadRight", "LeftShoulder", "RightShoulder", ...) and the left stick's
    // directions "StickUp", "StickDown", "StickLeft", "StickRight", which act as buttons.
    bool GetButtonDown(const std::string& button) const { return buttons_.Down(button, InStep()); }
    bool GetButton(const std::string& button) const { return buttons_.Held(button, InStep()); }
    bool GetButtonUp(const std::string& button) const { return buttons_.Up(button, InStep()); }
    const std::set<std::string>& ButtonsDown() const { return buttons_.down; }
    bool ButtonHeldNow(const std::string& button) const { return buttons_.held.count(button) > 0; }
    void PressButton(const std::string& button) { buttons_.queued.push_back({button, true}); }
    void ReleaseButton(const std::string& button) { buttons_.queued.push_back({button, false}); }
    // The left stick, -1..1 each way, y up.
    glm::vec2 GamepadStick() const { return stick_; }
    void SetGamepadStick(glm::vec2 v) { stick_ = v; }

    // While a controls screen waits for the key or button to bind, actions are silent
    // (nothing goes back or activates); the raw keys and buttons still report.
    void SetCapturing(bool on) { capturing_ = on; }
    bool Capturing() const { return capturing_; }

    // Actions: any of the bound keys or buttons.
    bool ActionDown(const std::string& action) const;
    bool Action(const std::string& action) const;  // held
    bool ActionUp(const std::string& action) const;  // went up and none of its inputs is held
    // Takes this frame's press of an action's inputs away from everyone after the
    // caller, in both views (a panel that used the back press, so nothing behind it, nor
    // another action on the same key, sees the same press).
    void ConsumeAction(const std::string& action);
    InputBindings& Bindings() { return bindings_; }
    const InputBindings& Bindings() const { return bindings_; }

    // Set values plus the actions of the settings' axes ("Horizontal" from RunLeft and
    // RunRight, "Vertical" from Jump); clamped to -1..1.
    float GetAxis(const std::string& name) const;
    void SetAxis(const std::string& name, float value) { axes_[name] = value; }
    // What the bound actions add to the on-screen joystick: the axes "Horizontal"
    // sideways and "Vertical" upwards only (the analog stick comes on top).
    glm::vec2 BoundStick() const;

    // The first gamepad steers; the backend says when it comes and goes.
    void ConnectPad(const std::string& name) { queuedNotices_.push_back({Notice::PadConnected, name}); }
    void DisconnectPad() { queuedNotices_.push_back({Notice::PadDisconnected, ""}); }
    bool PadConnected() const { return padConnected_; }
    const std::string& PadName() const { return padName_; }
    // What the window manager says.
    void WindowFocus(bool gained) { queuedNotices_.push_back({gained ? Notice::FocusGained : Notice::FocusLost, ""}); }
    void WindowMinimised(bool minimised) {
        queuedNotices_.push_back({minimised ? Notice::Minimised : Notice::Restored, ""});
    }
    // The window lost the focus or was minimised this frame.
    bool WentToBackground() const { return wentToBackground_; }
    bool InBackground() const { return !focused_ || minimised_; }
    const std::vector<Notice>& Notices() const { return notices_; }

    Device LastDevice() const { return lastDevice_; }
    // The on-screen touch controls: 0 automatic (shown until keys or a pad are used, back
    // at the next touch), 1 always, 2 never; the player's setting under this profile key.
    enum class TouchMode { Automatic = 0, Always = 1, Never = 2 };
    void UseTouchSetting(const std::string& key) { touchKey_ = key; }
    TouchMode TouchControlsMode() const;
    bool TouchControlsShown() const;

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

    // Stick directions press their buttons beyond this deflection and let go below the
    // second, so a stick resting near the edge does not flicker.
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.3f;

    void BeginFrame(double) override;
    void FixedStep(float) override;
    void EndFrame() override;

private:
    struct Event {
        std::string name;
        bool down;
    };
    // Keys or buttons: what is held, this frame's changes and the changes since the last
    // fixed step.
    struct Switches {
        std::vector<Event> queued;
        std::set<std::string> held, down, up;
        std::set<std::string> stepDown, stepUp;
        void Apply();
        void StepDone() {
            stepDown.clear();
            stepUp.clear();
        }
        bool Down(const std::string& n, bool step) const { return (step ? stepDown : down).count(n) > 0; }
        bool Held(const std::string& n, bool step) const { return held.count(n) > 0 || Down(n, step); }
        bool Up(const std::string& n, bool step) const { return (step ? stepUp : up).count(n) > 0; }
        // Nothing held or down in either view: no Down or Held test can pass.
        bool Still() const { return held.empty() && down.empty() && stepDown.empty(); }
    };
    struct QueuedNotice {
        Notice notice;
        std::string name;
    };
    bool InStep() const;
    // Whether any key or button bound to the action passes the test (silent while capturing).
    bool AnyBound(const std::string& action, bool (Switches::*test)(const std::string&, bool) const) const;
    void UpdateStickButtons();
    void ApplyNotices();
    float BoundAxis(const std::string& name) const;

    const Engine* engine_ = nullptr;
    Switches keys_, buttons_;
    InputBindings bindings_;
    std::map<std::string, float> axes_;
    glm::vec2 stick_{0.0f};
    std::set<std::string> stickHeld_;
    std::vector<QueuedNotice> queuedNotices_;
    std::vector<Notice> notices_;
    bool padConnected_ = false;
    std::string padName_;
    bool focused_ = true, minimised_ = false, wentToBackground_ = false;
    bool stepRan_ = false;
    float scaleAtBegin_ = 1;
    Device lastDevice_ = Device::Pointer;
    Prefs* prefs_ = nullptr;
    std::string touchKey_;
    std::vector<PointerAction> queuedPointers_, pointers_;
    std::string queuedText_, text_;
    std::vector<std::string> queuedEdits_, edits_;
    bool textWanted_ = false;
    bool capturing_ = false;
};

}  // namespace platform
