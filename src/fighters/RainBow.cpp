/*
 * Runs a hazard by the player's distance and touch. OnStart keeps the clip off; each fixed step
 * then measures the distance, recolours the sprite and enables the clip below 10 units, and adds
 * the sound below 5. A touch by the player removes the object, with or without an explosion.
 */
#include "fighters/RainBow.h"

#include "fighters/Arena.h"
#include "fighters/PlayerController.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/render/SpriteRenderer.h"

void RainBow::OnStart() {
    if (auto* clip = GetObject().GetComponent<platform::ClipPlayer>()) clip->SetEnabled(false);
}

void RainBow::OnFixedStep() {
    platform::Engine& engine = GetEngine();
    platform::Object* player = player_.Find(engine, "Player");
    if (!player) return;
    const float distance = glm::distance(player->Position(), GetObject().Position());
    if (distance >= 10.0f) return;
    platform::Random& random = engine.Rand();
    const float r = random.Range(0.0f, 1.0f);
    const float g = random.Range(0.0f, 1.0f);
    const float b = random.Range(0.0f, 1.0f);
    platform::SpriteRenderer* sprite = sprite_.Get();
    if (!sprite) {
        sprite = &GetObject().RequireComponent<platform::SpriteRenderer>();
        sprite_ = sprite;
    }
    sprite->SetColor({r, g, b, 1});
    // Once switched on, the clip stays on.
    if (!clipLooked_) {
        // The clip is optional, so a flag records that the search was made; testing the handle
        // alone would repeat the search at every step on an object without one.
        clip_ = GetObject().GetComponent<platform::ClipPlayer>();
        clipLooked_ = true;
    }
    if (auto* clip = clip_.Get()) clip->SetEnabled(true);
    if (distance < 5.0f) beep_.Play(engine, "detonation");
}

void RainBow::OnContactBegin(const platform::Contact& contact) {
    if (!contact.otherBody->GetComponent<PlayerController>()) return;
    platform::Engine& engine = GetEngine();
    // One value of the roll explodes, roughly one touch in ten, unless the flag forces it.
    if (engine.Rand().Range(0, 9) == 1 || explosion) {
        engine.CreateResource("Explosion", GetObject().Position(), glm::quat(1, 0, 0, 0));
        arena::PlayClip(arena::MainCamera(engine), "shaking");
    }
    engine.Destroy(GetObject(), 0.1);
}
