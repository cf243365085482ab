#include <gtest/gtest.h>

#include <map>

#include <algorithm>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "GameComponents.h"
#include "fighters/Enemy.h"
#include "match/UIHelper.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runner/Headless.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiSystem.h"
#include "support/ArenaBot.h"

using namespace platform;

namespace {

struct FightResult {
    bool ended = false;
    bool won = false;
    double seconds = 0;
    size_t faults = 0;
    int outcomes = 0;
    // Every fault by its text, those after a fighter fell included (the soak's tally).
    std::map<std::string, int> kinds;
    // Pictures shown during the fight that the arena's list left out (drawn late).
    std::set<std::string> unprepared;
};

// The pictures shown now: the sprites and images of every shown object.
void ShownPictures(const Object& o, std::set<std::string>& out) {
    if (!o.ActiveSelf() || o.Destroyed()) return;
    for (auto& c : o.Components()) {
        if (!c->Enabled()) continue;
        if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get()); s && !s->sprite.Empty()) out.insert(s->sprite.name);
        if (auto* i = dynamic_cast<const Image*>(c.get()); i && !i->sprite.Empty()) out.insert(i->sprite.name);
    }
    for (auto& child : o.Children()) ShownPictures(*child, out);
}

// The soak's tally of fault kinds over all fights, printed at the end of a tour.
std::map<std::string, int>& FaultKinds() {
    static std::map<std::string, int> kinds;
    return kinds;
}

enum class Style {
    // The starting loadout; walks at the enemy and strikes when in reach, nothing else.
    Beginner,
    // A mid-range bought loadout (skin 3, weapon 3, shield 2, magic 3, dash 1); also
    // shields, dashes, casts and hops now and then.
    MidRange,
};

FightResult BotFight(int arena, unsigned seed, Style style) {
    ComponentRegistry registry;
    RegisterGameComponents(registry);
    auto prefs = std::make_unique<MemoryPrefs>();
    if (style == Style::MidRange) {
        prefs->SetInt("index", 3);
        prefs->SetInt("weaponIndex", 3);
        prefs->SetInt("shieldIndex", 2);
        prefs->SetInt("magicIndex", 3);
        prefs->SetInt("jerkIndex", 1);
    }
    prefs->SetInt("level", arena);
    Headless game(registry, POCKET_CONTENT_DIR, std::move(prefs), seed);
    // The log is on for the faults' texts; the other events are dropped every frame.
    game.engine->SetLogEnabled(true);
    Engine& e = *game.engine;
    std::map<std::string, int> kinds;
    auto collect = [&] {
        for (auto& event : e.TakeEvents())
            if (event.rfind("fault ", 0) == 0) ++kinds[event.substr(6)];
    };
    std::string scene = "arena" + std::to_string(arena);
    e.LoadSceneNow(scene);
    ArenaBot bot(game, seed * 7919u + static_cast<unsigned>(arena),
                 style == Style::Beginner ? ArenaBot::Style::Beginner : ArenaBot::Style::Skilled);
    const int limit = static_cast<int>(180 / Engine::kStepSeconds);
    int frame = 0;
    // Once a fighter has fallen, rules that look for the fallen one end at that lookup
    // (the enemy stepping on a trap after the player fell), which the engine reports; only
    // faults of the fight itself count.
    std::optional<size_t> faultsWhenSettled;
    const std::vector<std::string>& list = game.renderer->SceneSprites(scene);
    const std::set<std::string> prepared(list.begin(), list.end());
    std::set<std::string> unprepared;
    for (; frame < limit && e.SceneName() == scene; ++frame) {
        ObjectRef player = e.FindByName("Player");
        ObjectRef enemy = e.FindByName("Enemy");
        if (!faultsWhenSettled && (!player || !enemy || enemy->RequireComponent<Enemy>().death))
            faultsWhenSettled = e.FaultCount();
        bot.Frame(frame);
        collect();
        // Effects live for half a second or more, so a look every few frames sees them.
        if (frame % 4 == 0 && e.SceneName() == scene) {
            std::set<std::string> shown;
            for (auto& root : e.Roots()) ShownPictures(*root, shown);
            for (const std::string& picture : shown)
                if (!prepared.count(picture)) unprepared.insert(picture);
        }
    }
    FightResult r;
    r.kinds = std::move(kinds);
    r.unprepared = std::move(unprepared);
    r.ended = e.SceneName() != scene;
    r.seconds = frame * Engine::kStepSeconds;
    r.faults = faultsWhenSettled.value_or(e.FaultCount());
    r.won = game.prefs->GetInt("countwin") == 1;
    r.outcomes = game.prefs->GetInt("countwin") + game.prefs->GetInt("countLose");
    return r;
}

