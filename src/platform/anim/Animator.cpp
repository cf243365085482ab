/*
 * Runs one object's animator machine: parameters set by other code decide which transition fires,
 * and Enter moves to the new state and starts its clip. Machine loads the machine on first use and
 * again when the controller name changes. States and parameters are held as indexes into that
 * machine, so they are only valid together with it. OnFrame moves the state's time on, tests the
 * transitions in order and enters the next state.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Engine.h"

namespace platform {

const AnimatorController& Animator::Machine() {
    if (!machine_ || loaded_ != controller) {
        std::string error;
        auto m = AnimationLibrary::FindController(GetEngine(), controller, error);
        if (!m) {
            // Noted before the throw, so that Broken() keeps OnFrame from throwing the same fault
            // every frame. Giving controller another name makes Broken() false and the load is
            // tried again.
            failed_ = controller;
            throw Fault("Animator on " + GetObject().Name() + ": " + error);
        }
        machine_ = std::move(m);
        loaded_ = controller;
        // Values, clips and the state are indexes into the old machine and mean nothing in the new
        // one. Bools take their declared start, triggers start unset, and state_ -1 makes the next
        // OnFrame enter the default state.
        values_.clear();
        stateClips_.clear();
        for (auto& p : machine_->Parameters()) values_.push_back(!p.trigger && p.initial);
        state_ = -1;
    }
    return *machine_;
}

// Throws for an unknown name or the wrong kind, so callers can use the result as an index into
// values_ unchecked. Going through Machine also makes sure that values_ has been filled.
int Animator::Parameter(const std::string& name, bool trigger) {
    const AnimatorController& m = Machine();
    int i = m.FindParameter(name);
    if (i < 0) throw Fault("animator " + controller + " has no parameter " + name);
    if (m.Parameters()[static_cast<size_t>(i)].trigger != trigger)
        throw Fault("parameter " + name + " of animator " + controller + " is " + (trigger ? "a bool" : "a trigger"));
    return i;
}

void Animator::SetBool(std::string name, bool value) {
    size_t i = static_cast<size_t>(Parameter(name, false));
    // Leaves before the log line, so code that sets the same value each frame does not fill the
    // log.
    if (values_[i] == value) return;
    values_[i] = value;
    if (GetEngine().Logging()) GetEngine().Log("bool " + GetObject().Name() + " " + name + (value ? " true" : " false"));
}

void Animator::SetTrigger(std::string name) {
    // A flag, not a count: setting it twice before a transition fires has the effect of one.
    values_[static_cast<size_t>(Parameter(name, true))] = true;
    if (GetEngine().Logging()) GetEngine().Log("trigger " + GetObject().Name() + " " + name);
}

void Animator::ResetTrigger(std::string name) { values_[static_cast<size_t>(Parameter(name, true))] = false; }

bool Animator::GetBool(const std::string& name) { return values_[static_cast<size_t>(Parameter(name, false))]; }

bool Animator::GetTrigger(const std::string& name) { return values_[static_cast<size_t>(Parameter(name, true))]; }

void Animator::Play(std::string state) {
    int i = Machine().FindState(state);
    if (i < 0) throw Fault("animator " + controller + " has no state " + state);
    // No conditions are tested and no triggers cleared; a trigger set earlier can still fire from
    // the new state.
    Enter(i);
}

std::string Animator::State() const {
    if (!machine_ || state_ < 0) return "";
    return machine_->States()[static_cast<size_t>(state_)].name;
}

void Animator::OnWake() {
    // Loading now brings out a bad controller name at wake rather than on a later frame.
    Machine();
}

void Animator::OnStart() {
    // A state already entered, say by Play before the start, is kept.
    if (!Broken() && state_ < 0) Enter(Machine().DefaultState());
}

void Animator::Enter(int state) {
    const AnimatorController& m = Machine();
    // The state changes before its clip is looked up, so when the lookup throws below, the machine
    // is already in the new state with its time at 0.
    state_ = state;
    stateTime_ = 0;
    // Stays 0 for a state without a clip, so any exit time there is met at once.
    stateLength_ = 0;
    clock_.Reset(GetEngine());
    const AnimatorController::State& s = m.States()[static_cast<size_t>(state)];
    if (GetEngine().Logging()) GetEngine().Log("state " + GetObject().Name() + " " + s.name);
    ClipPlayer* player = GetObject().GetComponent<ClipPlayer>();
    if (s.clip.empty()) {
        // Without this the clip of the state just left would play on.
        if (player) player->Stop();
        return;
    }
    // A library keeps what it found for good, so each state looks its clip up once.
    AnimationLibrary* library = GetEngine().Find<AnimationLibrary>();
    // The remembered clips belong to one library, so they are dropped when the engine has another
    // one, or when Machine has cleared the list for a new controller.
    if (library && (stateClips_.size() != m.States().size() || clipsFrom_ != library)) {
        stateClips_.assign(m.States().size(), nullptr);
        clipsFrom_ = library;
    }
    std::shared_ptr<const AnimationClip> clip = library ? stateClips_[static_cast<size_t>(state)] : nullptr;
    if (!clip) {
        std::string error;
        clip = AnimationLibrary::FindClip(GetEngine(), s.clip, error);
        if (!clip) throw Fault("Animator on " + GetObject().Name() + ": state " + s.name + ": " + error);
        if (library) stateClips_[static_cast<size_t>(state)] = clip;
    }
    stateLength_ = clip->Length();
    if (!player) return;
    if (library) player->PlayFound(s.clip, std::move(clip));
    else player->PlayNamed(s.clip);
}

// (Only asked of transitions that may leave the current state.)
bool Animator::Ready(const AnimatorController::Transition& t) const {
    // exitTime is a share of the clip's length, and below 0 means there is none. On a 2 second
    // clip 0.5 waits until 1 s and 1.5 until 3 s.
    if (t.exitTime >= 0 && stateTime_ < t.exitTime * stateLength_) return false;
    for (auto& c : t.conditions) {
        bool v = values_[static_cast<size_t>(c.parameter)];
        // A trigger must be set and a bool must equal the wanted value. All conditions must hold,
        // so a transition without any is ready once its exit time has passed.
        if (c.trigger ? !v : v != c.equals) return false;
    }
    return true;
}

void Animator::OnFrame() {
    if (Broken()) return;  // told once when it woke
    const AnimatorController& m = Machine();
    if (state_ < 0) Enter(m.DefaultState());
    float dt = clock_.Tick(GetEngine(), unscaledTime);
    stateTime_ += dt;
    // Only those from any state or from this one can fire or wait here.
    for (size_t index : m.TransitionsFrom(state_)) {
        const AnimatorController::Transition& t = m.Transitions()[index];
        // A transition waiting for its exit time is a change on its way.
        if (dt > 0 && t.exitTime >= 0 && stateTime_ < t.exitTime * stateLength_) {
            float scale = unscaledTime ? 1.0f : GetEngine().TimeScale();
            // Turns the remaining state time into unscaled seconds: 0.5 s left at time scale 0.5
            // is 1 s. At scale 0 the wait has no end, and the test avoids dividing by zero.
            if (scale > 0) GetEngine().WakeIn((t.exitTime * stateLength_ - stateTime_) / scale);
        }
        if (!Ready(t)) continue;
        // Only the triggers this transition asked for are used up; others stay set. They are
        // cleared before Enter, so they are spent even if Enter throws over a missing clip.
        for (auto& c : t.conditions)
            if (c.trigger) values_[static_cast<size_t>(c.parameter)] = false;
        Enter(t.to);
        // The list being walked is that of the state just left, so the loop must not go on after
        // Enter.
        return;
    }
}

}  // namespace platform
