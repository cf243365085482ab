#pragma once
#include "fighters/Arena.h"
#include "platform/engine/Array.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Schema.h"
#include "platform/engine/Types.h"

namespace platform {
class Animator;
class Rigidbody2D;
class SpriteRenderer;
}  // namespace platform

// The computer's fighter: grows its loadout at random, chases, retreats and attacks
// within 3 units, rolls abilities on its timers and reacts to the arena.
class Enemy : public platform::Component {
public:
    bool clone = false;
    int index = 0;
    int weaponIndex = 0;
    int shieldIndex = 0;
    int indexJerk = 0;

    platform::Array<float> speed;
    platform::Array<float> Reboot;
    platform::Array<float> health;
    platform::Array<float> damage;
    platform::Array<float> attackRange;
    platform::Array<float> defense;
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

    platform::TemplateRef psBlood;

private:
    platform::ObjectRef player;
    arena::KeptSound walkSound_;
    platform::Ref<platform::Animator> anim;
    platform::Ref<platform::Rigidbody2D> rb;

public:
    platform::ObjectRef attackPose;

private:
    float maxHealth = 0;

public:
    platform::LayerMask isPlayer;

private:
    bool run = false;

public:
    bool shield = false;
    bool death = false;
    glm::vec2 enemyPos{0.0f};
    platform::TemplateRef skelet;
    platform::TemplateRef cannon;

private:
    int boostIndex = 0;
    bool fly = false;

public:
    platform::TemplateRef sight;
    bool jerk = false;
    platform::Array<platform::ObjectRef> jerkObject;

private:
    int indexPoison = 0;
    bool ground = false;
    float timeBtwAttack = 0;
    // Solid ground pieces touched now: ground built of overlapping cells ends one contact
    // while others still hold the fighter, and that is no take-off.
    int groundContacts_ = 0;

public:
    static void Describe(platform::Schema<Enemy>& s);

    void OnStart() override;
    void OnFixedStep() override;
    void OnTriggerBegin(const platform::Contact& contact) override;
    void OnContactBegin(const platform::Contact& contact) override;
    void OnContactEnd(const platform::Contact& contact) override;

    void Jump();
    void Attack();
    void Damage(float amount);
    void Shield();
    void Jerk();
    void SkeletAttack();

private:
    void RandomEvent();
    void Boost();
    void Run();
    void SpeedBoost();
    void OffSpeedBoost();
    void ResetScene();
    void OffShield();
    void OffJerk();
    void RainBow();
    void OffRainBow();
    void SpawnCannon();
    void OffSpawnCannon();
    void OffSkeletAttack();
    void Power();
    void OffPower();
    void Fly();
    void OffFly();
    void OffFreeze();
    void OffPoison();

    // Steps that the operations above share.
    platform::Object& Slot(int position) const;  // a child by its slot in the child list
    void ShowHealth(float fraction);             // health bar (slot 4): scale and clip
    void TintBody(const platform::Color& color);  // all seven body-part renderers
    glm::vec2 Where() const;                      // the enemy's position in the plane
};
