#pragma once
#include <cmath>
#include <random>

#include "platform/engine/Engine.h"
#include "platform/runner/Headless.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"

// A simple player for the arenas with its own seeded dice, so the arenas alone decide
// how hard a fight is. It plays whatever loadout the profile gives the fighter; buttons
// the fighter cannot use are hidden and so never pressed.
class ArenaBot {
public:
    enum class Style {
        // Walks at the enemy and strikes when in reach, nothing else.
        Beginner,
        // Also raises the shield, dashes, casts and hops now and then.
        Skilled,
    };

    ArenaBot(platform::Headless& game, unsigned seed, Style style = Style::Skilled)
        : game_(game), dice_(seed), style_(style) {}

    // Plays one frame (a tap holds its button for one frame more).
    void Frame(int frame) {
        platform::Engine& e = *game_.engine;
        platform::ObjectRef player = e.FindByName("Player");
        platform::ObjectRef enemy = e.FindByName("Enemy");
        platform::Object* stickObject = e.FindAny("Joystick");
        auto* stick = stickObject ? stickObject->GetComponent<platform::Joystick>() : nullptr;
        if (player && enemy && stick && frame % 5 == 0) {
            float dx = enemy->Position().x - player->Position().x;
            float toward = dx > 0 ? 1.0f : -1.0f;
            // A light touch near the enemy keeps the fighter facing it.
            float run = std::abs(dx) > 1.2f ? toward : 0.2f * toward;
            if (style_ == Style::Beginner) {
                stick->SetRaw({run, 0});
                if (std::abs(dx) < 2.2f) Tap("btnAttack");
            } else {
                float up = Roll(12) == 0 ? 1.0f : 0.0f;
                stick->SetRaw({run, up});
                if (std::abs(dx) < 2.2f && Roll(3) == 0) Tap("btnAttack");
                else if (Roll(25) == 0) Tap("btnShield");
                else if (Roll(60) == 0) Tap("btnJerk");
                else if (Roll(150) == 0) Tap("btnMagic");
            }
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
    Style style_;
};
