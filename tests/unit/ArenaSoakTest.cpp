#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "GameComponents.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "platform/runner/Runner.h"
#include "platform/runner/ServiceCommands.h"
#include "platform/ui/UiRunnerCommands.h"

using namespace platform;

namespace {

// A careless player mashing every control in the first arena, with a bought loadout:
// whatever happens, nothing faults and the fight ends in one outcome within 3 minutes.
std::string MashingScript(unsigned seed) {
    std::mt19937 rng(seed);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    std::ostringstream s;
    s << "pref set index 3\npref set weaponIndex 4\npref set shieldIndex 2\n"
      << "pref set magicIndex " << 1 + pick(4) << "\npref set jerkIndex " << 1 + pick(3) << "\n"
      << "pref set indexDoubleDamage 2\npref set indexVampirism 1\nload arena1\n";
    const char* sticks[] = {"-1 0", "-0.5 0", "0 0", "0.5 0", "1 0", "1 0", "1 1", "-1 1"};
    for (int i = 0; i < 1800; ++i) {  // 1800 × 5 frames = 3 minutes of play
        s << "stick " << sticks[pick(8)] << "\n";
        int r = pick(100);
        if (r < 30) s << "tap btnAttack\n";
        else if (r < 35) s << "tap btnShield\n";
        else if (r < 38) s << "key tap B\n";
        else if (r < 40) s << "tap btnMagic\n";
        // Once the fight is settled its panel covers the controls, and a covered
        // control cannot be tapped; the rest is the wait for the menu.
        s << "frames 5\nstop-if get PanelWin active == true\nstop-if get PanelLose active == true\n";
    }
    return s.str();
}

TEST(ArenaSoak, AMashedFightEndsOnceWithoutFaults) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        ComponentRegistry registry;
        RegisterGameComponents(registry);
        Headless game(registry, POCKET_CONTENT_DIR, std::make_unique<MemoryPrefs>(), seed);
        std::ostringstream out, err;
        Runner runner(*game.engine, out, err);
        runner.SetInput(&game.input);
        runner.SetFixedSystem(game.system.get());
        InstallServiceCommands(runner, *game.services, *game.ads);
        InstallUiRunnerCommands(runner, *game.ui, *game.renderer, "");
        ASSERT_EQ(runner.RunText(MashingScript(seed)), 0) << err.str();
        ASSERT_EQ(runner.RunText("seconds 4\n"), 0) << err.str();
        EXPECT_NE(game.engine->SceneName(), "arena1") << "the fight did not end within 3 minutes";
        EXPECT_EQ(game.engine->FaultCount(), 0u) << err.str();
        auto& prefs = *game.prefs;
        EXPECT_EQ(prefs.GetInt("countfight"), 1);
        EXPECT_EQ(prefs.GetInt("countwin") + prefs.GetInt("countLose"), 1) << "one outcome, counted once";
    }
}

}  // namespace
