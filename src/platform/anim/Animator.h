#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/FrameClock.h"
#include "platform/engine/Component.h"
#include "platform/engine/Schema.h"

namespace platform {

class AnimationLibrary;

// Runs a state machine of content/animators. Each frame at most one transition fires:
// any-state ones first, then the current state's, in file order. A trigger stays set
// until a transition that needs it fires, which clears it. Entering a state plays its
// clip on the object's ClipPlayer, when it has one.
class Animator : public Component {
public:
    std::string controller;  // the machine's name in content/animators
    bool unscaledTime = false;

    static void Describe(Schema<Animator>& s) {
        s.Field("controller", &Animator::controller).Field("unscaledTime", &Animator::unscaledTime);
        s.Operation("SetBool", &Animator::SetBool)
            .Operation("SetTrigger", &Animator::SetTrigger)
            .Operation("ResetTrigger", &Animator::ResetTrigger)
            .Operation("Play", &Animator::Play);
        s.Property("state", &Animator::State).Property("stateTime", &Animator::StateTime);
    }

    void SetBool(std::string name, bool value);
    void SetTrigger(std::string name);
    void ResetTrigger(std::string name);
    bool GetBool(const std::string& name);
    bool GetTrigger(const std::string& name);
    // Moves to a state at once, as a transition would.
    void Play(std::string state);

    std::string State() const;  // "" before the machine starts
    float StateTime() const { return stateTime_; }

    void OnWake() override;
    void OnStart() override;
    void OnFrame() override;

private:
    const AnimatorController& Machine();
    bool Broken() const { return failed_ && *failed_ == controller; }
    int Parameter(const std::string& name, bool trigger);
    void Enter(int state);
    bool Ready(const AnimatorController::Transition& t) const;

    std::shared_ptr<const AnimatorController> machine_;
    std::string loaded_;       // the controller name machine_ was read for
    std::optional<std::string> failed_;  // a controller name that could not be read, told once
    std::vector<bool> values_;  // per parameter: a bool's value, or whether a trigger is set
    std::vector<std::shared_ptr<const AnimationClip>> stateClips_;  // per state: its clip, once found
    const AnimationLibrary* clipsFrom_ = nullptr;                  // in this library
    int state_ = -1;
    float stateTime_ = 0;
    float stateLength_ = 0;    // the state's clip length, for exit times
    FrameClock clock_;
};

}  // namespace platform
