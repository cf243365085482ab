#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/system/SystemServices.h"
#include "support/TestContent.h"

using namespace platform;

// A link is handed to xdg-open, which ends once the browser has it; the game collects
// the finished helper at its next frame instead of leaving a zombie behind.
TEST(SystemLinks, FinishedLinkHelpersAreCollected) {
    TestContent content;
    content.Write("bin/xdg-open", "#!/bin/sh\nexit 0\n");
    std::string bin = content.Root() + "/bin";
    chmod((bin + "/xdg-open").c_str(), 0755);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (bin + ":" + oldPath).c_str(), 1);

    ComponentRegistry registry;
    Content data(content.Root());
    MemoryPrefs prefs;
    Engine engine(registry, data, prefs);
    RealSystem system(engine);
    engine.AddSystem(&system);
    system.OpenLink("https://example.org/");
    system.OpenLink("https://example.org/two");
    for (int i = 0; i < 100 && system.RunningHelpers() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        engine.Frame(Engine::kStepSeconds);
    }
    EXPECT_EQ(system.RunningHelpers(), 0u);
    setenv("PATH", oldPath.c_str(), 1);
}

#include "platform/render/WindowState.h"

// A saved window size opens the window again, kept within the screen; nothing usable
// saved keeps the size the game would open with.
TEST(WindowStateTest, TheSavedSizeFitsTheScreen) {
    MemoryPrefs prefs;
    WindowState::Keys keys{"Fullscreen", "WindowWidth", "WindowHeight"};
    EXPECT_EQ(WindowState::SavedSize(prefs, keys, {1280, 720}, {1920, 1080}), glm::ivec2(1280, 720));
    prefs.SetInt("WindowWidth", 1600);
    prefs.SetInt("WindowHeight", 900);
    EXPECT_EQ(WindowState::SavedSize(prefs, keys, {1280, 720}, {1920, 1080}), glm::ivec2(1600, 900));
    EXPECT_EQ(WindowState::SavedSize(prefs, keys, {1280, 720}, {1366, 768}), glm::ivec2(1366, 768));
    prefs.SetInt("WindowWidth", 20);  // smaller than a window may be
    EXPECT_EQ(WindowState::SavedSize(prefs, keys, {1280, 720}, {1920, 1080}), glm::ivec2(1280, 720));
}
