#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "GameComponents.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTriggers.h"

using namespace platform;

namespace {

TEST(UiTriggers, ConvexOutlinesOverlapWhenTheyShareAPoint) {
    const std::vector<glm::vec2> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        std::vector<glm::vec2> other;
        bool overlaps;
    } cases[] = {
        {{{5, 5}, {15, 5}, {15, 15}, {5, 15}}, true},       // corners inside each other
        {{{10, 0}, {20, 0}, {20, 10}}, true},               // touching along an edge
        {{{11, 0}, {20, 0}, {20, 10}}, false},              // just apart
        {{{-5, 12}, {12, -5}, {20, 20}}, true},             // a triangle across a corner
        {{{12, 12}, {20, 12}, {20, 20}}, false},            // beyond a corner: only the triangle's edge separates
        {{{5, -5}, {5, 20}}, true},                         // a line through it
        {{{-1, 11}, {-5, 20}}, false},                      // a line beside it
    };
    for (auto& c : cases) EXPECT_EQ(UiTriggers::Overlap(square, c.other), c.overlaps);
    EXPECT_FALSE(UiTriggers::Overlap(square, {}));
}

struct WheelGame {
    ComponentRegistry registry;
    std::unique_ptr<Headless> game;
    explicit WheelGame(uint32_t seed) {
        RegisterGameComponents(registry);
        auto prefs = std::make_unique<MemoryPrefs>();
        prefs->SetInt("Start", 1);  // no first-launch loading screen
        game = std::make_unique<Headless>(registry, POCKET_CONTENT_DIR, std::move(prefs), seed);
        game->engine->SetLogEnabled(false);
        game->engine->LoadSceneNow("menu");
        Frame();
        Frame();
    }
    Engine& E() { return *game->engine; }
    void Frame() { E().Frame(Engine::kStepSeconds); }
    float Speed() {
        Object& pointer = *E().FindAny("FortunePointer");
        return std::stof(pointer.FindComponent("RotateFortune")->Type().FindField("speed")->text(*pointer.FindComponent("RotateFortune")));
    }
    void Tap(const char* name) {
        Object& o = *E().FindByName(name);
        game->ui->Press(o, 1);
        game->ui->Release(o, 1, true);
    }
};

// In the menu: every spin starts at 9 to 11 degrees a step, slows by 0.04 a step, lasts 226 to 276
// steps and turns the wheel 1000 to 1500 degrees before it stops (plus the nudges off
// pegs), and every spin ends in exactly one payout.
TEST(Wheel, SpinsSlowEvenlyAndEveryOpeningPaysOnce) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        WheelGame w(seed);
        Prefs& prefs = *w.game->prefs;
        for (int opening = 0; opening < 2; ++opening) {
            const int before = prefs.GetInt("coin");
            w.Tap("WheelCard");
            const float start = w.Speed();
            EXPECT_GE(start, 9.0f);
            EXPECT_LE(start, 11.0f);
            w.Frame();
            EXPECT_NEAR(w.Speed(), start - 0.04f, 1e-4f);
            // Counted to the first stop: a stop on a peg shows as the speed jumping back up.
            int steps = 1;
            float last = w.Speed();
            while (last > 0 && steps < 400) {
                w.Frame();
                const float now = w.Speed();
                ++steps;
                if (now > last) break;
                last = now;
            }
            EXPECT_GE(steps, 226);
            EXPECT_LE(steps, 276);
            for (int i = 0; i < 120 && w.E().FindByName("PanelWheelFortune"); ++i) w.Frame();
            EXPECT_FALSE(w.E().FindByName("PanelWheelFortune")) << "the panel stays open";
            const int won = prefs.GetInt("coin") - before;
            EXPECT_GE(won, 10);
            EXPECT_LE(won, 200);
            EXPECT_EQ(w.E().FaultCount(), 0u);
        }
    }
}

}  // namespace
