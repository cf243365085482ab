#pragma once
#include <cstdint>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Types.h"

namespace platform {
class Animator;
class Engine;
class Object;
class Rigidbody2D;
}  // namespace platform

// Small steps that many arena rules share.
namespace arena {

// Body tints: frozen, poisoned, and back to normal.
constexpr platform::Color kFrozen{0, 0, 1, 1};
constexpr platform::Color kPoisoned{0, 1, 0, 1};
constexpr platform::Color kNormal{1, 1, 1, 1};

// Plays the sound object of that name (a shown object with a sound source) from the start.
void PlaySound(platform::Engine& engine, const std::string& name);
// The shown object of that name, as the engine's lookup finds it, for rules that act on
// the same object every step: the object found last time is kept and looked up again
// only once the scene may have changed what the lookup finds.
class KeptObject {
public:
    // (Callers name it with a literal: the same text at the same place needs no comparing.)
    platform::Object* Find(platform::Engine& engine, const char* name);
    // Why the last look found nothing ("object Player not found").
    const std::string& What() const { return ref_.What(); }

private:
    platform::ObjectRef ref_;
    uint64_t epoch_ = 0;
    std::string name_;
    const char* namedBy_ = nullptr;
    bool looked_ = false;
};
// A sound played every step (footsteps): PlaySound with its source kept between steps.
class KeptSound {
public:
    void Play(platform::Engine& engine, const char* name);

private:
    KeptObject object_;
    platform::Object* sourceObject_ = nullptr;
    platform::Ref<platform::AudioSource> source_;
};
// The main camera's object; a Fault when there is none.
platform::Object& MainCamera(platform::Engine& engine);
// An object's clip player plays a clip by name (a name it does not hold plays nothing).
void PlayClip(platform::Object& object, const std::string& clip);
// An object's clip player plays its own default clip from the start.
void PlayOwnClip(platform::Object& object);
// Reports an achievement, by its constant name, through the persistent audio manager.
void ReportAchievement(platform::Engine& engine, const char* constant);
// A ladder throws a fighter up: stopped dead, "pjump", an impulse of 16 along its up, "Jump".
void LadderLaunch(platform::Object& fighter, platform::Rigidbody2D& body, platform::Animator& anim);

}  // namespace arena
