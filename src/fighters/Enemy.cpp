#include "fighters/Enemy.h"

#include "fighters/Arena.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ValueText.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// Names the step asks for at every step, made once.
const std::string kSpace = "Space", kRun = "Run";

// Facing left is a half turn about the vertical axis; facing right is no turn.
glm::quat FacingLeft() { return platform::QuatFromEuler({0, 180, 0}); }
glm::quat FacingRight() { return glm::quat(1, 0, 0, 0); }

// Straight from `from` toward `to` by at most `step`; a negative step moves away.
glm::vec2 MoveTowards(glm::vec2 from, glm::vec2 to, float step) {
    glm::vec2 d = to - from;
    float length = glm::length(d);
    if (length <= step || length == 0.0f) return to;
    return from + d / length * step;
}

// Grows an index by 0 or 1 while two more entries lie beyond it.
void MaybeGrow(platform::Engine& engine, int& index, int length) {
    if (index + 2 < length) index += engine.Rand().Range(0, 1);
}

}  // namespace

void Enemy::Describe(platform::Schema<Enemy>& s) {
    s.Creates("psGround").Creates("psWater").Creates("psJerk1").Creates("psJerk2").Creates("psJerk3");
    s.Field("clone", &Enemy::clone)
        .Field("index", &Enemy::index)
        .Field("weaponIndex", &Enemy::weaponIndex)
        .Field("shieldIndex", &Enemy::shieldIndex)
        .Field("indexJerk", &Enemy::indexJerk)
        .Field("speed", &Enemy::speed)
        .Field("Reboot", &Enemy::Reboot)
        .Field("health", &Enemy::health)
        .Field("damage", &Enemy::damage)
        .Field("attackRange", &Enemy::attackRange)
        .Field("defense", &Enemy::defense)
        .Field("weaponRightHandTransform", &Enemy::weaponRightHandTransform)
        .Field("bodySprite", &Enemy::bodySprite)
        .Field("handSprite", &Enemy::handSprite)
        .Field("weaponLeftHandSprite", &Enemy::weaponLeftHandSprite)
        .Field("weaponRightHandSprite", &Enemy::weaponRightHandSprite)
        .Field("leftFootSprite", &Enemy::leftFootSprite)
        .Field("rightFootSprite", &Enemy::rightFootSprite)
        .Field("body", &Enemy::body)
        .Field("leftHand", &Enemy::leftHand)
        .Field("rightHand", &Enemy::rightHand)
        .Field("weaponLeftHand", &Enemy::weaponLeftHand)
        .Field("weaponRightHand", &Enemy::weaponRightHand)
        .Field("leftFoot", &Enemy::leftFoot)
        .Field("rightFoot", &Enemy::rightFoot)
        .Field("psBlood", &Enemy::psBlood)
        .Field("player", &Enemy::player)
        .Field("anim", &Enemy::anim)
        .Field("rb", &Enemy::rb)
        .Field("attackPose", &Enemy::attackPose)
        .Field("maxHealth", &Enemy::maxHealth)
        .Field("isPlayer", &Enemy::isPlayer)
        .Field("run", &Enemy::run)
        .Field("shield", &Enemy::shield)
        .Field("death", &Enemy::death)
        .Field("enemyPos", &Enemy::enemyPos)
        .Field("skelet", &Enemy::skelet)
        .Field("cannon", &Enemy::cannon)
        .Field("boostIndex", &Enemy::boostIndex)
        .Field("fly", &Enemy::fly)
        .Field("sight", &Enemy::sight)
        .Field("jerk", &Enemy::jerk)
        .Field("jerkObject", &Enemy::jerkObject)
        .Field("indexPoison", &Enemy::indexPoison)
        .Field("ground", &Enemy::ground)
        .Field("timeBtwAttack", &Enemy::timeBtwAttack);
    s.Operation("RandomEvent", &Enemy::RandomEvent)
        .Operation("Jump", &Enemy::Jump)
        .Operation("Boost", &Enemy::Boost)
        .Operation("Jerk", &Enemy::Jerk)
        .Operation("Run", &Enemy::Run)
        .Operation("SpeedBoost", &Enemy::SpeedBoost)
        .Operation("OffSpeedBoost", &Enemy::OffSpeedBoost)
        .Operation("Attack", &Enemy::Attack)
        .Operation("Damage", &Enemy::Damage)
        .Operation("ResetScene", &Enemy::ResetScene)
        .Operation("Shield", &Enemy::Shield)
        .Operation("OffShield", &Enemy::OffShield)
        .Operation("OffJerk", &Enemy::OffJerk)
        .Operation("RainBow", &Enemy::RainBow)
        .Operation("OffRainBow", &Enemy::OffRainBow)
        .Operation("SpawnCannon", &Enemy::SpawnCannon)
        .Operation("OffSpawnCannon", &Enemy::OffSpawnCannon)
        .Operation("SkeletAttack", &Enemy::SkeletAttack)
        .Operation("OffSkeletAttack", &Enemy::OffSkeletAttack)
        .Operation("Power", &Enemy::Power)
        .Operation("OffPower", &Enemy::OffPower)
        .Operation("Fly", &Enemy::Fly)
        .Operation("OffFly", &Enemy::OffFly)
        .Operation("OffFreeze", &Enemy::OffFreeze)
        .Operation("OffPoison", &Enemy::OffPoison);
}

