// The enemy's attack, its damage rule, its death and the end of the match it brings.
#include <vector>

#include "fighters/Arena.h"
#include "fighters/Enemy.h"
#include "fighters/PlayerController.h"
#include "match/UIHelper.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "profile/ProfileKeys.h"
#include "services/GameServiceIds.h"

void Enemy::Attack() {
    platform::Engine& engine = GetEngine();
    if (timeBtwAttack <= 0 && !death) {
        anim->SetTrigger("Attack");
        arena::PlaySound(engine, "epunch");
        std::vector<platform::Ref<platform::Collider2D>> hits;
        glm::vec2 centre{attackPose->Position()};
        for (platform::Collider2D* c : engine.Service<platform::PhysicsWorld>().OverlapCircle(centre, attackRange[weaponIndex], isPlayer))
            hits.emplace_back(c);
        // A fighter with two colliders in the circle is hit twice.
        for (auto& hit : hits) hit->GetObject().RequireComponent<PlayerController>().Damage(damage[weaponIndex]);
        timeBtwAttack = Reboot[weaponIndex] * 0.5f;
        if (index >= 6) {
            // The strongest opponents restart the player's ability buttons at every blow.
            for (const char* name : {"btnMagic", "btnShield", "btnJerk"}) {
                if (platform::ObjectRef button = engine.FindByName(name)) {
                    auto& clip = button->RequireComponent<platform::ClipPlayer>();
                    clip.Stop();
                    clip.Play();
                }
            }
        }
    } else {
        timeBtwAttack -= engine.FixedDeltaTime();
    }
}

void Enemy::Damage(float amount) {
    platform::Engine& engine = GetEngine();
    glm::quat none(1, 0, 0, 0);
    if (health[index] > 0 && !death) {
        glm::vec3 at = GetObject().Position();
        if (indexPoison != 0) engine.CreateResource("psJerk3", at, none);
        else if (!engine.FindByName("Player")->RequireComponent<PlayerController>().jerk)
            engine.Create(psBlood, at, none);  // a hit taken from a dash shows no blood
        if (shield) {
            arena::PlaySound(engine, "pshield");
            health[index] -= amount / defense[shieldIndex];
            anim->SetTrigger("Shield");
        } else {
            arena::PlaySound(engine, "phurt");
            health[index] -= amount;
            anim->SetTrigger("Damage");
        }
        ShowHealth(health[index] / maxHealth);
    }
    if (health[index] <= 0 && !death) {
        Slot(4).SetLocalScale({0, 1, Slot(4).LocalScale().z});
        arena::PlaySound(engine, "edeath");
        death = true;
        anim->SetTrigger("Death");
        Schedule("ResetScene", 1.5);
    }
}

void Enemy::ResetScene() {
    platform::Engine& engine = GetEngine();
    if (!clone) {
        UIHelper& match = arena::MainCamera(engine).RequireComponent<UIHelper>();
        // A fight has one outcome: when the player fell first, this death reports nothing.
        if (!match.Settled()) {
            arena::ReportAchievement(engine, GameServiceIds::achievement_first_blood);
            match.Win();
            platform::Prefs& prefs = engine.GetPrefs();
            // The first win over the strongest opponent leads to the closing video.
            if (index == 7 && !prefs.Has(profile::kKing)) {
                prefs.SetInt(profile::kKing, 1);
                engine.LoadScene("video2");
            }
        }
    }
    engine.Destroy(GetObject());
}
