// The player's reactions to the arena: traps, water, the enemy's dash hits, breakable
// ground, the hidden achievement spot, the skeleton provocation and ladders.
#include "fighters/Arena.h"
#include "fighters/Enemy.h"
#include "fighters/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody2D.h"
#include "services/GameServiceIds.h"

void PlayerController::OnContactBegin(const platform::Contact& contact) {
    platform::Engine& engine = GetEngine();
    platform::Object& other = *contact.other;
    glm::quat none(1, 0, 0, 0);

    // Each test stands on its own: one touch may meet several of them.
    if (other.Tag() == "trap" && !death) Damage(static_cast<float>(engine.Rand().Range(4, 6)));

    if (other.Name() == "Water") {
        // Drowning kills without taking health; the fighter stays shown.
        arena::ReportAchievement(engine, GameServiceIds::achievement_to_drown);
        death = true;
        engine.CreateResource("psWater", GetObject().Position(), none);
        arena::PlaySound(engine, "pwater");
        anim->SetTrigger("Death");
        Schedule("ResetScene", 0.5);
    }

    if (other.Tag() == "Enemy") {
        platform::Ref<Enemy> dasher(&other.RequireComponent<Enemy>());
        if (dasher->jerk) {
            Damage(2 * dasher->damage[dasher->weaponIndex]);
            arena::PlaySound(engine, "pjerkEnd");
            int type = engine.FindByName("Enemy")->RequireComponent<Enemy>().indexJerk;
            glm::vec3 at = GetObject().Position();
            if (type == 1) {
                engine.CreateResource("psJerk1", at, none);
                other.RequireComponent<platform::Rigidbody2D>().SetVelocity({0, 0});  // the dasher stops dead
            } else if (type == 2) {
                engine.CreateResource("psJerk2", at, none);
                speed[index] /= 3;
                TintBody(arena::kFrozen);
                Schedule("OffFreeze", 3);
                arena::PlayClip(arena::MainCamera(engine), "freeze");
                arena::PlaySound(engine, "pjerkEndFreeze");
            } else if (type == 3) {
                engine.CreateResource("psJerk3", at, none);
                arena::PlaySound(engine, "pjerkEndPoison");
                speed[index] *= 0.5f;  // never given back within the fight
                TintBody(arena::kPoisoned);
                arena::PlayClip(arena::MainCamera(engine), "freeze");
                indexPoison = 0;
                Schedule("OffPoison", 2);
                Schedule("OffPoison", 4);
                Schedule("OffPoison", 6);
            }
            dasher->jerk = false;  // one dash hits once
        }
    }

    if (jerk && other.Tag() == "ground1") {
        arena::PlaySound(engine, "dirt");
        engine.Destroy(other);
    }
}

void PlayerController::OnTriggerBegin(const platform::Contact& contact) {
    platform::Engine& engine = GetEngine();
    platform::Object& other = *contact.other;

    if (other.Name() == "Help") arena::ReportAchievement(engine, GameServiceIds::achievement_help);

    if (other.Name() == "hpEnemy") {
        // Every entry takes one step off the countdown; at its end the enemy answers.
        time -= engine.DeltaTime();
        if (time <= 0) {
            engine.FindByName("Enemy")->RequireComponent<Enemy>().SkeletAttack();
            time = 15;
        }
    }

    if (other.Tag() == "trap" && !death) {
        Damage(1);
        engine.Destroy(other);
    }

    if (other.Tag() == "ladder") {
        arena::LadderLaunch(GetObject(), *rb, *anim);
    }
}

void PlayerController::OffFreeze() {
    speed[index] *= 3;
    TintBody(arena::kNormal);
    SetCameraSize(8);
}

void PlayerController::OffPoison() {
    ++indexPoison;
    Damage(1);
    SetCameraSize(7);
    if (indexPoison >= 3) {
        TintBody(arena::kNormal);
        indexPoison = 0;
    }
}
