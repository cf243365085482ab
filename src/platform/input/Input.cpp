/*
 * Collects key, button, pointer, text and window events in queues and turns them into the state
 * that the game queries. BeginFrame drains the queues in a fixed order: notices first, then stick
 * directions, then keys and buttons. Action and axis queries go through the bindings to the raw
 * switches, choosing the frame's or the fixed step's presses by whether the engine is in a step.
 * FixedStep and EndFrame decide when the presses kept for the step view are dropped.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/prefs/Prefs.h"

namespace platform {

bool IsKeyName(const std::string& name) {
    static const std::set<std::string> named = {"Space",     "Escape",   "Up",        "Down",       "Left",
                                                "Right",     "Return",   "Backspace", "Tab",        "Delete",
                                                "LeftShift", "RightShift", "LeftControl", "RightControl"};
    if (named.count(name)) return true;
    if (name.size() == 1) return (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9');
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        const std::string n = name.substr(1);
        // The digits are checked before stoi, which throws on text that is no number. "F1" and
        // "F12" pass; "F0", "F01" and "F13" do not.
        if (n.find_first_not_of("0123456789") != std::string::npos || n[0] == '0') return false;
        const int f = std::stoi(n);
        return f >= 1 && f <= 12;
    }
    return false;
}

void Input::Attach(Engine& engine) {
    engine_ = &engine;
    bindings_.Load(engine.GetContent().Settings());
}

void Input::UseProfile(Prefs& prefs, const std::string& keysPrefix, const std::string& padPrefix) {
    // Only the pointer is kept, and TouchControlsMode reads through it later, so the profile has
    // to outlive its use here.
    prefs_ = &prefs;
    bindings_.UseProfile(&prefs, keysPrefix, padPrefix);
}

Input::TouchMode Input::TouchControlsMode() const {
    // Without a profile or a key the mode is automatic, as it is for a stored number other than 1
    // or 2.
    int mode = prefs_ && !touchKey_.empty() ? prefs_->GetInt(touchKey_) : 0;
    return mode == 1 ? TouchMode::Always : mode == 2 ? TouchMode::Never : TouchMode::Automatic;
}

bool Input::TouchControlsShown() const {
    switch (TouchControlsMode()) {
        case TouchMode::Always: return true;
        case TouchMode::Never: return false;
        case TouchMode::Automatic: break;
    }
    return lastDevice_ == Device::Pointer;
}

bool Input::InStep() const { return engine_ && engine_->InFixedStep(); }

// The test passed in is Down or Held. Up would not work with the early exit: Still ignores
// releases, so a key just let go could be missed. ActionUp has its own loops for that reason.
bool Input::AnyBound(const std::string& action, bool (Switches::*test)(const std::string&, bool) const) const {
    // The usual case at every step: nothing pressed, so no name needs looking up.
    if (keys_.Still() && buttons_.Still()) return false;
    const InputBindings::Action* a = bindings_.Find(action);
    if (!a || capturing_) return false;
    bool step = InStep();
    for (auto& k : a->keys)
        if ((keys_.*test)(k, step)) return true;
    for (auto& b : a->pad)
        if ((buttons_.*test)(b, step)) return true;
    return false;
}

bool Input::ActionDown(const std::string& action) const { return AnyBound(action, &Switches::Down); }

void Input::ConsumeAction(const std::string& action) {
    const InputBindings::Action* a = bindings_.Find(action);
    if (!a) return;
    // Only the fresh press is erased. A key still down stays in held, so Action keeps reporting it
    // while ActionDown does not; a quick tap already released disappears from both.
    for (auto& k : a->keys) {
        keys_.down.erase(k);
        keys_.stepDown.erase(k);
    }
    for (auto& b : a->pad) {
        buttons_.down.erase(b);
        buttons_.stepDown.erase(b);
    }
}

bool Input::Action(const std::string& action) const { return AnyBound(action, &Switches::Held); }

bool Input::ActionUp(const std::string& action) const {
    const InputBindings::Action* a = bindings_.Find(action);
    if (!a || capturing_) return false;
    bool step = InStep(), up = false;
    for (auto& k : a->keys) {
        // One input still held vetoes the release: with two keys on an action, letting go of one
        // is no up. The raw set is tested because Held also counts a fresh press, which would hide
        // the release of a quick tap.
        if (keys_.held.count(k)) return false;
        up = up || keys_.Up(k, step);
    }
    for (auto& b : a->pad) {
        if (buttons_.held.count(b)) return false;
        up = up || buttons_.Up(b, step);
    }
    return up;
}

float Input::BoundAxis(const std::string& name) const {
    if (keys_.Still() && buttons_.Still()) return 0.0f;  // no action of any axis is held
    // Opposite actions held together cancel out, 1 - 1 = 0. The first axis of that name decides.
    for (auto& axis : bindings_.Axes())
        if (axis.name == name)
            return (Action(axis.positive) ? 1.0f : 0.0f) - (Action(axis.negative) ? 1.0f : 0.0f);
    return 0.0f;
}

float Input::GetAxis(const std::string& name) const {
    auto it = axes_.find(name);
    float v = it == axes_.end() ? 0.0f : it->second;
    // The sum is clamped, not each part: 0.5 set plus 1 from the keys gives 1, and 0.5 against the
    // negative action gives -0.5.
    return std::clamp(v + BoundAxis(name), -1.0f, 1.0f);
}

glm::vec2 Input::BoundStick() const { return {BoundAxis("Horizontal"), std::max(0.0f, BoundAxis("Vertical"))}; }

// The frame's sets start empty, but stepDown and stepUp are left to add up until StepDone. Events
// replay in order, so a press and release in one batch leave the name in down and up but not in
// held.
void Input::Switches::Apply() {
    down.clear();
    up.clear();
    for (auto& e : queued) {
        if (e.down) {
            // A second press within one frame counts again.
            held.insert(e.name);
            down.insert(e.name);
            stepDown.insert(e.name);
        } else if (held.erase(e.name)) {
            // A release counts only for a name that was held, so a repeated one does nothing.
            up.insert(e.name);
            stepUp.insert(e.name);
        }
    }
    queued.clear();
}

void Input::UpdateStickButtons() {
    // The usual frame: the stick at rest and no direction held.
    if (stickHeld_.empty() && !(stick_.y > kStickPress) && !(-stick_.y > kStickPress) && !(-stick_.x > kStickPress) &&
        !(stick_.x > kStickPress))
        return;
    const std::pair<const char*, float> directions[] = {
        {"StickUp", stick_.y}, {"StickDown", -stick_.y}, {"StickLeft", -stick_.x}, {"StickRight", stick_.x}};
    for (auto& [name, amount] : directions) {
        // Each direction is judged alone, so a diagonal can hold two. From rest, 0.4 does nothing,
        // 0.6 presses, back at 0.4 it stays held, and 0.2 lets go.
        bool held = stickHeld_.count(name) > 0;
        if (!held && amount > kStickPress) {
            stickHeld_.insert(name);
            buttons_.queued.push_back({name, true});
        } else if (held && amount < kStickRelease) {
            stickHeld_.erase(name);
            buttons_.queued.push_back({name, false});
        }
    }
}

void Input::ApplyNotices() {
    notices_.clear();
    const bool wasBehind = InBackground();
    for (auto& n : queuedNotices_) {
        // The continue in a case skips the push below, so notices_ lists only real changes of
        // state.
        switch (n.notice) {
            case Notice::PadConnected:
                // The first pad steers; a second one plugged in meanwhile is not news.
                if (padConnected_) continue;
                padConnected_ = true;
                padName_ = n.name;
                break;
            case Notice::PadDisconnected:
                if (!padConnected_) continue;
                padConnected_ = false;
                padName_.clear();
                // What the pad held is let go, as if every button came up.
                for (auto& b : std::set<std::string>(buttons_.held)) buttons_.queued.push_back({b, false});
                // With the stick centred, UpdateStickButtons lets go of its directions too. Their
                // releases may then be queued twice, which Apply tolerates.
                stick_ = glm::vec2(0.0f);
                break;
            case Notice::FocusLost:
                if (!focused_) continue;
                focused_ = false;
                break;
            case Notice::FocusGained:
                if (focused_) continue;
                focused_ = true;
                break;
            case Notice::Minimised:
                if (minimised_) continue;
                minimised_ = true;
                break;
            case Notice::Restored:
                if (!minimised_) continue;
                minimised_ = false;
                break;
        }
        notices_.push_back(n.notice);
    }
    queuedNotices_.clear();
    // Compares the states around the whole batch, so focus lost and regained between two frames
    // does not count, nor does minimising a window already without focus.
    wentToBackground_ = !wasBehind && InBackground();
}

void Input::BeginFrame(double) {
    bindings_.Refresh();
    // This call and the next may queue button events, so both come before buttons_.Apply empties
    // that queue.
    ApplyNotices();
    UpdateStickButtons();
    if (!queuedPointers_.empty()) {
        for (auto& p : queuedPointers_)
            if (p.kind == PointerAction::Kind::Down) lastDevice_ = Device::Pointer;
    }
    // Looked up before Apply clears the queues. If several devices are pressed in one frame, the
    // pad wins over the keyboard and the keyboard over the pointer. Stick directions count as
    // buttons.
    bool keyPressed = std::any_of(keys_.queued.begin(), keys_.queued.end(), [](const Event& e) { return e.down; });
    bool buttonPressed =
        std::any_of(buttons_.queued.begin(), buttons_.queued.end(), [](const Event& e) { return e.down; });
    if (keyPressed) lastDevice_ = Device::Keyboard;
    if (buttonPressed) lastDevice_ = Device::Gamepad;
    keys_.Apply();
    buttons_.Apply();
    // After the swap the queue holds the previous frame's actions, which the clear drops.
    pointers_.swap(queuedPointers_);
    queuedPointers_.clear();
    text_.swap(queuedText_);
    queuedText_.clear();
    edits_.swap(queuedEdits_);
    queuedEdits_.clear();
    stepRan_ = false;
    // Taken now because the scale may change during the frame: after a resume, EndFrame must still
    // see that the frame began paused.
    scaleAtBegin_ = engine_ ? engine_->TimeScale() : 1.0f;
}

void Input::FixedStep(float) {
    // The step has seen what was handed on to it.
    stepRan_ = true;
    // When a frame runs several steps, this keeps one press from counting as down in each of them.
    keys_.StepDone();
    buttons_.StepDone();
}

void Input::EndFrame() {
    // A frame of a paused game runs no step, and its presses were for the pause itself
    // (resuming with Escape must not pause again at the next step).
    if (!stepRan_ && scaleAtBegin_ == 0) {
        // Both conditions matter: a running game can also have a frame without a step, and its
        // presses must wait for the next one.
        keys_.StepDone();
        buttons_.StepDone();
    }
}

}  // namespace platform
