// The enemy's abilities, each with its timed end, and the ends of freeze and poison.
// Effects multiply a stat entry and their ends divide by the same factor, so
// overlapping activations unwind exactly.
#include "fighters/Arena.h"
#include "fighters/Enemy.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"

namespace {
// The identity rotation (glm takes w first), so what is created with it appears unturned.
const glm::quat kNoTurn(1, 0, 0, 0);

void SetVolume(platform::Engine& engine, const char* name, float volume) {
    engine.FindByName(name)->RequireComponent<platform::AudioSource>().SetVolume(volume);
}

// The ends of the cannon and of flight pull the camera back to its fighting view.
void ResetCameraView(platform::Engine& engine) {
    arena::MainCamera(engine).RequireComponent<platform::Camera>().orthographicSize = 7;
}
}  // namespace

// While the flag is up, Damage() divides a blow by defense[shieldIndex]: at a defense of 2, a blow
// of 3 costs 1.5 health. A dead enemy raises no shield.
void Enemy::Shield() {
    if (death) return;
    Slot(5).SetActive(true);
    shield = true;
    Schedule("OffShield", 1.5);
}

void Enemy::OffShield() {
    Slot(5).SetActive(false);
    shield = false;
}

void Enemy::Jerk() {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "ejerkStart");
    // The pick is kept in a member because OffJerk() must hide the same object a second later.
    indexJerk = engine.Rand().Range(0, jerkObject.Length() - 1);
    jerkObject[indexJerk]->SetActive(true);
    // Clearing the velocity first makes the dash start from rest, whatever run or fall came before
    // it.
    rb->SetVelocity({0, 0});
    anim->SetTrigger("Jerk");
    // The push follows the facing and grows with the current speed entry: 2 gives an impulse of 6,
    // and 3 under a 1.5 boost gives 9.
    rb->AddImpulse(glm::vec2(GetObject().Right()) * (speed[index] * 3));
    rb->AddImpulse(glm::vec2(GetObject().Up()) * 5.0f);
    jerk = true;
    Schedule("OffJerk", 1);
}

void Enemy::OffJerk() {
    jerk = false;
    rb->SetVelocity({0, 0});
    jerkObject[indexJerk]->SetActive(false);
}

// Power() scales the same two entries. With both active they stand at 2.25 times their base, and
// whichever end comes first leaves 1.5 times for the other to undo.
void Enemy::RainBow() {
    arena::PlaySound(GetEngine(), "erainboost");
    Slot(8).SetActive(true);
    speed[index] *= 1.5f;
    damage[weaponIndex] *= 1.5f;
    Schedule("OffRainBow", 4);
}

void Enemy::OffRainBow() {
    Slot(8).SetActive(false);
    speed[index] /= 1.5f;
    damage[weaponIndex] /= 1.5f;
}

void Enemy::SpawnCannon() {
    platform::Engine& engine = GetEngine();
    arena::PlaySound(engine, "ecannon");
    arena::PlayClip(arena::MainCamera(engine), "cannon");
    glm::vec2 me = Where();
    float x = me.x + static_cast<float>(engine.Rand().Range(-10, 9));
    engine.Create(cannon, {x, me.y + 5, 0}, kNoTurn);
    Schedule("OffSpawnCannon", 7);
}

// Only the camera is restored here; the cannon object itself is not touched.
void Enemy::OffSpawnCannon() { ResetCameraView(GetEngine()); }

void Enemy::SkeletAttack() {
    platform::Engine& engine = GetEngine();
    SetVolume(engine, "BackgroundMusic", 0);
    SetVolume(engine, "SkeletMusic", 0.2f);
    Slot(7).SetActive(true);
    glm::vec2 me = Where();
    float playerX = player->Position().x;
    // The skeleton rises two units up and two toward the player; straight above, none.
    if (me.x > playerX) engine.Create(skelet, {me.x - 2, me.y + 2, 0}, kNoTurn);
    else if (me.x < playerX) engine.Create(skelet, {me.x + 2, me.y + 2, 0}, kNoTurn);
    // The factor must match the divisor in OffSkeletAttack(), or each use would leave the speed
    // changed.
    speed[index] *= 1.25f;
    Schedule("OffSkeletAttack", 2);
}

void Enemy::OffSkeletAttack() {
    platform::Engine& engine = GetEngine();
    SetVolume(engine, "BackgroundMusic", 0.2f);
    SetVolume(engine, "SkeletMusic", 0);
    speed[index] /= 1.25f;
    Slot(7).SetActive(false);
}

void Enemy::Power() {
    arena::PlaySound(GetEngine(), "epower");
    Slot(9).SetActive(true);
    arena::PlayOwnClip(Slot(9));
    speed[index] *= 1.5f;
    damage[weaponIndex] *= 1.5f;
    Schedule("OffPower", 6);
    // Health is set to the maximum rather than added to, so it cannot pass the full bar drawn
    // next.
    health[index] = maxHealth;
    ShowHealth(1);
}

void Enemy::OffPower() {
    // The health it restored stays.
    Slot(9).SetActive(false);
    speed[index] /= 1.5f;
    damage[weaponIndex] /= 1.5f;
}

void Enemy::Fly() {
    platform::Engine& engine = GetEngine();
    arena::PlayClip(arena::MainCamera(engine), "cannon");
    arena::PlaySound(engine, "efly");
    Slot(10).SetActive(true);
    arena::PlayOwnClip(Slot(10));
    // The lift must come before the mass changes: an impulse of 5 adds 5 units of speed at mass 1,
    // but only 0.0005 at mass 10000.
    rb->AddImpulse(glm::vec2(GetObject().Up()) * 5.0f);
    rb->inertia = 0;
    rb->SetGravityScale(0);
    rb->SetMass(10000);
    glm::vec2 me = Where();
    // Four sights form a cross around the enemy, each 5 units from where it stands now.
    for (glm::vec2 offset : {glm::vec2(-5, 0), glm::vec2(5, 0), glm::vec2(0, -5), glm::vec2(0, 5)})
        engine.Create(sight, {me.x + offset.x, me.y + offset.y, 0}, kNoTurn);
    fly = true;
    ShowHealth(health[index] / maxHealth);
    Schedule("OffFly", 2);
}

// Gravity and mass return to a fixed 1, not to values saved by Fly().
void Enemy::OffFly() {
    Slot(10).SetActive(false);
    fly = false;
    rb->SetGravityScale(1);
    rb->SetMass(1);
    ResetCameraView(GetEngine());
}

// Multiplying by 3 undoes the division made when the freezing dash landed.
void Enemy::OffFreeze() {
    speed[index] *= 3;
    TintBody(arena::kNormal);
}

// One poison tick. The count rises before Damage() runs, so the hit sees a nonzero count and shows
// the poison effect instead of blood. The third tick clears the tint and the count.
void Enemy::OffPoison() {
    ++indexPoison;
    Damage(1);
    if (indexPoison == 3) {
        TintBody(arena::kNormal);
        indexPoison = 0;
    }
}