// POCKET_BOT_FIGHTS sets how many fights each arena gets (a longer soak, or the README's
// table from a release build); the default keeps ./test quick under the sanitizers.
int FightsPerArena(int quick) {
    const char* text = std::getenv("POCKET_BOT_FIGHTS");
    int n = text ? std::atoi(text) : 0;
    return n >= 1 ? n : quick;
}

// POCKET_BOT_ARENAS=N or N-M keeps a soak to some arenas (when tuning one of them).
std::pair<int, int> Arenas() {
    const char* text = std::getenv("POCKET_BOT_ARENAS");
    if (!text) return {1, 8};
    int from = 0, to = 0;
    char dash = 0;
    std::istringstream in(text);
    in >> from;
    if (in >> dash >> to && dash == '-') return {std::clamp(from, 1, 8), std::clamp(to, from, 8)};
    return {std::clamp(from, 1, 8), std::clamp(from, 1, 8)};
}

// Fights every arena and prints a row per arena; returns the wins per arena.
std::vector<int> Tour(Style style, int fights, const char* title) {
    std::cout << title << "\narena | bot wins | median fight (s)\n";
    std::vector<int> winsPerArena;
    auto [first, last] = Arenas();
    for (int arena = first; arena <= last; ++arena) {
        int wins = 0;
        std::vector<double> lengths;
        for (unsigned seed = 1; seed <= static_cast<unsigned>(fights); ++seed) {
            SCOPED_TRACE("arena " + std::to_string(arena) + ", seed " + std::to_string(seed));
            FightResult r = BotFight(arena, seed, style);
            EXPECT_TRUE(r.ended) << "the fight did not end within 3 minutes";
            EXPECT_EQ(r.faults, 0u);
            EXPECT_EQ(r.outcomes, 1);
            EXPECT_TRUE(r.unprepared.empty()) << "shown but not prepared: " << *r.unprepared.begin();
            wins += r.won;
            lengths.push_back(r.seconds);
            for (auto& [kind, n] : r.kinds) FaultKinds()[kind] += n;
        }
        std::sort(lengths.begin(), lengths.end());
        const size_t half = lengths.size() / 2;
        double median = lengths.size() % 2 ? lengths[half] : (lengths[half - 1] + lengths[half]) / 2;
        std::cout << arena << " | " << wins << "/" << fights << " | " << std::fixed << std::setprecision(1) << median
                  << std::endl;
        winsPerArena.push_back(wins);
    }
    std::cout << "faults by kind (all after a fighter fell, or the fight would count them):\n";
    for (auto& [kind, n] : FaultKinds()) std::cout << "  " << n << " x " << kind << "\n";
    FaultKinds().clear();
    return winsPerArena;
}

TEST(ArenaBot, EveryArenaEndsInOneOutcomeWithoutFaults) {
    Tour(Style::MidRange, FightsPerArena(4), "mid-range loadout");
}

TEST(ArenaBot, ABeginnerFindsEveryArenaAtLeastAsHardAsTheOneBefore) {
    std::vector<int> wins = Tour(Style::Beginner, FightsPerArena(2), "starting loadout, walk and strike");
    // The curve only means something over enough fights (the README's soak); a short run
    // checks that every fight ends cleanly.
    if (FightsPerArena(2) < 8 || Arenas() != std::pair{1, 8}) return;
    for (size_t i = 1; i < wins.size(); ++i) EXPECT_LE(wins[i], wins[i - 1]) << "arena " << i + 1;
}

}  // namespace
