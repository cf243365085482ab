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
    body.SetVelocity({0, 0});
    PlaySound(fighter.GetEngine(), "pjump");
    body.AddImpulse(glm::vec2(fighter.Up()) * 16.0f);
    anim.SetTrigger("Jump");
}

}  // namespace arena
