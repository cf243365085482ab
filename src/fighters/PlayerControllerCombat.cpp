// The player's attack with its upgrades, the reload, the shield, damage and death.
#include <vector>

#include "fighters/Arena.h"
#include "fighters/Enemy.h"
#include "fighters/PlayerController.h"
#include "match/UIHelper.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "profile/ProfileKeys.h"
#include "services/GameServiceIds.h"

// The attack flag is the reload gate: it is cleared here and set again by AttackReset, so calls in
// between do nothing.
void PlayerController::Attack() {
    if (!attack || death) return;
    platform::Engine& engine = GetEngine();
    attack = false;
    anim->SetTrigger("Attack");

    glm::vec2 centre(attackPose->Position());
    // The targets are gathered as object references first, so the loop below does not depend on
    // the query's collider pointers while damage and its effects run.
    std::vector<platform::ObjectRef> hits;
    for (platform::Collider2D* c : engine.Service<platform::PhysicsWorld>().OverlapCircle(centre, attackRange[weaponIndex], isEnemy))
        hits.emplace_back(&c->GetObject());

    platform::Prefs& prefs = engine.GetPrefs();
    for (const platform::ObjectRef& hit : hits) {
        Enemy& target = hit->RequireComponent<Enemy>();
        // The roll is drawn even without the upgrade; only a bought upgrade can win it.
        int roll = engine.Rand().Range(indexDoubleDamage, 19);
        // The winning value is the low end of the range, so a higher index narrows the range and
        // improves the odds: from 0 about one roll in nineteen wins, from 9 about one in ten.
        if (roll == indexDoubleDamage && prefs.Has(profile::kIndexDoubleDamage)) {
            target.Damage(2 * damage[weaponIndex]);
            arena::PlaySound(engine, "pdoubledamage");
        } else {
            // Vampirism is rolled only when double damage did not win, so one hit never gets both.
            roll = engine.Rand().Range(indexVampirism, 19);
            if (roll == indexVampirism && prefs.Has(profile::kIndexVampirism)) {
                health[index] += damage[weaponIndex];  // may pass maxHealth
                arena::PlaySound(engine, "pvampirism");
                ShowHealth();
            }
            target.Damage(damage[weaponIndex]);
            arena::PlaySound(engine, "ppunch");
        }
    }

    // The reload starts once per swing, hit or miss; a reboot of 0.25 means one second.
    Schedule("AttackReset", 4 * reboot[weaponIndex]);
}

void PlayerController::AttackReset() { attack = true; }

// Index 0 means no shield. A call while the shield is up is ignored, so repeated presses cannot
// prolong its 1.5 seconds.
void PlayerController::Shield() {
    if (shield || death || shieldIndex == 0) return;
    GetObject().Child(4).SetActive(true);
    arena::PlayOwnClip(Control("btnShield"));
    shield = true;
    Schedule("OffShield", 1.5);
}

void PlayerController::OffShield() {
    GetObject().Child(4).SetActive(false);
    shield = false;
}

void PlayerController::Damage(float amount) {
    platform::Engine& engine = GetEngine();
    glm::vec3 at = GetObject().Position();
    glm::quat none(1, 0, 0, 0);
    // OffPoison raises indexPoison before it calls Damage, so a poison tick shows its own effect
    // instead of blood. A dash hit draws no blood either, because OnContactBegin clears the
    // enemy's jerk only after the damage.
    if (indexPoison != 0) engine.CreateResource("psJerk3", at, none);
    else if (!engine.FindByName("Enemy")->RequireComponent<Enemy>().jerk) engine.Create(psBlood, at, none);

    if (shield && !death) {
        arena::PlaySound(engine, "pshield");
        // Defence is a divisor and must not be 0: a hit of 10 against a defence of 2 costs 5
        // health.
        health[index] -= amount / defence[shieldIndex];
        anim->SetTrigger("Shield");
    } else if (!death) {
        arena::PlaySound(engine, "phurt");
        health[index] -= amount;
        anim->SetTrigger("Damage");
    }

    arena::PlayClip(arena::MainCamera(engine), "shaking");
    ShowHealth();

    if (health[index] <= 0) {
        arena::ReportAchievement(engine, GameServiceIds::achievement_first_defeat);
        arena::PlaySound(engine, "pdeath");
        death = true;
        anim->SetTrigger("Death");
        Schedule("ResetScene", 1.5);
        // Timed calls go on while the object is hidden.
        GetObject().SetActive(false);
    }
}

// Hands the defeat to the UIHelper on the main camera. Besides Damage, drowning in OnContactBegin
// schedules it too, after 0.5 seconds.
void PlayerController::ResetScene() { arena::MainCamera(GetEngine()).RequireComponent<UIHelper>().Lose(); }
