#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <random>

#include "GameComponents.h"
#include "fighters/Enemy.h"
#include "match/UIHelper.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"

using namespace platform;

namespace {

struct FightResult {
    bool ended = false;
    bool won = false;
    double seconds = 0;
    size_t faults = 0;
    int outcomes = 0;
};

// A simple player: walks at the enemy, strikes in reach, raises the shield, dashes and
// casts now and then, with its own seeded dice. Its loadout is fixed (a mid-range
// fighter), so the arenas alone decide how hard a fight is.
FightResult BotFight(int arena, unsigned seed) {
    ComponentRegistry registry;
    RegisterGameComponents(registry);
    auto prefs = std::make_unique<MemoryPrefs>();
    prefs->SetInt("index", 3);
    prefs->SetInt("weaponIndex", 3);
    prefs->SetInt("shieldIndex", 2);
    prefs->SetInt("magicIndex", 3);
    prefs->SetInt("jerkIndex", 1);
    prefs->SetInt("level", arena);
    Headless game(registry, POCKET_CONTENT_DIR, std::move(prefs), seed);
    game.engine->SetLogEnabled(false);
    Engine& e = *game.engine;
    std::string scene = "arena" + std::to_string(arena);
    e.LoadSceneNow(scene);
    std::mt19937 dice(seed * 7919u + static_cast<unsigned>(arena));
    auto roll = [&](int n) { return static_cast<int>(dice() % static_cast<unsigned>(n)); };
    auto tap = [&](const char* name) {
        if (ObjectRef b = e.FindByName(name)) {
            game.ui->Press(*b, 77);
            e.Frame(Engine::kStepSeconds);
            if (b) game.ui->Release(*b, 77, true);
        }
    };
    FightResult r;
    const int limit = static_cast<int>(180 / Engine::kStepSeconds);
    int frame = 0;
    for (; frame < limit && e.SceneName() == scene; ++frame) {
        ObjectRef player = e.FindByName("Player");
        ObjectRef enemy = e.FindByName("Enemy");
        Object* stickObject = e.FindAny("Joystick");
        Joystick* stick = stickObject ? stickObject->GetComponent<Joystick>() : nullptr;
        if (player && enemy && stick && frame % 5 == 0) {
            float dx = enemy->Position().x - player->Position().x;
            float up = roll(12) == 0 ? 1.0f : 0.0f;
            stick->SetRaw({std::abs(dx) > 1.2f ? (dx > 0 ? 1.0f : -1.0f) : (dx > 0 ? 0.2f : -0.2f), up});
            if (std::abs(dx) < 2.2f && roll(3) == 0) tap("btnAttack");
            else if (roll(25) == 0) tap("btnShield");
            else if (roll(60) == 0) tap("btnJerk");
            else if (roll(150) == 0) tap("btnMagic");
        }
        e.Frame(Engine::kStepSeconds);
    }
    r.ended = e.SceneName() != scene;
    r.seconds = frame * Engine::kStepSeconds;
    r.faults = e.FaultCount();
    r.won = game.prefs->GetInt("countwin") == 1;
    r.outcomes = game.prefs->GetInt("countwin") + game.prefs->GetInt("countLose");
    return r;
}

// POCKET_BOT_FIGHTS sets how many fights each arena gets (a longer soak, or the README's
// table from a release build); the default keeps ./test quick under the sanitizers.
int FightsPerArena() {
    const char* text = std::getenv("POCKET_BOT_FIGHTS");
    int n = text ? std::atoi(text) : 0;
    return n >= 2 ? n : 6;
}

TEST(ArenaBot, EveryArenaEndsInOneOutcomeWithoutFaults) {
    const int kFights = FightsPerArena();
    std::cout << "arena | bot wins | median fight (s)\n";
    for (int arena = 1; arena <= 8; ++arena) {
        int wins = 0;
        std::vector<double> lengths;
        for (unsigned seed = 1; seed <= static_cast<unsigned>(kFights); ++seed) {
            SCOPED_TRACE("arena " + std::to_string(arena) + ", seed " + std::to_string(seed));
            FightResult r = BotFight(arena, seed);
            EXPECT_TRUE(r.ended) << "the fight did not end within 3 minutes";
            EXPECT_EQ(r.faults, 0u);
            EXPECT_EQ(r.outcomes, 1);
            wins += r.won;
            lengths.push_back(r.seconds);
        }
        std::sort(lengths.begin(), lengths.end());
        const size_t half = lengths.size() / 2;
        double median = lengths.size() % 2 ? lengths[half] : (lengths[half - 1] + lengths[half]) / 2;
        std::cout << arena << " | " << wins << "/" << kFights << " | " << std::fixed << std::setprecision(1) << median
                  << "\n";
    }
}

}  // namespace
