// The player's fighter: its data, start-up, per-step input and movement.
#include "fighters/PlayerController.h"

#include "fighters/Arena.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ValueText.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "profile/ProfileKeys.h"

namespace {
// Names the step asks for at every step, made once.
const std::string kDash = "Dash", kRun = "Run", kVertical = "Vertical";
}  // namespace

// Binds text names to members. The resources named first are the effects this class may create by
// name.
void PlayerController::Describe(platform::Schema<PlayerController>& s) {
    s.Creates("psWater").Creates("psJerk1").Creates("psJerk2").Creates("psJerk3");
    s.Field("index", &PlayerController::index)
        .Field("weaponIndex", &PlayerController::weaponIndex)
        .Field("shieldIndex", &PlayerController::shieldIndex)
        .Field("magicIndex", &PlayerController::magicIndex)
        .Field("indexJerk", &PlayerController::indexJerk)
        .Field("speed", &PlayerController::speed)
        .Field("reboot", &PlayerController::reboot)
        .Field("health", &PlayerController::health)
        .Field("damage", &PlayerController::damage)
        .Field("attackRange", &PlayerController::attackRange)
        .Field("defence", &PlayerController::defence)
        .Field("weaponRightHandTransform", &PlayerController::weaponRightHandTransform)
        .Field("bodySprite", &PlayerController::bodySprite)
        .Field("handSprite", &PlayerController::handSprite)
        .Field("weaponLeftHandSprite", &PlayerController::weaponLeftHandSprite)
        .Field("weaponRightHandSprite", &PlayerController::weaponRightHandSprite)
        .Field("leftFootSprite", &PlayerController::leftFootSprite)
        .Field("rightFootSprite", &PlayerController::rightFootSprite)
        .Field("body", &PlayerController::body)
        .Field("leftHand", &PlayerController::leftHand)
        .Field("rightHand", &PlayerController::rightHand)
        .Field("weaponLeftHand", &PlayerController::weaponLeftHand)
        .Field("weaponRightHand", &PlayerController::weaponRightHand)
        .Field("leftFoot", &PlayerController::leftFoot)
        .Field("rightFoot", &PlayerController::rightFoot)
        .Field("enemy", &PlayerController::enemy)
        .Field("psBlood", &PlayerController::psBlood)
        .Field("isEnemy", &PlayerController::isEnemy)
        .Field("attackPose", &PlayerController::attackPose)
        .Field("ground", &PlayerController::ground)
        .Field("attack", &PlayerController::attack)
        .Field("shield", &PlayerController::shield)
        .Field("death", &PlayerController::death)
        .Field("joystick", &PlayerController::joystick)
        .Field("anim", &PlayerController::anim)
        .Field("rb", &PlayerController::rb)
        .Field("maxHealth", &PlayerController::maxHealth)
        .Field("time", &PlayerController::time)
        .Field("skelet", &PlayerController::skelet)
        .Field("jerk", &PlayerController::jerk)
        .Field("sight", &PlayerController::sight)
        .Field("jerkObject", &PlayerController::jerkObject)
        .Field("indexPoison", &PlayerController::indexPoison)
        .Field("indexDoubleDamage", &PlayerController::indexDoubleDamage)
        .Field("indexVampirism", &PlayerController::indexVampirism)
        .Field("indexRTS", &PlayerController::indexRTS);
    // Operations are reached by these texts: OnStart() schedules "AttackReset" by name, so a
    // changed text must be changed at its callers too.
    s.Operation("Jump", &PlayerController::Jump)
        .Operation("Attack", &PlayerController::Attack)
        .Operation("Shield", &PlayerController::Shield)
        .Operation("Damage", &PlayerController::Damage)
        .Operation("Jerk", &PlayerController::Jerk)
        .Operation("SelectMagic", &PlayerController::SelectMagic)
        .Operation("SkeletAttack", &PlayerController::SkeletAttack)
        .Operation("Flip", &PlayerController::Flip)
        .Operation("AttackReset", &PlayerController::AttackReset)
        .Operation("OffShield", &PlayerController::OffShield)
        .Operation("ResetScene", &PlayerController::ResetScene)
        .Operation("OffJerk", &PlayerController::OffJerk)
        .Operation("RainBow", &PlayerController::RainBow)
        .Operation("OffRainBow", &PlayerController::OffRainBow)
        .Operation("OffSkeletAttack", &PlayerController::OffSkeletAttack)
        .Operation("Power", &PlayerController::Power)
        .Operation("OffPower", &PlayerController::OffPower)
        .Operation("Fly", &PlayerController::Fly)
        .Operation("OffFly", &PlayerController::OffFly)
        .Operation("OffFreeze", &PlayerController::OffFreeze)
        .Operation("OffPoison", &PlayerController::OffPoison);
}

