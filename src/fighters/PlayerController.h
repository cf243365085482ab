#pragma once
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/engine/Types.h"
#include "fighters/Arena.h"

namespace platform {
class Animator;
class Joystick;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace platform

// The player's fighter: loadout and stats, movement, attack, shield, damage, abilities
// and its reactions to the arena. The selected entries of the stat arrays are live
// state (current health, boosted speed); a scene load restores the editor values.
class PlayerController : public platform::Component {
public:
    // Loadout indices, read from the saved profile at start.
    int index = 0;
    int weaponIndex = 0;
    int shieldIndex = 0;
    int magicIndex = 0;
    int indexJerk = 0;

    // Tuning arrays: by skin (speed, health), by weapon (reboot, damage, attackRange), by shield (defence).
    platform::Array<float> speed;
    platform::Array<float> reboot;
    platform::Array<float> health;
    platform::Array<float> damage;
    platform::Array<float> attackRange;
    platform::Array<float> defence;
    platform::Array<glm::vec2> weaponRightHandTransform;

    platform::Array<platform::Sprite> bodySprite;
    platform::Array<platform::Sprite> handSprite;
    platform::Array<platform::Sprite> weaponLeftHandSprite;
    platform::Array<platform::Sprite> weaponRightHandSprite;
    platform::Array<platform::Sprite> leftFootSprite;
    platform::Array<platform::Sprite> rightFootSprite;

    platform::Ref<platform::SpriteRenderer> body;
    platform::Ref<platform::SpriteRenderer> leftHand;
    platform::Ref<platform::SpriteRenderer> rightHand;
    platform::Ref<platform::SpriteRenderer> weaponLeftHand;
    platform::Ref<platform::SpriteRenderer> weaponRightHand;
    platform::Ref<platform::SpriteRenderer> leftFoot;
    platform::Ref<platform::SpriteRenderer> rightFoot;

private:
    platform::ObjectRef enemy;
    arena::KeptSound walkSound_;

public:
    platform::TemplateRef psBlood;
    platform::LayerMask isEnemy;
    platform::ObjectRef attackPose;
    bool ground = false;

private:
    bool attack = true;

public:
    bool shield = false;

private:
    bool death = false;

public:
    platform::Ref<platform::Joystick> joystick;

private:
    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::Rigidbody2D> rb;
    float maxHealth = 0;
    float time = 15;

public:
    platform::TemplateRef skelet;
    bool jerk = false;
    platform::TemplateRef sight;
    platform::Array<platform::ObjectRef> jerkObject;

private:
    int indexPoison = 0;
    int indexDoubleDamage = 0;
    int indexVampirism = 0;
    int indexRTS = 0;

public:
    static void Describe(platform::Schema<PlayerController>& s);

    void OnStart() override;
    void OnFixedStep() override;
    void OnContactBegin(const platform::Contact& contact) override;
    void OnTriggerBegin(const platform::Contact& contact) override;

    // Movement.
    void Jump();
    // Combat.
    void Attack();
    void Shield();
    void Damage(float amount);
    // Abilities.
    void Jerk();
    void SelectMagic();
    void SkeletAttack();

    bool Death() const { return death; }

private:
    void Flip();
    void FaceStick(float h);
    void AttackReset();
    void OffShield();
    void ResetScene();
    void OffJerk();
    void RainBow();
    void OffRainBow();
    void OffSkeletAttack();
    void Power();
    void OffPower();
    void Fly();
    void OffFly();
    void OffFreeze();
    void OffPoison();

    // The arena's ability buttons are found shown or hidden: a button hidden at start
    // (no dash bought) still plays its clip when the keyboard dashes.
    platform::Object& Control(const char* name) const;
    // The health bar shows health[index] / maxHealth and plays its clip.
    void ShowHealth();
    // All seven body parts take one tint (freeze blue, poison green, white again).
    void TintBody(const platform::Color& color);
    // The main camera's orthographic size.
    void SetCameraSize(float size);
};
