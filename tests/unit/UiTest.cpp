/*
 * Drives the UI in a headless game: a test writes a scene as JSON, loads it, sends pointers, keys
 * or runner commands, and checks the state of the controls and the calls they made. The fixture
 * registers the components and writes the settings before Scene builds the game from them.
 * Pointers given straight to the UiSystem act at once, while pointers and keys sent through Input
 * take effect in the next frame. Positions are mostly reference pixels from the canvas centre,
 * turned into screen points by Screen.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/engine/ComponentRegistry.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/render/RenderComponents.h"
#include "platform/runner/Headless.h"
#include "platform/runner/Runner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Panel.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UiFocus.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiComponents.h"
#include "platform/ui/UiRunnerCommands.h"
#include "platform/ui/Utf8.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

// Writes what reaches its object: pointer hooks (with the switch's state at that
// moment) and the calls bound to it.
class TapLog : public Component {
public:
    // Hooks and bound calls share one list, so a test can compare their relative order and not
    // just their presence.
    std::vector<std::string> lines;
    static void Describe(Schema<TapLog>& s) { s.Operation("Note", &TapLog::Note); }
    void Note(std::string what) { lines.push_back(what); }
    void OnPointerDown(const PointerEvent& e) override { lines.push_back("down " + std::to_string(e.pointerId)); }
    void OnPointerUp(const PointerEvent& e) override {
        std::string s = "up " + std::to_string(e.pointerId);
        // An object without a Toggle gets no suffix. The state read here is the one before the tap
        // flips the switch.
        if (auto* t = GetObject().GetComponent<Toggle>()) s += t->isOn ? " on" : " off";
        lines.push_back(s);
    }
};

// Builds the three call lists as fields for a Button, without the outer braces. The argument
// passed to Note is the name of the list itself, so pressing the button made with Calls("B") logs
// "onDown" on B.
std::string Calls(const std::string& target) {
    auto call = [&](const char* what) {
        return R"([{"target": ")" + target + R"(", "component": "TapLog", "operation": "Note", "args": [")" + what + R"("]}])";
    };
    return R"("onDown": )" + call("onDown") + R"(, "onUp": )" + call("onUp") + R"(, "onClick": )" + call("onClick");
}

// The output is 1280x720, so one reference pixel is 2/3 of a pixel and the canvas
// centre (960, 540) is the screen point (640, 360).
class UiTest : public ::testing::Test {
protected:
    // Registration and settings come first because Scene hands this registry and this folder to
    // the new game. A test that needs other settings rewrites the file before calling Scene.
    UiTest() {
        RegisterRenderComponents(registry);
        RegisterUiComponents(registry);
        registry.Register<TapLog>();
        // Key A runs left, while pad button A presses the control named A; these are separate
        // bindings.
        content.Write("settings.json", R"({"layers": ["Default"], "input": {
            "groups": [{"name": "arena", "actions": [
                {"name": "RunLeft", "keys": ["Left", "A"]}, {"name": "RunRight", "keys": ["Right", "D"]},
                {"name": "Jump", "keys": ["Up", "W"], "pad": ["DpadUp"]},
                {"name": "Press", "keys": ["J"], "pad": ["A"], "control": "A"},
                {"name": "Missing", "pad": ["Start"], "control": "Nothing"}]}],
            "axes": {"Horizontal": {"negative": "RunLeft", "positive": "RunRight"}, "Vertical": {"positive": "Jump"}}}})");
    }

    // Replaces the game on each call, so references taken from the old scene end here. A failed
    // assertion returns from this helper alone and the calling test goes on.
    void Scene(const std::string& children) {
        content.Write("scenes/s.json", R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
                                          "children": [)" + children + "]}]}");
        game = std::make_unique<Headless>(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
        auto problems = game->engine->LoadSceneNow("s");
        ASSERT_TRUE(problems.empty()) << problems.front();
        Frames(1);
    }
    // The texts are joined as they are: the name is not escaped, and components must not be empty,
    // as a comma already stands before it.
    static std::string Control(const std::string& name, glm::vec2 at, glm::vec2 size, const std::string& components) {
        return R"({"name": ")" + name + R"(", "components": [{"type": "UIRect", "fields": {"position": [)" +
               std::to_string(at.x) + ", " + std::to_string(at.y) + R"(], "size": [)" + std::to_string(size.x) + ", " +
               std::to_string(size.y) + "]}}, " + components + "]}";
    }
    // The expected hits below are worked out from half this size, 150 by 50. Within the fixture
    // this name hides the component class, so tests write platform::Button for that.
    static std::string Button(const std::string& name, glm::vec2 at) {
        return Control(name, at, {300, 100}, R"({"type": "TapLog"}, {"type": "Button", "fields": {)" + Calls(name) + "}}");
    }
    // Reference pixels from the canvas centre to screen pixels.
    static glm::vec2 Screen(glm::vec2 fromCentre) { return {640 + fromCentre.x * 2 / 3.0f, 360 - fromCentre.y * 2 / 3.0f}; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->engine->Frame(Engine::kFixedStep);
    }
    // The name must be in the scene, since the result is dereferenced at once. Hidden objects are
    // found too.
    Object& O(const std::string& name) { return *game->engine->FindAny(name); }
    std::vector<std::string>& Log(const std::string& name) { return O(name).RequireComponent<TapLog>().lines; }
    UiSystem& Ui() { return *game->ui; }

    // Members are destroyed in reverse order, so the game goes before the registry and the content
    // it was built from.
    TestContent content;
    ComponentRegistry registry;
    std::unique_ptr<Headless> game;
};

using Lines = std::vector<std::string>;

// The bound call comes before the hook on a press but after it on a release, and onClick comes
// last.
TEST_F(UiTest, AButtonRunsItsCallsAroundThePointerHooksOfItsObject) {
    Scene(Button("B", {0, 0}));
    Ui().PointerDown(0, Screen({0, 0}));
    EXPECT_EQ(Log("B"), (Lines{"onDown", "down 0"}));
    Ui().PointerUp(0, Screen({10, 0}));
    EXPECT_EQ(Log("B"), (Lines{"onDown", "down 0", "up 0", "onUp", "onClick"}));
}

// The button reaches 150 sideways and 50 up, so 158 and 58 lie 8 outside and still click, while 70
// is 20 outside and does not. onUp runs either way.
TEST_F(UiTest, AReleaseCompletesATapOnlyOverTheButtonOrJustAroundIt) {
    struct Case {
        glm::vec2 releaseAt;  // reference pixels from the centre; the button is 300x100
        bool click;
    };
    for (const Case& c : {Case{{0, 0}, true}, Case{{0, 58}, true}, Case{{158, 0}, true}, Case{{0, 70}, false},
                          Case{{400, 0}, false}}) {
        SCOPED_TRACE(std::to_string(c.releaseAt.x) + "," + std::to_string(c.releaseAt.y));
        Scene(Button("B", {0, 0}));
        Ui().PointerDown(0, Screen({0, 0}));
        Ui().PointerUp(0, Screen(c.releaseAt));
        Lines expected = {"onDown", "down 0", "up 0", "onUp"};
        if (c.click) expected.push_back("onClick");
        EXPECT_EQ(Log("B"), expected);
    }
}

TEST_F(UiTest, TheHitAreaReachesAroundAControlButAnExactHitWins) {
    Scene(Button("Left", {-160, 0}) + "," + Button("Right", {160, 0}));
    // 6 reference pixels left of Right's edge is inside Left and within Right's margin.
    EXPECT_EQ(Ui().ControlAt(Screen({4, 0})), &O("Right"));
    // Left ends at -10 and Right starts at 10, so this point is 6 from the one and 14 from the
    // other.
    EXPECT_EQ(Ui().ControlAt(Screen({-4, 0})), &O("Left"));
    EXPECT_EQ(Ui().ControlAt(Screen({-160, 58})), &O("Left"));  // 8 above the top edge
    EXPECT_EQ(Ui().ControlAt(Screen({-160, 70})), nullptr);
}

// The later sibling lies on top. Hiding it counts at once, as no frame runs before the second
// query.
TEST_F(UiTest, TheTopmostShownControlTakesThePointer) {
    Scene(Button("Under", {0, 0}) + "," + Button("Over", {0, 0}));
    EXPECT_EQ(Ui().ControlAt(Screen({0, 0})), &O("Over"));
    O("Over").SetActive(false);
    EXPECT_EQ(Ui().ControlAt(Screen({0, 0})), &O("Under"));
}

// Pointer ids keep the fingers apart: lifting finger 1 clicks A, while B stays pressed until
// finger 2 is lifted.
TEST_F(UiTest, EveryFingerWorksItsOwnControl) {
    Scene(Button("A", {-400, 0}) + "," + Button("B", {400, 0}));
    // Through the input, as the window delivers them (0..1 of the output, y down).
    Input& in = game->input;
    auto at = [](glm::vec2 fromCentre) { return Screen(fromCentre) / glm::vec2(1280, 720); };
    in.QueuePointer({Input::PointerAction::Kind::Down, 1, at({-400, 0}), {}});
    in.QueuePointer({Input::PointerAction::Kind::Down, 2, at({400, 0}), {}});
    Frames(1);
    in.QueuePointer({Input::PointerAction::Kind::Up, 1, at({-400, 0}), {}});
    Frames(1);
    EXPECT_EQ(Log("A"), (Lines{"onDown", "down 1", "up 1", "onUp", "onClick"}));
    EXPECT_EQ(Log("B"), (Lines{"onDown", "down 2"}));
    in.QueuePointer({Input::PointerAction::Kind::Up, 2, at({400, 0}), {}});
    Frames(1);
    EXPECT_EQ(Log("B").back(), "onClick");
}

// The entry "up 0 on" proves that the hook still sees the old state. onChanged runs after onClick,
// and the press alone changes nothing.
TEST_F(UiTest, ASwitchFlipsAfterItsObjectsHandlersThenRunsOnChanged) {
    Scene(Control("T", {0, 0}, {160, 80},
                  R"({"type": "TapLog"}, {"type": "Button", "fields": {"onClick": [{"target": "T", "component": "TapLog",
                     "operation": "Note", "args": ["click"]}]}},
                     {"type": "Toggle", "fields": {"isOn": true, "onChanged": [{"target": "T", "component": "TapLog",
                     "operation": "Note", "args": ["changed"]}]}})"));
    Toggle& t = O("T").RequireComponent<Toggle>();
    Ui().PointerDown(0, Screen({0, 0}));
    EXPECT_TRUE(t.isOn);
    Ui().PointerUp(0, Screen({0, 0}));
    EXPECT_FALSE(t.isOn);
    EXPECT_EQ(Log("T"), (Lines{"down 0", "up 0 on", "click", "changed"}));
    // A release away from it is no tap.
    Ui().PointerDown(0, Screen({0, 0}));
    Ui().PointerUp(0, Screen({500, 0}));
    EXPECT_FALSE(t.isOn);
}

// The rim is 150 from the centre, so 75 gives 0.5, with the dead zone not subtracted. Finger 4
// lands outside and then slides over the left half, which must not change the value of about
// 0.707. Lifting finger 3 resets the stick even far outside it.
TEST_F(UiTest, TheJoystickFollowsOnlyTheFingerThatGrabbedItAndReturnsToZero) {
    Scene(Control("Stick", {0, 0}, {300, 300}, R"({"type": "Joystick", "fields": {"deadZone": 0.1}})"));
    Joystick& j = O("Stick").RequireComponent<Joystick>();
    Ui().PointerDown(3, Screen({0, 0}));
    Ui().PointerMove(3, Screen({75, 0}));
    EXPECT_NEAR(j.Horizontal(), 0.5f, 1e-3f);
    Ui().PointerMove(3, Screen({600, 600}));  // beyond the rim: full deflection
    EXPECT_NEAR(glm::length(j.Value()), 1.0f, 1e-3f);
    Ui().PointerDown(4, Screen({-500, 0}));
    Ui().PointerMove(4, Screen({-75, 0}));
    EXPECT_GT(j.Horizontal(), 0.5f);
    Ui().PointerUp(3, Screen({600, 600}));
    EXPECT_EQ(j.Value(), glm::vec2(0.0f));
}

// A snapped axis ends at -1, 0 or 1 and the other keeps its value: (-0.5, 0.2) with x alone
// snapped gives (-1, 0.2). A small part beside a large one goes to 0, so (0.3, 0.05) with both
// snapped becomes (1, 0).
TEST(UiJoystickTest, DeadZoneAndEightWaySnapping) {
    struct Case {
        glm::vec2 raw;
        bool snapX, snapY;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {{0.08f, 0.05f}, false, false, {0, 0}},      // inside the dead zone of 0.1
        {{0.3f, -0.2f}, false, false, {0.3f, -0.2f}},
        {{0.3f, 0.05f}, true, true, {1, 0}},         // nearly sideways
        {{0.3f, 0.3f}, true, true, {1, 1}},          // diagonal
        {{-0.05f, 0.6f}, true, false, {0, 0.6f}},    // nearly upright: no sideways part
        {{-0.5f, 0.2f}, true, false, {-1, 0.2f}},
        {{0.05f, 0.05f}, true, true, {0, 0}},
    };
    for (const Case& c : cases) {
        glm::vec2 v = Joystick::Shape(c.raw, 0.1f, c.snapX, c.snapY);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.raw.x << "," << c.raw.y;
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.raw.x << "," << c.raw.y;
    }
}

// Keys reach the joystick through the axes in the settings: A is RunLeft, the negative end of
// Horizontal, and Up is Jump, the positive end of Vertical. Together they give (-1, 1), which is
// not cut to length 1 as a finger's value is.
TEST_F(UiTest, KeysAndAGamepadStickDriveTheJoystickToo) {
    Scene(Control("Stick", {0, 0}, {300, 300}, R"({"type": "Joystick"})"));
    Joystick& j = O("Stick").RequireComponent<Joystick>();
    game->input.PressKey("A");
    game->input.PressKey("Up");
    Frames(1);
    EXPECT_EQ(j.Value(), glm::vec2(-1, 1));
    game->input.ReleaseKey("A");
    game->input.ReleaseKey("Up");
    game->input.SetGamepadStick({0.05f, 0});  // stick drift stays in the dead zone
    Frames(1);
    EXPECT_EQ(j.Value(), glm::vec2(0.0f));
    game->input.SetGamepadStick({0, -0.8f});
    // No frame runs after the stick moved, so the joystick has to read the input when asked.
    EXPECT_NEAR(j.Vertical(), -0.8f, 1e-5f);
}

// The press arrives as pointer 1000, apart from the finger ids used in these tests, and makes the
// same calls as a finger.
TEST_F(UiTest, BoundKeysAndButtonsPressTheControlsTheirActionsName) {
    Scene(Button("A", {0, 300}));
    game->input.PressButton("A");
    game->input.PressButton("Start");  // names a control the scene lacks: nothing happens
    Frames(1);
    EXPECT_EQ(Log("A"), (Lines{"onDown", "down 1000"}));
    game->input.ReleaseButton("A");
    Frames(1);
    EXPECT_EQ(Log("A"), (Lines{"onDown", "down 1000", "up 1000", "onUp", "onClick"}));
    // A key pressed and let go within one frame is a whole tap.
    game->input.PressKey("J");
    game->input.ReleaseKey("J");
    Frames(1);
    // Two whole taps of five lines. Looking at the key's state in the frame would miss the second,
    // since J is already up by then.
    EXPECT_EQ(Log("A").size(), 10u);
    EXPECT_EQ(Log("A").back(), "onClick");
}

TEST_F(UiTest, ADropdownOpensOnATapAndATapOnAnEntrySelectsIt) {
    Scene(Control("D", {0, 200}, {400, 90},
                  R"({"type": "TapLog"}, {"type": "Dropdown", "fields": {"options": ["a", "b", "c"], "value": 0,
                     "onChanged": [{"target": "D", "component": "TapLog", "operation": "Note", "args": ["changed"]}]}})"));
    Dropdown& d = O("D").RequireComponent<Dropdown>();
    Ui().PointerDown(0, Screen({0, 200}));
    Ui().PointerUp(0, Screen({0, 200}));
    ASSERT_EQ(Ui().OpenDropdown(), &d);
    // Entries hang below it, one height each.
    glm::vec2 second = Screen({0, 200 - 45 - 90 - 45});
    // The box is 90 high around 200 and ends at 155. The first entry covers 155 to 65, so the
    // second is centred on 20, the sum above. Indices start at 0, which makes this "b".
    EXPECT_EQ(Ui().PopupEntryAt(second), 1);
    Ui().PointerDown(1, second);
    Ui().PointerUp(1, second);
    EXPECT_EQ(d.value, 1);
    EXPECT_EQ(Ui().OpenDropdown(), nullptr);
    EXPECT_EQ(Log("D").back(), "changed");
    // A tap outside the open list only closes it.
    Ui().PointerDown(0, Screen({0, 200}));
    Ui().PointerUp(0, Screen({0, 200}));
    Ui().PointerDown(0, Screen({-700, -400}));
    Ui().PointerUp(0, Screen({-700, -400}));
    EXPECT_EQ(Ui().OpenDropdown(), nullptr);
    EXPECT_EQ(d.value, 1);
}

// After two letters just one of the next three fits the limit of 3. These letters take two bytes
// each in UTF-8, so a limit in bytes would have stopped after the first.
TEST_F(UiTest, AnInputFieldTakesTypingUpToItsLimitInCharacters) {
    Scene(Control("F", {0, 0}, {500, 90},
                  R"({"type": "TapLog"}, {"type": "InputField", "fields": {"characterLimit": 3, "placeholder": "Hint",
                     "onEndEdit": [{"target": "F", "component": "TapLog", "operation": "Note", "args": ["end"]}]}})") +
          "," + Control("Hint", {0, -200}, {100, 50}, R"({"type": "Label", "fields": {"text": "name"}})"));
    InputField& f = O("F").RequireComponent<InputField>();
    Ui().PointerDown(0, Screen({0, 0}));
    Ui().PointerUp(0, Screen({0, 0}));
    ASSERT_TRUE(f.Focused());
    EXPECT_TRUE(game->input.TextInputWanted());
    game->input.TypeText("Ґа");
    Frames(1);
    game->input.TypeText("нок");
    Frames(1);
    EXPECT_EQ(f.text, "Ґан");
    EXPECT_FALSE(O("Hint").ActiveSelf());
    game->input.EditKey("Backspace");
    Frames(1);
    EXPECT_EQ(f.text, "Ґа");
    // A tap elsewhere ends the editing.
    Ui().PointerDown(0, Screen({-800, 400}));
    EXPECT_FALSE(f.Focused());
    EXPECT_EQ(Log("F").back(), "end");
    f.SetText("");
    Frames(1);
    EXPECT_TRUE(O("Hint").ActiveSelf());
}

// The emoji takes four bytes, and PopBack must remove them together. A limit above the length
// leaves the text whole.
TEST(UiUtf8Test, CharactersAreCountedNotBytes) {
    EXPECT_EQ(Utf8::Count("Ґанок"), 5u);
    EXPECT_EQ(Utf8::Head("Їжак😀x", 4), "Їжак");
    EXPECT_EQ(Utf8::Head("ab", 5), "ab");
    std::string s = "Є😀";
    Utf8::PopBack(s);
    EXPECT_EQ(s, "Є");
    // C3 opens a two-byte sequence that b does not continue, so C3 goes and b stays. The literal
    // is split there because b would count as a digit of the hex escape.
    EXPECT_EQ(Utf8::Clean(std::string("a\xC3") + "b\x01" + "є"), "abє");
    // Overlong forms, surrogate halves and code points past U+10FFFF are not UTF-8.
    EXPECT_EQ(Utf8::Clean("x\xC0\xAFy\xE0\x80\xAFz"), "xyz");
    EXPECT_EQ(Utf8::Clean("a\xED\xA0\x80" "b"), "ab");
    // F4 90 80 80 would be U+110000, one past the end, while F4 8F BF BF is U+10FFFF itself and
    // stays.
    EXPECT_EQ(Utf8::Clean("a\xF4\x90\x80\x80" "b\xF4\x8F\xBF\xBF"), "ab\xF4\x8F\xBF\xBF");
}

// Content of 1000 in a viewport of 300 gives offsets from 0 to 700. Items hangs from the
// viewport's top at 150, which puts its centre at -350 and the row, 450 above that, at 100,
// covering 50 to 150.
TEST_F(UiTest, AScrollListScrollsByDragWithinItsRangeAndADragOnARowIsNoClick) {
    // A 400x300 viewport over 1000 of content whose top row is at 100 from the centre.
    Scene(R"({"name": "L", "components": [{"type": "UIRect", "fields": {"size": [400, 300]}},
                {"type": "ScrollList", "fields": {"content": "Items"}}],
              "children": [{"name": "Items", "components": [{"type": "UIRect", "fields": {
                "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "size": [0, 1000]}}],
                "children": [)" + Button("Row", {0, 450}) + "]}]}");
    ScrollList& list = O("L").RequireComponent<ScrollList>();
    Ui().PointerDown(0, Screen({180, -100}));  // beside the row: the list itself
    Ui().PointerMove(0, Screen({180, 50}));
    EXPECT_NEAR(list.Offset().y, 150, 0.5f);
    Ui().PointerMove(0, Screen({180, 2000}));
    EXPECT_NEAR(list.Offset().y, 700, 0.5f);  // no further than the content's end
    Ui().PointerUp(0, Screen({180, 2000}));
    // Scrolled out of the viewport, the row cannot be hit.
    list.SetOffset({0, 50});  // the row now reaches 50 above the viewport
    // At offset 50 the row covers 100 to 200 and the viewport ends at 150: 170 is on the row but
    // cut off, 140 is on the part that shows.
    EXPECT_EQ(Ui().ControlAt(Screen({0, 170})), nullptr);
    EXPECT_EQ(Ui().ControlAt(Screen({0, 140})), &O("Row"));
    list.SetOffset({0, 0});
    EXPECT_NEAR(list.Offset().y, 0, 1e-3f);
    // A press on the row that turns into a drag lets the row go without a click.
    Ui().PointerDown(0, Screen({0, 100}));
    Ui().PointerMove(0, Screen({0, 140}));
    Ui().PointerUp(0, Screen({0, 140}));
    // The row moved along with the finger, so the release is over it, and the missing onClick
    // comes from the drag and not the position. The press is still closed by the hook and onUp.
    EXPECT_EQ(Log("Row"), (Lines{"onDown", "down 0", "up 0", "onUp"}));
    EXPECT_NEAR(list.Offset().y, 40, 0.5f);
}

TEST_F(UiTest, RunnerCommandsPressControlsAndTakeScreenshots) {
    Scene(Button("B", {0, 0}) + "," + Control("Hidden", {0, 300}, {100, 100}, R"({"type": "Button"})"));
    O("Hidden").SetActive(false);
    std::ostringstream out, err;
    Runner runner(*game->engine, out, err);
    std::string dir = content.Root() + "/shots";
    InstallUiRunnerCommands(runner, *game->ui, *game->renderer, dir);
    // RunText gives 0 when the script succeeds and, further down, 2 for a control that is not
    // shown. A tap sends press and release as pointer 0.
    EXPECT_EQ(runner.RunText("tap B\nscreenshot a.png\nscreenshot b.png 64 48\n"), 0) << err.str();
    EXPECT_EQ(Log("B"), (Lines{"onDown", "down 0", "up 0", "onUp", "onClick"}));
    EXPECT_TRUE(std::filesystem::exists(dir + "/a.png"));
    EXPECT_TRUE(std::filesystem::exists(dir + "/b.png"));
    EXPECT_EQ(runner.RunText("press Hidden\n"), 2);
    EXPECT_NE(err.str().find("not shown"), std::string::npos) << err.str();
}

}  // namespace

// The focus and the pointers see the canvases and controls as they are now: the lists
// they walk are kept between frames, so every change of the scene must reach them.
TEST_F(UiTest, ControlsAndCanvasesChangedMidSceneAreFoundAtOnce) {
    content.Write("settings.json", R"({"layers": ["Default"], "input": {"groups": [{"name": "menu", "actions": [
        {"name": "Up", "keys": ["Up"]}, {"name": "Down", "keys": ["Down"]}, {"name": "Left", "keys": ["Left"]},
        {"name": "Right", "keys": ["Right"]}, {"name": "Submit", "keys": ["Return"]}, {"name": "Back", "keys": ["Escape"]}]}]}})");
    // Anchors from 0 to 1 with size 0 stretch the panel over its parent, so positions inside it
    // still count from the canvas centre.
    auto panel = [](const std::string& name, bool shown, const std::string& children) {
        return R"({"name": ")" + name + R"(", "active": )" + (shown ? "true" : "false") +
               R"(, "components": [{"type": "UIRect", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0]}},
                   {"type": "Panel"}], "children": [)" + children + "]}";
    };
    Scene(panel("P", true, Button("A", {0, 300})) + "," + panel("Q", false, Button("C", {0, -300})));
    // A frame with the key up follows the one with it down, so the next call is a new press and
    // not the same one held.
    auto key = [&](const std::string& k) {
        game->input.PressKey(k);
        Frames(1);
        game->input.ReleaseKey(k);
        Frames(1);
    };
    UiFocus& focus = Ui().Navigation();
    key("Down");  // the first key only shows where the focus is
    ASSERT_EQ(focus.Current(), &O("A"));

    // A control made under the shown panel is reached by the next move.
    Object& b = game->engine->CreateObject("B", &O("P"));
    auto& rect = game->engine->AddComponent<UIRect>(b);
    rect.position = {0, 0};
    rect.size = {300, 100};
    game->engine->AddComponent<platform::Button>(b);
    key("Down");
    EXPECT_EQ(focus.Current(), &b);
    // Hidden, it loses the focus in the same frame.
    b.SetActive(false);
    Frames(1);
    EXPECT_EQ(focus.Current(), &O("A"));
    // A panel shown over it takes the focus at once, and gives it back when hidden.
    O("Q").SetActive(true);
    Frames(1);
    EXPECT_EQ(focus.Current(), &O("C"));
    EXPECT_EQ(focus.Scope(), O("Q").GetComponent<Panel>());
    O("Q").SetActive(false);
    Frames(1);
    EXPECT_EQ(focus.Current(), &O("A"));
    // Without a shown panel nothing holds the focus.
    O("P").GetComponent<Panel>()->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(focus.Current(), nullptr);
    EXPECT_EQ(focus.Scope(), nullptr);

    // A canvas made at run time takes the pointer; switched off, or removed, it takes nothing.
    Object& extra = game->engine->CreateObject("Extra");
    auto& canvas = game->engine->AddComponent<Canvas>(extra);
    canvas.sortingOrder = 5;
    Object& d = game->engine->CreateObject("D", &extra);
    game->engine->AddComponent<UIRect>(d).size = {300, 100};
    game->engine->AddComponent<platform::Button>(d);
    // B at the centre is hidden, so this answer rests on the new canvas alone. No frame runs
    // between building it and asking.
    EXPECT_EQ(Ui().ControlAt(Screen({0, 0})), &d);
    canvas.SetEnabled(false);
    EXPECT_EQ(Ui().ControlAt(Screen({0, 0})), nullptr);
    canvas.SetEnabled(true);
    EXPECT_EQ(Ui().ControlAt(Screen({0, 0})), &d);
    game->engine->Destroy(extra);
    // The references extra, canvas and d must not be used once their object tree is destroyed.
    Frames(1);
    EXPECT_EQ(Ui().ControlAt(Screen({0, 0})), nullptr);
}
