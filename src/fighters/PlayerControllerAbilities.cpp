// The player's dash and magic abilities. Each effect multiplies its stat entries in
// place and its timed end divides by the same factor, so overlapping uses unwind exactly.
#include "fighters/Arena.h"
#include "fighters/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody2D.h"

namespace {

// The named object must exist in the scene and carry an AudioSource.
void SetVolume(platform::Engine& engine, const char* name, float volume) {
    engine.FindByName(name)->RequireComponent<platform::AudioSource>().SetVolume(volume);
}

}  // namespace

// The dash lasts one second, until OffJerk runs. The trail object shown here is picked by
// indexJerk and picked again there, so the index must not change in between.
void PlayerController::Jerk() {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "pjerkStart");
    arena::PlayOwnClip(Control("btnJerk"));
    jerkObject[indexJerk]->SetActive(true);
    // Impulses add to the current velocity, so it is cleared first; otherwise a running or falling
    // fighter would dash farther or shorter than a standing one.
    rb->SetVelocity({0, 0});
    anim->SetTrigger("Jerk");
    platform::Object& self = GetObject();
    rb->AddImpulse(glm::vec2(self.Right()) * 20.0f);
    rb->AddImpulse(glm::vec2(self.Up()) * 8.0f);
    // While this is set, OnContactBegin destroys any "ground1" object the fighter touches.
    jerk = true;
    Schedule("OffJerk", 1);
}

// Clearing the velocity ends the dash at once instead of letting the leftover speed carry the
// fighter on.
void PlayerController::OffJerk() {
    jerk = false;
    rb->SetVelocity({0, 0});
    jerkObject[indexJerk]->SetActive(false);
}

// The button's clip plays before the choice, so it also plays for an index that starts no ability.
void PlayerController::SelectMagic() {
    arena::PlayOwnClip(Control("btnMagic"));
    switch (magicIndex) {
        case 1: RainBow(); break;
        case 2: SkeletAttack(); break;
        case 3: Power(); break;
        case 4: Fly(); break;
        default: break;  // none, or an ability this build does not have
    }
}

void PlayerController::RainBow() {
    arena::PlaySound(GetEngine(), "erainboost");
    GetObject().Child(6).SetActive(true);
    // A speed of 4 becomes 6 and a damage of 10 becomes 15. OffRainBow looks the entries up again,
    // so index and weaponIndex must stay the same until it has run.
    speed[index] *= 1.5f;
    damage[weaponIndex] *= 1.5f;
    Schedule("OffRainBow", 4);
}

void PlayerController::OffRainBow() {
    GetObject().Child(6).SetActive(false);
    speed[index] /= 1.5f;
    damage[weaponIndex] /= 1.5f;
}

void PlayerController::SkeletAttack() {
    platform::Engine& engine = GetEngine();
    SetVolume(engine, "BackgroundMusic", 0);
    SetVolume(engine, "SkeletMusic", 0.2f);
    GetObject().Child(7).SetActive(true);

    // The skeleton rises on the enemy's side of the fighter.
    glm::vec3 at = GetObject().Position();
    float enemyX = enemy->Position().x;
    glm::quat none(1, 0, 0, 0);
    // A fighter at x 5 with the enemy at x 1 gets the skeleton at x 3, two units up. At equal x
    // none is created, while the music swap and the speed boost still take place.
    if (at.x > enemyX) engine.Create(skelet, {at.x - 2, at.y + 2, 0}, none);
    else if (at.x < enemyX) engine.Create(skelet, {at.x + 2, at.y + 2, 0}, none);

    speed[index] *= 1.25f;
    Schedule("OffSkeletAttack", 2);
}

void PlayerController::OffSkeletAttack() {
    platform::Engine& engine = GetEngine();
    SetVolume(engine, "BackgroundMusic", 0.2f);
    SetVolume(engine, "SkeletMusic", 0);
    speed[index] /= 1.25f;
    GetObject().Child(7).SetActive(false);
}

void PlayerController::Power() {
    arena::PlaySound(GetEngine(), "epower");
    platform::Object& visual = GetObject().Child(8);
    visual.SetActive(true);
    arena::PlayOwnClip(visual);
    speed[index] *= 1.5f;
    damage[weaponIndex] *= 1.5f;
    Schedule("OffPower", 6);
    // This sets the health instead of adding to it, so a value that vampirism raised above
    // maxHealth drops back to maxHealth. OffPower leaves the refill in place.
    health[index] = maxHealth;
    ShowHealth();
}

void PlayerController::OffPower() {
    GetObject().Child(8).SetActive(false);
    speed[index] /= 1.5f;
    damage[weaponIndex] /= 1.5f;
}

void PlayerController::Fly() {
    platform::Engine& engine = GetEngine();
    arena::PlayClip(arena::MainCamera(engine), "cannon");
    arena::PlaySound(engine, "pfly");
    platform::Object& self = GetObject();
    platform::Object& visual = self.Child(9);
    visual.SetActive(true);
    arena::PlayOwnClip(visual);

    // The push must come before the mass is raised: an impulse of 5 adds a speed of 5 at mass 1,
    // but only 0.0005 at mass 10000.
    rb->AddImpulse(glm::vec2(self.Up()) * 5.0f);
    // A heavy body without gravity or turning floats where the push leaves it.
    rb->inertia = 0;
    rb->SetGravityScale(0);
    rb->SetMass(10000);

    glm::vec3 at = self.Position();
    glm::quat none(1, 0, 0, 0);
    // Four sights surround the fighter at a distance of 5: from (2, 1) they appear at (-3, 1), (7,
    // 1), (2, -4) and (2, 6).
    engine.Create(sight, {at.x - 5, at.y, 0}, none);
    engine.Create(sight, {at.x + 5, at.y, 0}, none);
    engine.Create(sight, {at.x, at.y - 5, 0}, none);
    engine.Create(sight, {at.x, at.y + 5, 0}, none);

    ShowHealth();

    Schedule("OffFly", 2);
    SetCameraSize(7);
}

// Gravity scale and mass return to a fixed 1, so 1 has to be the fighter's normal value for both.
void PlayerController::OffFly() {
    GetObject().Child(9).SetActive(false);
    rb->SetGravityScale(1);
    rb->SetMass(1);
}
