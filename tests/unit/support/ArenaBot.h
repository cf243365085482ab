#pragma once
#include <cmath>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/runner/Headless.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"

// A simple player for the arenas: walks at the enemy, strikes in reach, raises the
// shield, dashes and casts now and then, with its own seeded dice. It plays whatever
// loadout the profile gives the fighter; buttons the fighter cannot use are hidden and
// so never pressed.
class ArenaBot {
public:
    ArenaBot(platform::Headless& game, unsigned seed) : game_(game), dice_(seed) {}

    // Plays one frame (a tap holds its button for one frame more).
    void Frame(int frame) {
        platform::Engine& e = *game_.engine;
        platform::ObjectRef player = e.FindByName("Player");
        platform::ObjectRef enemy = e.FindByName("Enemy");
        platform::Object* stickObject = e.FindAny("Joystick");
        auto* stick = stickObject ? stickObject->GetComponent<platform::Joystick>() : nullptr;
        if (player && enemy && stick && frame % 5 == 0) {
            float dx = enemy->Position().x - player->Position().x;
            float up = Roll(12) == 0 ? 1.0f : 0.0f;
            stick->SetRaw({std::abs(dx) > 1.2f ? (dx > 0 ? 1.0f : -1.0f) : (dx > 0 ? 0.2f : -0.2f), up});
            if (std::abs(dx) < 2.2f && Roll(3) == 0) Tap("btnAttack");
            else if (Roll(25) == 0) Tap("btnShield");
            else if (Roll(60) == 0) Tap("btnJerk");
            else if (Roll(150) == 0) Tap("btnMagic");
        }
        e.Frame(platform::Engine::kStepSeconds);
    }

private:
    int Roll(int n) { return static_cast<int>(dice_() % static_cast<unsigned>(n)); }
    void Tap(const char* name) {
        platform::Engine& e = *game_.engine;
        if (platform::ObjectRef b = e.FindByName(name)) {
            game_.ui->Press(*b, 77);
            e.Frame(platform::Engine::kStepSeconds);
            if (b) game_.ui->Release(*b, 77, true);
        }
    }

    platform::Headless& game_;
    std::mt19937 dice_;
};
