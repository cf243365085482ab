/*
 * Feeds keys, pad buttons, sticks, touches and window events to an Input by hand and checks what
 * game code sees of them. The fixture writes a small settings file and a scene with one object,
 * connects the Input to an Engine and loads the scene, where a PressCounter counts presses as
 * fixed steps and frames see them. A test makes its events first and then calls Frame, which takes
 * them in; after that it reads the counters or asks the Input. The last two tests need no engine
 * and load bindings straight from JSON text.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/prefs/MemoryPrefs.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

// Counts what a fixed-step rule and a per-frame rule see of one action.
class PressCounter : public Component {
public:
    // `steps` counts the fixed steps run at all. The fixture has already run a frame when a test
    // begins, so tests compare it with an earlier reading and not with 0.
    int steps = 0, stepDowns = 0, frameDowns = 0, stepsHeld = 0;
    static void Describe(Schema<PressCounter>&) {}
    void OnFixedStep() override {
        ++steps;
        Input& in = GetEngine().Service<Input>();
        // Asked inside the step, where the answer may differ from the frame's: a press can show up
        // in a later frame's step than the frame that first saw it.
        if (in.ActionDown("Back")) ++stepDowns;
        if (in.Action("Back")) ++stepsHeld;
    }
    void OnFrame() override {
        if (GetEngine().Service<Input>().ActionDown("Back")) ++frameDowns;
    }
};

// The overlaps matter to the tests: Escape serves Pause and Back, pad B serves Dash and Back, and
// Up serves Jump and Up, each pair in two different groups. Each axis names only one side, so
// Horizontal can only go to -1 and Vertical to 1.
const char* kSettings = R"({"layers": ["Default"], "input": {"groups": [
    {"name": "arena", "actions": [
        {"name": "RunLeft", "keys": ["Left", "A"], "pad": ["DpadLeft"]},
        {"name": "Jump", "keys": ["Up", "W"], "pad": ["DpadUp"]},
        {"name": "Attack", "keys": ["J"], "pad": ["A"]},
        {"name": "Dash", "keys": ["B"], "pad": ["B"]},
        {"name": "Pause", "keys": ["Escape", "P"], "pad": ["Start"]}]},
    {"name": "menu", "actions": [
        {"name": "Up", "keys": ["Up"], "pad": ["DpadUp", "StickUp"]},
        {"name": "Back", "keys": ["Escape"], "pad": ["B"]}]}],
    "axes": {"Horizontal": {"negative": "RunLeft"}, "Vertical": {"positive": "Jump"}}}})";

class InputLatchTest : public ::testing::Test {
protected:
    // The order counts: the component type is registered and both files are written before the
    // scene loads, and the Input is provided before the first frame, as PressCounter asks for it
    // in every step and frame.
    InputLatchTest() {
        registry.Register<PressCounter>();
        content.Write("settings.json", kSettings);
        content.Write("scenes/s.json", R"({"objects": [{"name": "Rule", "components": [{"type": "PressCounter"}]}]})");
        data = std::make_unique<Content>(content.Root());
        engine = std::make_unique<Engine>(registry, *data, prefs, 1);
        engine->Provide<Input>(&input);
        engine->AddSystem(&input);
        input.Attach(*engine);
        input.UseProfile(prefs, "BindKeys.", "BindPad.");
        engine->LoadSceneNow("s");
        engine->Frame(Engine::kStepSeconds);
    }
    // Clears the scene while the services its components use are still alive.
    ~InputLatchTest() override { engine->Clear(); }
    PressCounter& Rule() { return engine->FindByName("Rule")->RequireComponent<PressCounter>(); }

    // Members are destroyed from the last to the first, so the engine goes before the content,
    // input, prefs and registry it was given. Keep it at the end.
    TestContent content;
    ComponentRegistry registry;
    MemoryPrefs prefs;
    Input input;
    std::unique_ptr<Content> data;
    std::unique_ptr<Engine> engine;
};

// Steps are 0.02 s. The first 0.012 runs none, the second brings the sum to 0.024 and runs one,
// with 0.004 left over. The frame rule sees the tap at once and the step rule one frame later; the
// third frame runs a step too, but must not report the same press again.
TEST_F(InputLatchTest, APressReachesTheNextFixedStepEvenWhenItsFrameRanNone) {
    // A frame shorter than a step runs none; its press waits for the next frame's step.
    int steps = Rule().steps;
    input.PressKey("Escape");
    input.ReleaseKey("Escape");
    engine->Frame(0.012);
    EXPECT_EQ(Rule().steps, steps);
    EXPECT_EQ(Rule().frameDowns, 1);
    engine->Frame(0.012);
    EXPECT_EQ(Rule().steps, steps + 1);
    EXPECT_EQ(Rule().stepDowns, 1);
    EXPECT_EQ(Rule().stepsHeld, 1);
    engine->Frame(0.02);
    EXPECT_EQ(Rule().stepDowns, 1);

    // 60 frames a second against 50 steps: one frame in six runs no step. A tap every
    // other frame is seen by a step every time.
    int before = Rule().stepDowns, taps = 0;
    // Thirty taps in one second. Each frame adds about 0.0167 s, so a frame without a step is
    // followed by one that has it, and a tap gets its step before the next tap comes.
    for (int i = 0; i < 60; ++i) {
        if (i % 2 == 0) {
            input.PressKey("Escape");
            input.ReleaseKey("Escape");
            ++taps;
        }
        engine->Frame(1.0 / 60.0);
    }
    // Gives a tap that may still be waiting its step before the count is compared.
    engine->Frame(0.02);
    EXPECT_EQ(Rule().stepDowns - before, taps);
}

TEST_F(InputLatchTest, AQuickTapCountsAsOnePressAndAsHeldForItsStep) {
    input.PressKey("Escape");
    // The key is up again before the frame looks, so reading only its present state would miss the
    // tap altogether.
    input.ReleaseKey("Escape");
    engine->Frame(Engine::kStepSeconds);
    EXPECT_EQ(Rule().stepDowns, 1);
    EXPECT_EQ(Rule().stepsHeld, 1);
    EXPECT_EQ(Rule().frameDowns, 1);
    engine->Frame(Engine::kStepSeconds);
    EXPECT_EQ(Rule().stepDowns, 1);
    EXPECT_EQ(Rule().stepsHeld, 1);
    // A held key is held for every step and goes down once.
    input.PressButton("B");
    for (int i = 0; i < 3; ++i) engine->Frame(Engine::kStepSeconds);
    // One press from the tap and one from the button, though the button was down for three steps.
    // The held steps are 1 + 3 = 4.
    EXPECT_EQ(Rule().stepDowns, 2);
    EXPECT_EQ(Rule().stepsHeld, 4);
    input.ReleaseButton("B");
    engine->Frame(Engine::kStepSeconds);
    // The frame of the release reports the action as up, and its step no longer counts as held.
    EXPECT_TRUE(input.ActionUp("Back"));
    EXPECT_EQ(Rule().stepsHeld, 4);
}

// With the time scale at 0 frames go on but no step runs. Unlike the press of a short frame, this
// one must not wait for a step: the Escape that closes a pause menu would otherwise act again in
// the game as soon as it resumes.
TEST_F(InputLatchTest, PressesWhilePausedAreNotKeptForTheStepAfterResuming) {
    engine->SetTimeScale(0);
    input.PressKey("Escape");
    input.ReleaseKey("Escape");
    engine->Frame(Engine::kStepSeconds);
    EXPECT_EQ(Rule().frameDowns, 1);
    engine->SetTimeScale(1);  // resumed by that press
    engine->Frame(Engine::kStepSeconds);
    EXPECT_EQ(Rule().stepDowns, 0);
}

TEST_F(InputLatchTest, ActionsAxesAndTheStickButtons) {
    input.PressKey("A");
    input.PressButton("DpadUp");
    engine->Frame(Engine::kStepSeconds);
    EXPECT_TRUE(input.Action("RunLeft"));
    EXPECT_TRUE(input.ActionDown("Jump"));
    EXPECT_TRUE(input.ActionDown("Up"));  // the d-pad serves the fight and the menus
    EXPECT_EQ(input.GetAxis("Horizontal"), -1.0f);
    // The x comes from RunLeft through Horizontal and the y from Jump through Vertical, one from a
    // key and one from the pad.
    EXPECT_EQ(input.BoundStick(), glm::vec2(-1, 1));
    // The button came after the key, and the latest device wins.
    EXPECT_EQ(input.LastDevice(), Input::Device::Gamepad);
    input.ReleaseKey("A");
    input.ReleaseButton("DpadUp");
    engine->Frame(Engine::kStepSeconds);
    EXPECT_FALSE(input.Action("RunLeft"));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0.0f);

    // The stick pushed up presses StickUp once, lets go only well below the press point.
    struct Step {
        float y;
        bool held, down;
    };
    // The order is part of the test. 0.4 doesn't press the button, but after 0.6 it doesn't let go
    // either; only 0.2 does, and then 0.9 is a new press. A single threshold would make a stick
    // trembling around it press again and again.
    const Step steps[] = {{0.4f, false, false}, {0.6f, true, true}, {0.4f, true, false},
                          {0.2f, false, false}, {0.9f, true, true}};
    for (const Step& s : steps) {
        input.SetGamepadStick({0, s.y});
        engine->Frame(Engine::kStepSeconds);
        EXPECT_EQ(input.Action("Up"), s.held) << s.y;
        EXPECT_EQ(input.ActionDown("Up"), s.down) << s.y;
    }
}

TEST_F(InputLatchTest, PadHotPlugAndWindowFocusAreNewsOfOneFrame) {
    input.ConnectPad("Test pad");
    engine->Frame(Engine::kStepSeconds);
    EXPECT_TRUE(input.PadConnected());
    EXPECT_EQ(input.PadName(), "Test pad");
    // The notice lasts one frame: the next Frame, without a new event, has to leave the list
    // empty.
    EXPECT_EQ(input.Notices(), std::vector<Input::Notice>{Input::Notice::PadConnected});
    input.PressButton("A");
    input.SetGamepadStick({1, 0});
    engine->Frame(Engine::kStepSeconds);
    EXPECT_TRUE(input.Notices().empty());
    // Pulled out: what it held is let go.
    input.DisconnectPad();
    engine->Frame(Engine::kStepSeconds);
    EXPECT_FALSE(input.PadConnected());
    EXPECT_FALSE(input.GetButton("A"));
    // Nobody released the button by hand. Unplugging has to count as a release, or the action
    // would stay held with no pad left to end it.
    EXPECT_TRUE(input.GetButtonUp("A"));
    EXPECT_EQ(input.GamepadStick(), glm::vec2(0.0f));

    input.WindowFocus(false);
    engine->Frame(Engine::kStepSeconds);
    // WentToBackground is the news of a single frame, while InBackground lasts until the window is
    // back.
    EXPECT_TRUE(input.WentToBackground());
    EXPECT_TRUE(input.InBackground());
    input.WindowMinimised(true);  // already in the background: no second news
    engine->Frame(Engine::kStepSeconds);
    EXPECT_FALSE(input.WentToBackground());
    // Focus and minimising were both reported, so both are undone before the window is expected in
    // front.
    input.WindowFocus(true);
    input.WindowMinimised(false);
    engine->Frame(Engine::kStepSeconds);
    EXPECT_FALSE(input.InBackground());
}

TEST_F(InputLatchTest, RebindingSwapsWithinAGroupAndIsKeptInTheProfile) {
    InputBindings& b = input.Bindings();
    auto r = b.Rebind("Attack", InputBindings::Device::Keyboard, "H");
    EXPECT_TRUE(r.done);
    EXPECT_EQ(r.swappedWith, "");
    // The new key replaces the action's whole list and is written to the profile at once.
    EXPECT_EQ(b.Find("Attack")->keys, std::vector<std::string>{"H"});
    EXPECT_EQ(prefs.GetText("BindKeys.Attack"), "H");

    // B is the dash's: the two trade, so the dash is still on a key.
    r = b.Rebind("Attack", InputBindings::Device::Gamepad, "B");
    EXPECT_EQ(r.swappedWith, "Dash");
    EXPECT_EQ(b.Find("Attack")->pad, std::vector<std::string>{"B"});
    EXPECT_EQ(b.Find("Dash")->pad, std::vector<std::string>{"A"});
    EXPECT_EQ(prefs.GetText("BindPad.Dash"), "A");
    // The menu's Back keeps B: another group is no clash.
    EXPECT_EQ(b.Find("Back")->pad, std::vector<std::string>{"B"});

    // Escape moved to the dash: Pause keeps P.
    r = b.Rebind("Dash", InputBindings::Device::Keyboard, "Escape");
    EXPECT_EQ(r.swappedWith, "Pause");
    // Dash had only B. It takes Escape, and Pause gets B in return at the end of what it has left:
    // Escape, P becomes P, B.
    EXPECT_EQ(b.Find("Pause")->keys, (std::vector<std::string>{"P", "B"}));

    // Another run on the same profile reads the player's bindings back.
    InputBindings again;
    // Load puts in the defaults from the settings, and UseProfile lays the stored bindings over
    // them, so they are called in this order.
    again.Load(engine->GetContent().Settings());
    again.UseProfile(&prefs, "BindKeys.", "BindPad.");
    EXPECT_EQ(again.Find("Attack")->keys, std::vector<std::string>{"H"});
    EXPECT_EQ(again.Find("Dash")->pad, std::vector<std::string>{"A"});

    b.RestoreDefaults();
    EXPECT_EQ(b.Find("Attack")->keys, std::vector<std::string>{"J"});
    EXPECT_EQ(b.Find("Pause")->keys, (std::vector<std::string>{"Escape", "P"}));
    // `again` still holds the old bindings until it rereads the profile. That it then finds B
    // shows that RestoreDefaults changed the profile too, and not just `b`.
    again.Refresh();
    EXPECT_EQ(again.Find("Dash")->pad, std::vector<std::string>{"B"});

    // A profile cleared as a whole brings the defaults back too.
    b.Rebind("Jump", InputBindings::Device::Keyboard, "Space");
    prefs.DeleteAll();
    // Nothing tells the bindings that the profile was emptied; the Input notices it during the
    // frame.
    engine->Frame(Engine::kStepSeconds);
    EXPECT_EQ(b.Find("Jump")->keys, (std::vector<std::string>{"Up", "W"}));
}

TEST_F(InputLatchTest, TouchControlsStepAsideForKeysAndPadsAndReturnAtTheNextTouch) {
    // With nothing stored under this name, the controls follow the device used last.
    input.UseTouchSetting("TouchControls");
    EXPECT_TRUE(input.TouchControlsShown());
    input.PressKey("J");
    engine->Frame(Engine::kStepSeconds);
    EXPECT_FALSE(input.TouchControlsShown());
    input.ReleaseKey("J");
    input.QueuePointer({Input::PointerAction::Kind::Move, 1, {0.5f, 0.5f}, {}});
    engine->Frame(Engine::kStepSeconds);
    EXPECT_FALSE(input.TouchControlsShown());  // a finger that only moves is no touch
    input.QueuePointer({Input::PointerAction::Kind::Down, 1, {0.5f, 0.5f}, {}});
    engine->Frame(Engine::kStepSeconds);
    EXPECT_TRUE(input.TouchControlsShown());
    // Pushing the stick is enough to count as using the pad, without any button.
    input.SetGamepadStick({0.9f, 0});
    engine->Frame(Engine::kStepSeconds);
    EXPECT_FALSE(input.TouchControlsShown());
    // The player's setting: always or never.
    prefs.SetInt("TouchControls", 1);
    // No frame is needed in between: the setting is read when asked, and 1 shows the controls
    // although the stick was used last. With 2 even a new touch doesn't bring them back.
    EXPECT_TRUE(input.TouchControlsShown());
    prefs.SetInt("TouchControls", 2);
    input.QueuePointer({Input::PointerAction::Kind::Down, 1, {0.5f, 0.5f}, {}});
    engine->Frame(Engine::kStepSeconds);
    EXPECT_FALSE(input.TouchControlsShown());
}

TEST(InputBindingsTest, MalformedSettingsAreReportedAndTheRestLoads) {
    InputBindings b;
    auto problems = b.Load(Json::parse(R"({"input": {"groups": [
        {"name": "arena", "actions": [{"name": "Attack", "keys": ["J", 3]}, {"keys": ["K"]},
                                      {"name": "Attack", "keys": ["L"]}]},
        {"actions": []}]}})"));
    // One problem each for the key 3, the action without a name, the second Attack and the group
    // without a name.
    ASSERT_EQ(problems.size(), 4u);
    ASSERT_NE(b.Find("Attack"), nullptr);
    // The bad key is dropped and the good one beside it kept. The first Attack wins, and L from
    // the second is not added to it.
    EXPECT_EQ(b.Find("Attack")->keys, std::vector<std::string>{"J"});
    EXPECT_EQ(b.Actions().size(), 1u);
    EXPECT_EQ(InputBindings::DisplayName("Escape"), "Esc");
    EXPECT_EQ(InputBindings::DisplayName("LeftShoulder"), "LB");
    // A key without a special name is shown as it is.
    EXPECT_EQ(InputBindings::DisplayName("J"), "J");
}

TEST(InputBindingsTest, ActionsAreShownWithReadableNamesInThePlayersLanguage) {
    InputBindings b;
    b.Load(Json::parse(R"({"input": {"groups": [{"name": "arena", "actions": [
        {"name": "RunLeft", "keys": ["Left", "A"], "pad": ["DpadLeft"], "also": ["StickLeft"],
         "label": ["Run left", "Бег влево", "Біг ліворуч"]},
        {"name": "Pause", "keys": ["Escape", "P"], "pad": ["Start"]}]}]}})"));
    const auto& run = *b.Find("RunLeft");
    EXPECT_EQ(InputBindings::Describe(run, InputBindings::Device::Keyboard), "\u2190, A");
    // The stick comes from "also" and is listed after the "pad" entries.
    EXPECT_EQ(InputBindings::Describe(run, InputBindings::Device::Gamepad), "D-pad \u2190, Stick \u2190");
    // The number picks the text by its place in "label", counted from 0, so 2 is the third.
    EXPECT_EQ(InputBindings::Label(run, 2), "Біг ліворуч");
    EXPECT_EQ(InputBindings::Label(*b.Find("Pause"), 1), "Pause");  // no label: its name
    EXPECT_EQ(InputBindings::Describe(*b.Find("Pause"), InputBindings::Device::Keyboard), "Esc, P");
}

}  // namespace
