// The window shows a frame only when it differs from the last one, draws every frame while
// something moves, and waits once the screen is still. Run on SDL's offscreen video
// driver, so a real window, renderer and present are counted.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <memory>

#include "GameComponents.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/SdlWindow.h"
#include "platform/runner/Headless.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {

class WindowPacing : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The software renderer: the offscreen driver's GL leaves leaks for the sanitizer.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        RegisterGameComponents(registry_);
        auto prefs = std::make_unique<MemoryPrefs>();
        prefs->SetInt("trophy", 0);
        prefs->SetInt("coin", 50);
        game_ = std::make_unique<Headless>(registry_, POCKET_CONTENT_DIR, std::move(prefs), 3);
        game_->engine->SetLogEnabled(false);
        // One window for every test, never closed: closing SDL unloads libraries whose
        // allocations the leak checker would then blame on us.
        static SdlWindow* shared = new SdlWindow("pacing", 640, 360);
        window_ = shared;
    }
    void TearDown() override {
        window_->Detach(*game_->engine);
        game_->engine->Clear();
        game_.reset();
    }
    // One pass of the window's loop, about a display frame after the last.
    void Step() {
        SDL_Delay(16);
        window_->Step(*game_->engine, game_->input, false);
    }
    // Runs until the screen is still (the opening moves of a scene are over).
    void Settle() {
        for (int i = 0; i < 300 && !window_->IsStill(); ++i) Step();
        ASSERT_TRUE(window_->IsStill()) << "the scene never came to rest";
    }
    uint64_t PresentsOver(int steps) {
        uint64_t before = window_->Presents();
        for (int i = 0; i < steps; ++i) Step();
        return window_->Presents() - before;
    }

    ComponentRegistry registry_;
    std::unique_ptr<Headless> game_;
    SdlWindow* window_ = nullptr;
};

TEST_F(WindowPacing, StillMenuShowsNothingUntilSomethingChanges) {
    game_->engine->LoadSceneNow("menu");
    Settle();
    EXPECT_EQ(PresentsOver(30), 0u);
    EXPECT_TRUE(window_->IsStill());
    // A change made by any path is shown in the very next frame.
    Object* coins = game_->engine->FindAny("CoinText");
    ASSERT_NE(coins, nullptr);
    coins->RequireComponent<Label>().SetText("777");
    EXPECT_EQ(PresentsOver(1), 1u);
    EXPECT_EQ(PresentsOver(10), 0u);
}

TEST_F(WindowPacing, PausedFightShowsNothing) {
    game_->engine->LoadSceneNow("arena1");
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_FALSE(window_->IsStill()) << "a running fight moves";
    Object* camera = game_->engine->MainCamera();
    ASSERT_NE(camera, nullptr);
    game_->engine->CallOperation(*camera->FindComponent("UIHelper"), "OnPause");
    Settle();
    EXPECT_EQ(PresentsOver(30), 0u);
}

TEST_F(WindowPacing, MovingSceneShowsEveryFrame) {
    game_->engine->LoadSceneNow("demo");
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(PresentsOver(40), 40u);
    EXPECT_FALSE(window_->IsStill());
}

TEST_F(WindowPacing, RunningFightNeverWaits) {
    game_->engine->LoadSceneNow("arena3");
    for (int i = 0; i < 50; ++i) {
        Step();
        ASSERT_FALSE(window_->IsStill()) << "frame " << i;
    }
}

}  // namespace