void Enemy::OnStart() {
    platform::Engine& engine = GetEngine();
    // A stronger opponent now and then: each index may step up while two entries lie beyond it.
    MaybeGrow(engine, shieldIndex, defense.Length());
    MaybeGrow(engine, weaponIndex, damage.Length());
    MaybeGrow(engine, index, speed.Length());

    body->sprite = bodySprite[index];
    leftHand->sprite = handSprite[index];
    rightHand->sprite = handSprite[index];
    weaponLeftHand->sprite = weaponLeftHandSprite[shieldIndex];
    weaponRightHand->sprite = weaponRightHandSprite[weaponIndex];
    leftFoot->sprite = leftFootSprite[index];
    rightFoot->sprite = rightFootSprite[index];

    platform::Object& holder = Slot(0).Child(1).Child(0);
    glm::vec2 at = weaponRightHandTransform[weaponIndex];
    holder.SetLocalPosition({at.x, at.y, holder.LocalPosition().z});

    // The tables hold walking paces; the fight runs five times faster.
    speed[index] *= 5;
    Slot(5).SetActive(false);

    maxHealth = health[index];
    // Only the scale: the bar's clip is the flash of a hit, and nothing has hit yet.
    platform::Object& bar = Slot(4);
    bar.SetLocalScale({health[index] / maxHealth, 1, bar.LocalScale().z});

    rb = &GetObject().RequireComponent<platform::Rigidbody2D>();
    anim = &GetObject().RequireComponent<platform::Animator>();
    player = engine.FindWithTag("Player");

    // Each timer draws its first delay, then its period, in whole seconds.
    struct Timing {
        const char* operation;
        int firstLo, firstHi, periodLo, periodHi;
    };
    static constexpr Timing timings[] = {
        {"RandomEvent", 2, 5, 2, 5}, {"Jump", 2, 5, 2, 5}, {"Boost", 7, 14, 40, 59}, {"Jerk", 40, 59, 7, 14}};
    for (const Timing& t : timings) {
        int first = engine.Rand().Range(t.firstLo, t.firstHi);
        int period = engine.Rand().Range(t.periodLo, t.periodHi);
        ScheduleRepeating(t.operation, first, period);
    }
}

void Enemy::OnFixedStep() {
    platform::Engine& engine = GetEngine();
    // The developer's key: Space makes the enemy dash, in a developer's build only (it is
    // the key a desktop player presses first).
    // (The key first: it is almost never down, and the setting is looked up by name.)
    if (platform::Input* input = engine.Find<platform::Input>();
        input && input->GetKeyDown(kSpace) && engine.GetContent().DeveloperKeys())
        Jerk();

    glm::vec2 me = Where();
    glm::vec2 target{player->Position()};
    float d = glm::distance(me, target);
    float t = engine.FixedDeltaTime();

    if (d > 3 && !run && !death) {
        anim->SetBool(kRun, true);
        enemyPos = MoveTowards(me, target, speed[index] * t);
        walkSound_.Play(engine, "pwalk");
        if (me.x > target.x) GetObject().SetRotation(FacingLeft());
        else if (me.x < target.x) GetObject().SetRotation(FacingRight());
    } else if (d > 3 && run && !death) {
        anim->SetBool(kRun, true);
        enemyPos = MoveTowards(me, target, -speed[index] * t);
        // Retreating: back turned to the player.
        if (me.x > target.x) GetObject().SetRotation(FacingRight());
        else if (me.x < target.x) GetObject().SetRotation(FacingLeft());
    } else if (d <= 3 && !death) {
        Attack();
    } else {
        anim->SetBool(kRun, false);
    }

    // The step drives the horizontal position only; the physics keeps the vertical one.
    glm::vec3 p = GetObject().Position();
    GetObject().SetPosition({enemyPos.x, p.y, p.z});
}

void Enemy::RandomEvent() {
    int n = index + boostIndex;
    int r = n > 0 ? GetEngine().Rand().Range(0, n - 1) : 0;
    switch (r) {
        case 0: Jump(); break;
        case 1: Shield(); break;
        case 2:
            run = true;
            Schedule("Run", 2);
            break;
        case 3:
            SpeedBoost();
            Schedule("OffSpeedBoost", 1);
            break;
        case 4: RainBow(); break;
        case 5: SpawnCannon(); break;
        case 6: SkeletAttack(); break;
        case 7: Power(); break;
        case 8: Fly(); break;
        default: break;  // wider rolls than there are abilities do nothing
    }
}

void Enemy::Boost() {
    // Weaker skins gain abilities as the fight goes on.
    if (index <= 5) ++boostIndex;
}

void Enemy::Run() {
    arena::PlaySound(GetEngine(), "erotation");
    run = false;
}

void Enemy::SpeedBoost() {
    arena::PlaySound(GetEngine(), "eboost");
    speed[index] *= 1.5f;
}

void Enemy::OffSpeedBoost() { speed[index] /= 1.5f; }

void Enemy::Jump() {
    if (fly) return;
    rb->SetMass(2);
    arena::PlaySound(GetEngine(), "ejump");
    glm::vec3 up = GetObject().Up();
    rb->AddImpulse(glm::vec2(up) * static_cast<float>(GetEngine().Rand().Range(6, 7)));
}

platform::Object& Enemy::Slot(int position) const { return GetObject().Child(position); }

void Enemy::ShowHealth(float fraction) {
    platform::Object& bar = Slot(4);
    bar.SetLocalScale({fraction, 1, bar.LocalScale().z});
    arena::PlayOwnClip(bar);
}

void Enemy::TintBody(const platform::Color& color) {
    for (auto* part : {&body, &leftHand, &rightHand, &weaponLeftHand, &weaponRightHand, &leftFoot, &rightFoot})
        (*part)->color = color;
}

glm::vec2 Enemy::Where() const { return glm::vec2(GetObject().Position()); }