// The order matters. The profile's choices are read first and the sprite indices limited next,
// because the arrays below are indexed with them; the starting health is taken last, from the
// entry the final index selects.
void PlayerController::OnStart() {
    platform::Engine& engine = GetEngine();
    platform::Prefs& prefs = engine.GetPrefs();
    indexDoubleDamage = prefs.GetInt(profile::kIndexDoubleDamage);
    indexVampirism = prefs.GetInt(profile::kIndexVampirism);
    indexRTS = prefs.GetInt(profile::kIndexRTS);
    index = prefs.GetInt(profile::kIndex);
    weaponIndex = prefs.GetInt(profile::kWeaponIndex);
    shieldIndex = prefs.GetInt(profile::kShieldIndex);
    magicIndex = prefs.GetInt(profile::kMagicIndex);
    indexJerk = prefs.GetInt(profile::kJerkIndex);

    // A profile from a build with more items than this scene knows uses the last one.
    if (index > bodySprite.Length() - 1) index = bodySprite.Length() - 1;
    // The limit is the last valid position: with 5 weapon sprites, a stored 7 becomes 4.
    if (weaponIndex > weaponRightHandSprite.Length() - 1) weaponIndex = weaponRightHandSprite.Length() - 1;
    if (shieldIndex > weaponLeftHandSprite.Length() - 1) shieldIndex = weaponLeftHandSprite.Length() - 1;

    // Each reload upgrade level takes 4 % off the selected weapon's reload.
    reboot[weaponIndex] = reboot[weaponIndex] + reboot[weaponIndex] * (static_cast<float>(indexRTS) * -0.04f);

    // One body index dresses the torso, hands and feet, and both hands share a single sprite.
    body->SetSprite(bodySprite[index]);
    leftHand->SetSprite(handSprite[index]);
    rightHand->SetSprite(handSprite[index]);
    // Index 0 means no shield: the renderer keeps the sprite it had, and the shield button is
    // hidden at the end of this method.
    if (shieldIndex != 0) weaponLeftHand->SetSprite(weaponLeftHandSprite[shieldIndex]);

    // Index 0 means nothing is chosen, so the matching button is hidden.
    if (magicIndex == 0) Control("btnMagic").SetActive(false);
    if (indexJerk == 0) Control("btnJerk").SetActive(false);

    weaponRightHand->SetSprite(weaponRightHandSprite[weaponIndex]);
    leftFoot->SetSprite(leftFootSprite[index]);
    rightFoot->SetSprite(rightFootSprite[index]);

    // Each weapon has its own grip offset. The holder is reached by child positions, so reordering
    // the fighter's children would move the wrong object.
    glm::vec2 holder = weaponRightHandTransform[weaponIndex];
    GetObject().Child(0).Child(1).Child(0).SetLocalPosition({holder.x, holder.y, 0});

    GetObject().Child(4).SetActive(false);

    enemy = engine.FindByName("Enemy");
    joystick = &engine.FindByName("Joystick")->RequireComponent<platform::Joystick>();
    // When the component is absent, the reference is built by Missing() with a text that names the
    // problem, rather than from a null pointer. The rigid body below is handled the same way.
    platform::Animator* ownAnim = GetObject().GetComponent<platform::Animator>();
    anim = ownAnim ? platform::Ref<platform::Animator>(ownAnim)
                   : platform::Ref<platform::Animator>::Missing("Player has no Animator");
    platform::Rigidbody2D* ownBody = GetObject().GetComponent<platform::Rigidbody2D>();
    rb = ownBody ? platform::Ref<platform::Rigidbody2D>(ownBody)
                 : platform::Ref<platform::Rigidbody2D>::Missing("Player has no Rigidbody2D");

    // Runs at once and then every second.
    ScheduleRepeating("AttackReset", 0, 1);

    // The starting health becomes the full mark that ShowHealth() divides by, so it has to be
    // stored before any blow lands.
    maxHealth = health[index];

    if (shieldIndex == 0) Control("btnShield").SetActive(false);
}

