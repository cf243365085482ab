// The enemy's reactions to the arena: landing, water, the player's dash, traps and ladders.
#include "fighters/Arena.h"
#include "fighters/Enemy.h"
#include "fighters/PlayerController.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody2D.h"

void Enemy::OnTriggerBegin(const platform::Contact& contact) {
    platform::Engine& engine = GetEngine();
    platform::Object& other = *contact.other;
    glm::quat none(1, 0, 0, 0);

    // Each test stands on its own: one touch can land, drown and launch at once.
    if (other.Tag() == "ground" && !ground) {
        ground = true;  // armed again when a solid contact with ground ends
        engine.CreateResource("psGround", GetObject().Position(), none);
        arena::PlaySound(engine, "efall");
    }

    if (other.Name() == "Water") {
        // Water kills without going through Damage(): health keeps its value, and the death flag
        // set here stops Damage() from starting a second death. ResetScene follows after 0.1
        // seconds instead of the usual 1.5.
        death = true;
        anim->SetTrigger("Death");
        engine.CreateResource("psWater", GetObject().Position(), none);
        arena::PlaySound(engine, "ewater");
        Schedule("ResetScene", 0.1);
    }

    if (other.Tag() == "Player") {
        PlayerController* dasher = other.GetComponent<PlayerController>();
        // Touching the player matters only while a dash is under way; otherwise nothing in this
        // block happens.
        if (dasher && dasher->jerk) {
            arena::PlaySound(engine, "ejerkEnd");
            dasher->jerk = false;  // one dash hits once
            // The dash type picks the effect: 1 wounds, 2 freezes, 3 poisons. With another value
            // the dash still ends, with its sound alone.
            int type = engine.FindByName("Player")->RequireComponent<PlayerController>().indexJerk;
            glm::vec3 at = GetObject().Position();
            if (type == 1) {
                engine.CreateResource("psJerk1", at, none);
                // A weapon damage of 4 makes this a blow of 8, which Damage() still reduces if the
                // shield is up.
                Damage(dasher->damage[dasher->weaponIndex] * 2);
            } else if (type == 2) {
                engine.CreateResource("psJerk2", at, none);
                arena::PlaySound(engine, "ejerkEndFreeze");
                // A speed of 6 drops to 2 until OffFreeze() multiplies it back to 6.
                speed[index] /= 3;
                TintBody(arena::kFrozen);
                Schedule("OffFreeze", 3);
            } else if (type == 3) {
                engine.CreateResource("psJerk3", at, none);
                arena::PlaySound(engine, "ejerkEndPoison");
                speed[index] *= 0.5f;  // never given back
                TintBody(arena::kPoisoned);
                // The count must start at zero so that the third of the ticks scheduled below, at
                // 6 seconds, is the one that reaches 3 and ends the poison.
                indexPoison = 0;
                Schedule("OffPoison", 2);
                Schedule("OffPoison", 4);
                Schedule("OffPoison", 6);
            }
        }
    }

    // A trap is used up by its one hit; a dead enemy leaves it in place.
    if (other.Tag() == "trapEnemy" && !death) {
        Damage(1);
        engine.Destroy(other);
    }

    if (other.Tag() == "ladder") {
        arena::LadderLaunch(GetObject(), *rb, *anim);
    }
}

// Each beginning counted here is paired with an end in OnContactEnd(), under the same tag test.
void Enemy::OnContactBegin(const platform::Contact& contact) {
    if (contact.other->Tag() == "ground") ++groundContacts_;
}

void Enemy::OnContactEnd(const platform::Contact& contact) {
    if (contact.other->Tag() != "ground") return;
    // The floor at zero keeps an unmatched end from making the count negative, which would let a
    // later landing go uncounted.
    if (groundContacts_ > 0) --groundContacts_;
    // Standing across two cells gives a count of 2; leaving one gives 1 and the enemy is still
    // grounded. Only at 0 can the next ground trigger play the landing effect again.
    if (groundContacts_ == 0 && !death) ground = false;
}
