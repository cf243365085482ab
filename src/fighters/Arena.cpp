/*
 * Finds scene objects by name or tag and acts on their components, for sounds, clips, launches and
 * achievements. PlaySound searches at each call; KeptSound goes through KeptObject, which searches
 * again only when the engine's find epoch or the name changes.
 */
#include "fighters/Arena.h"

#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody2D.h"
#include "services/DontDestroy.h"
#include "services/GameServiceIds.h"

namespace arena {

void PlaySound(platform::Engine& engine, const std::string& name) {
    engine.FindByName(name)->RequireComponent<platform::AudioSource>().Play();
}

platform::Object* KeptObject::Find(platform::Engine& engine, const char* name) {
    const uint64_t epoch = engine.FindEpoch();
    // The pointer test spares a text comparison for a repeated literal; equal text at another
    // address still needs no new search. A failed search counts as looked too, so it is not
    // repeated until the epoch or name changes.
    if (!looked_ || epoch != epoch_ || (name != namedBy_ && name != name_)) {
        name_ = name;
        ref_ = engine.FindByName(name_);
        epoch_ = epoch;
        looked_ = true;
    }
    namedBy_ = name;
    return ref_.Get();
}

void KeptSound::Play(platform::Engine& engine, const char* name) {
    platform::Object* o = object_.Find(engine, name);
    if (!o) throw platform::Fault(object_.What());
    platform::AudioSource* source = source_.Get();
    // Fetches the source again for a different object or an empty handle; sourceObject_ is only
    // compared, never dereferenced.
    if (o != sourceObject_ || !source) {
        source = &o->RequireComponent<platform::AudioSource>();
        source_ = source;
        sourceObject_ = o;
    }
    source->Play();
}

platform::Object& MainCamera(platform::Engine& engine) {
    if (platform::Object* camera = engine.MainCamera()) return *camera;
    throw platform::Fault("there is no main camera");
}

void PlayClip(platform::Object& object, const std::string& clip) {
    object.RequireComponent<platform::ClipPlayer>().PlayClip(clip);
}

void PlayOwnClip(platform::Object& object) { object.RequireComponent<platform::ClipPlayer>().Play(); }

void ReportAchievement(platform::Engine& engine, const char* constant) {
    engine.FindWithTag("AudioManager")->RequireComponent<DontDestroy>().GetAchievement(GameServiceIds::Get(engine, constant));
}

void LadderLaunch(platform::Object& fighter, platform::Rigidbody2D& body, platform::Animator& anim) {
    // Cleared first so that an earlier fall or run does not add to the launch: an upright fighter
    // gets just the impulse (0, 16).
    body.SetVelocity({0, 0});
    PlaySound(fighter.GetEngine(), "pjump");
    body.AddImpulse(glm::vec2(fighter.Up()) * 16.0f);
    anim.SetTrigger("Jump");
}

}  // namespace arena