// One fixed step: the dash key, then facing and the run animation, then the jump, and last the
// sideways move. The move is scaled by the step time, so speed does not depend on the step length.
void PlayerController::OnFixedStep() {
    platform::Engine& engine = GetEngine();
    platform::Input& input = engine.Service<platform::Input>();

    // The dash key (B unless the player rebound it) works whether or not a dash was bought.
    if (input.ActionDown(kDash)) Jerk();

    // The stick read once: nothing in the step moves it.
    const glm::vec2 stick = joystick->Value();
    // Only an exact zero counts as a released stick; the slightest tilt turns the fighter and
    // starts the run.
    float h = stick.x;
    if (h == 0.0f && !death) {
        anim->SetBool(kRun, false);
    } else if (!death) {
        // Turning comes before the move at the end of the step, which reads Right() from the new
        // facing.
        FaceStick(h);
        walkSound_.Play(engine, "pwalk");
        anim->SetBool(kRun, true);
    }

    float v = stick.y;
    // The 0.6 threshold keeps a slight upward tilt during a run from causing a jump. A stick held
    // up asks again at every step, and Jump() itself decides whether the fighter may leave the
    // ground.
    if ((v > 0.6f && !death) || input.GetAxis(kVertical) > 0.6f) Jump();

    // Own axes: the facing turn is applied once more, so either facing runs toward the stick.
    platform::Object& self = GetObject();
    // With the stick at 0.5, a speed of 2 and a step of 0.02 seconds, the move is 0.5 * 2 * 0.02 *
    // 9 = 0.18 units. To the left, h is -0.5 and Right() points to world -x, giving +0.18 on the
    // fighter's own x axis, which its half turn makes -0.18 in the world.
    self.Translate(self.Right() * h * speed[index] * engine.FixedDeltaTime() * 9.0f);
}

// Takes a fresh stick reading, so it can be called as an operation outside the fixed step.
void PlayerController::Flip() { FaceStick(joystick->Horizontal()); }

// Facing is a half turn of the whole object about the vertical axis, not a mirrored sprite, so
// Right() reverses and the children turn along. At zero neither branch runs and the last facing
// stays.
void PlayerController::FaceStick(float h) {
    if (h > 0) GetObject().SetRotation(glm::quat(1, 0, 0, 0));
    else if (h < 0) GetObject().SetRotation(platform::QuatFromEuler({0, 180, 0}));
}

// Refused in the air and during a dash. The impulse adds to the velocity the body already has
// instead of replacing it.
void PlayerController::Jump() {
    if (!ground || jerk) return;
    arena::PlaySound(GetEngine(), "pjump");
    rb->AddImpulse(glm::vec2(GetObject().Up()) * 4.0f);
    anim->SetTrigger("Jump");
}

// Turns a failed lookup into a Fault that names the object, so callers such as OnStart() can use
// the result without a null test.
platform::Object& PlayerController::Control(const char* name) const {
    if (platform::Object* o = GetEngine().FindAny(name)) return *o;
    throw platform::Fault(std::string("there is no object named ") + name);
}

// The fill is a fraction of the starting health: 3 left of 12 fills a quarter of the bar.
// OnStart() must have set maxHealth first, since it is the divisor.
void PlayerController::ShowHealth() {
    platform::Object& bar = *GetEngine().FindByName("hpPlayer");
    bar.RequireComponent<platform::Image>().SetFill(health[index] / maxHealth);
    arena::PlayOwnClip(bar);
}

// Covers the seven renderers that make up the body; one left out would keep its former colour. The
// colour is set, not blended, so the latest tint replaces the one before.
void PlayerController::TintBody(const platform::Color& color) {
    body->SetColor(color);
    leftHand->SetColor(color);
    rightHand->SetColor(color);
    weaponLeftHand->SetColor(color);
    weaponRightHand->SetColor(color);
    leftFoot->SetColor(color);
    rightFoot->SetColor(color);
}

// A larger orthographic size shows more of the arena, a smaller one zooms in. The value stays
// until something sets it again.
void PlayerController::SetCameraSize(float size) {
    arena::MainCamera(GetEngine()).RequireComponent<platform::Camera>().orthographicSize = size;
}
