/*
 * Runs text scripts against a small game built from content written by the test, then compares the
 * returned status and the text on the output and error streams. A passing script returns 0, a
 * failed expectation 1 and a script that cannot be carried out 2. Further tests leave the runner
 * aside: one steps key state frame by frame, one checks which scene files are picked out of a
 * script's text, and the last starts the real game as a child process and talks to it over two
 * pipes.
 */
#include <gtest/gtest.h>

#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "platform/runner/Runner.h"
#include "support/Probe.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

// A new fixture is made for each test, so content, registry and both streams start fresh. Within
// one test the streams keep growing over several Run calls, while the game itself is rebuilt by
// each call.
class RunnerTest : public ::testing::Test {
protected:
    // The label has a space so that quoting shows, Panel is inactive so that hidden objects can be
    // queried, and C points at the other two by name so that reads can go through a reference.
    RunnerTest() {
        RegisterProbe(registry);
        content.Write("scenes/s.json", R"({"objects": [
            {"name": "A", "tag": "Player", "components": [{"type": "Probe", "fields": {"health": [10, 20], "label": "two words"}}]},
            {"name": "Panel", "active": false},
            {"name": "C", "components": [{"type": "Probe", "fields": {"target": "Panel", "buddy": "A"}}]}]})");
    }
    // The runner works on the engine, system and input owned by game, so game is declared first
    // and is destroyed last. Preferences are held in memory and go away with it.
    int Run(const std::string& script) {
        Headless game(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
        Runner runner(*game.engine, out, err);
        runner.SetFixedSystem(game.system.get());
        runner.SetInput(&game.input);
        return runner.RunText(script);
    }
    TestContent content;
    ComponentRegistry registry;
    std::ostringstream out, err;
};

// Indices count from 0, so health[1] of [10, 20] is 20. Panel is inactive: "exists" answers false
// for it, yet a reference still reaches it and can read its active flag.
TEST_F(RunnerTest, GetPrintsFieldsPropertiesAndThroughReferences) {
    EXPECT_EQ(Run("load s\n"
                  "get A Probe health\n"
                  "get A Probe health[1]\n"
                  "get A Probe label\n"
                  "get C Probe target.active\n"
                  "get C Probe buddy\n"
                  "get C Probe buddy.tag\n"
                  "get A position\n"
                  "get A rotation\n"
                  "count Player\n"
                  "exists Panel\n"
                  "scene\n"),
              0)
        << err.str();
    // The whole output is compared, so order and format both matter: a text field is quoted, a tag
    // and an object's name are bare, and whole reals print without a decimal point.
    EXPECT_EQ(out.str(),
              "A.Probe.health = [10, 20]\n"
              "A.Probe.health[1] = 20\n"
              "A.Probe.label = \"two words\"\n"
              "C.Probe.target.active = false\n"
              "C.Probe.buddy = A\n"
              "C.Probe.buddy.tag = Player\n"
              "A.position = (0, 0, 0)\n"
              "A.rotation = (0, 0, 0)\n"
              "count Player = 1\n"
              "exists Panel = false\n"
              "scene = s\n");
}

// Changes and checks share one script because Run builds a new game every time. A position of two
// numbers reads back with z 0, and making Panel active turns its "exists" answer to true.
TEST_F(RunnerTest, SetAndCallChangeTheGame) {
    EXPECT_EQ(Run("load s\n"
                  "set A Probe health[0] 0.44\n"
                  "set A Probe ids [1, 2, 3]\n"
                  "set A Probe target C\n"
                  "set A position (1, 2)\n"
                  "set A rotation (0, 180, 0)\n"
                  "set Panel active true\n"
                  "call A Probe Add 2 0.5\n"
                  "call A Probe Rename \"a name\"\n"
                  "expect get A Probe health == [0.44, 20]\n"
                  "expect get A Probe ids == [1, 2, 3]\n"
                  "expect get A Probe target == C\n"
                  "expect get A position == (1, 2, 0)\n"
                  "expect get A rotation == (0, 180, 0)\n"
                  "expect exists Panel == true\n"
                  "expect get A Probe count == 2\n"
                  "expect get A Probe speed == 1.5\n"
                  "expect get A Probe label == \"a name\"\n"),
              0)
        << err.str();
}

TEST_F(RunnerTest, AFailedExpectPrintsTheLineExpectedAndActual) {
    EXPECT_EQ(Run("load s\nexpect get A Probe count == 3\nexpect get A Probe count == 0\n"), 1);
    EXPECT_EQ(err.str(), "line 2: expect failed: get A Probe count\n  expected: 3\n  actual:   0\n");
}

// One faulty command and a piece of the message it must produce. Both are string literals, so the
// plain pointers stay valid for the whole run.
struct ScriptErrorCase {
    const char* script;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its script;
// otherwise it would dump the bytes of the struct.
void PrintTo(const ScriptErrorCase& c, std::ostream* os) { *os << c.script; }

// Takes the parameter through the interface class so that Run and the streams of RunnerTest remain
// usable.
class RunnerScriptErrors : public RunnerTest, public ::testing::WithParamInterface<ScriptErrorCase> {};

TEST_P(RunnerScriptErrors, StopWithStatus2AndTheLine) {
    EXPECT_EQ(Run(std::string("load s\n# a comment\n") + GetParam().script + "\nframes 1\n"), 2);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(err.str().rfind("line 3: ", 0), 0u) << err.str();
    EXPECT_NE(err.str().find(GetParam().message), std::string::npos) << err.str();
    // Said once, and a failing query prints no half line.
    EXPECT_EQ(err.str().find("line ", 1), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

// Several cases sit next to each other to keep two kinds of refusal apart. "1e12" is not written
// as a whole number, while "-1" is one but falls outside the range. Index 5 is well formed but
// past a length of 2, while 99999999999 is a bad index. 2147483648 is one more than a 32-bit
// integer holds, 1e39 is beyond a float and 1e400 beyond a double. Missing arguments are counted
// after the command word, so "key up" lacks argument 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerScriptErrors,
    ::testing::Values(ScriptErrorCase{"jump A", "unknown command \"jump\""},
                      ScriptErrorCase{"get Ghost position", "no object named \"Ghost\""},
                      ScriptErrorCase{"get A Nope count", "no component \"Nope\""},
                      ScriptErrorCase{"get A Probe nope", "no field \"nope\""},
                      ScriptErrorCase{"get A Probe health[5]", "no entry 5 (length 2)"},
                      ScriptErrorCase{"set A Probe count \"x\"", "expected an integer, found a text"},
                      ScriptErrorCase{"call A Probe Nope", "no operation \"Nope\""},
                      ScriptErrorCase{"call A Probe Add 1", "Add takes 2 argument(s), given 1"},
                      ScriptErrorCase{"random next 1 6 7", "random value 7 is outside 1..6"},
                      ScriptErrorCase{"frames many", "expected a whole number, found \"many\""},
                      ScriptErrorCase{"expect", "expect takes LINE == VALUE"},
                      ScriptErrorCase{"stop-if", "stop-if takes LINE == VALUE or LINE != VALUE"},
                      ScriptErrorCase{"expect ", "expect takes LINE == VALUE"},
                      ScriptErrorCase{"frames 1e12", "expected a whole number, found \"1e12\""},
                      ScriptErrorCase{"frames 99999999999999999999999", "is outside"},
                      ScriptErrorCase{"frames -1", "the number -1 is outside"},
                      ScriptErrorCase{"seconds nan", "expected a number, found \"nan\""},
                      ScriptErrorCase{"seconds inf", "expected a number, found \"inf\""},
                      ScriptErrorCase{"seconds 1e400", "the number 1e400 is outside"},
                      ScriptErrorCase{"seconds 0x10", "expected a number"},
                      ScriptErrorCase{"axis Vertical 1e39", "is outside"},
                      ScriptErrorCase{"random next 1 99999999999 2", "is outside"},
                      ScriptErrorCase{"pref set coin 2147483648", "is outside"},
                      ScriptErrorCase{"key tap Spacebar", "unknown key \"Spacebar\""},
                      ScriptErrorCase{"key down F13", "unknown key \"F13\""},
                      ScriptErrorCase{"key up", "key: missing argument 2"},
                      ScriptErrorCase{"get A Probe health[99999999999]", "bad index"},
                      ScriptErrorCase{"pref get", "missing argument 2"},
                      ScriptErrorCase{"load nowhere", "scene \"nowhere\" does not exist"},
                      ScriptErrorCase{"expect get A Probe count", "expect needs LINE == VALUE"},
                      ScriptErrorCase{"clock yesterday", "clock takes a local time"}));

// No scene is loaded, so these commands work without one. Since coin is 50, "!= 49" holds and the
// script ends there with status 0; if it went on, the unknown command "jump" would give 2. The
// output has three lines because setting and expecting print nothing.
TEST_F(RunnerTest, ProfileCommandsAndStopIf) {
    EXPECT_EQ(Run("pref set coin 50\n"
                  "pref settext nick \"Vesk the Bold\"\n"
                  "pref dump\n"
                  "pref has trophy\n"
                  "expect pref get coin == 50\n"
                  "expect pref gettext nick == \"Vesk the Bold\"\n"
                  "stop-if pref get coin != 49\n"
                  "jump\n"),
              0)
        << err.str();
    EXPECT_EQ(out.str(), "pref coin = 50\npref nick = \"Vesk the Bold\"\npref has trophy = false\n");
}

TEST_F(RunnerTest, EventsFaultsAndPinnedDraws) {
    EXPECT_EQ(Run("load s\n"
                  "call A Probe Fail\n"
                  "expect-event fault Probe.Fail on A\n"
                  "expect get A Probe count == 100\n"
                  "events\n"
                  "expect-event fault\n"),
              1);
    // Both events are sought as one piece of text, which also fixes their order: the scene load
    // comes directly before the fault.
    EXPECT_NE(out.str().find("scene-load s\nfault Probe.Fail on A: array entry 7 is missing"), std::string::npos)
        << out.str();
    EXPECT_NE(err.str().find("line 6: expect-event failed"), std::string::npos);
}

// Key presses and releases are read after the next BeginFrame. The first frame sees the key go
// down, the second sees it go up, and the third no longer reports the release.
TEST(InputTest, AKeyTapIsDownForExactlyOneFrame) {
    Input input;
    input.PressKey("B");
    input.BeginFrame(0.02);
    EXPECT_TRUE(input.GetKeyDown("B"));
    EXPECT_TRUE(input.GetKey("B"));
    input.ReleaseKey("B");
    input.BeginFrame(0.02);
    EXPECT_FALSE(input.GetKeyDown("B"));
    EXPECT_FALSE(input.GetKey("B"));
    EXPECT_TRUE(input.GetKeyUp("B"));
    input.BeginFrame(0.02);
    EXPECT_FALSE(input.GetKeyUp("B"));
    // An axis is clamped, so 3 reads back as 1.
    input.SetAxis("Vertical", 3);
    EXPECT_EQ(input.GetAxis("Vertical"), 1.0f);
}

// The first scenes a script loads are read ahead while the game starts.
TEST(ScriptLookAhead, FindsTheFirstScenesLoadedInWholeLines) {
    // The field most caps how many files may be returned, and files lists them in the order they
    // are first loaded.
    struct Case {
        const char* text;
        size_t most;
        std::vector<std::string> files;
    };
    // The first case stops at its limit of one, although menu follows. The second names arena3
    // twice but lists it once, and extra spaces do no harm. The third yields nothing: a comment,
    // two names containing a slash, a load without a name, and a last line with no newline.
    for (const Case& c : std::vector<Case>{
             {"pref set coin 50\nload arena3\nframes 10\nload menu\n", 1, {"scenes/arena3.json"}},
             {"load arena3\nload arena3\n  load   menu  \n", 3, {"scenes/arena3.json", "scenes/menu.json"}},
             {"# load hidden\nload ../up\nload a/b\nload\nload arena1", 2, {}},  // the last line is not whole yet
             {"", 1, {}},
         })
        EXPECT_EQ(SceneFilesLoadedFirst(c.text, c.most), c.files) << c.text;
}

// A driver that writes a line, waits for the answer and writes the next is answered line
// by line, as is a whole script piped at once.
TEST(ScriptOnStandardInput, ADriverIsAnsweredLineByLine) {
    // In each pair, index 0 is the reading end and index 1 the writing end.
    int toGame[2], fromGame[2];
    ASSERT_EQ(pipe(toGame), 0);
    ASSERT_EQ(pipe(fromGame), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(toGame[0], STDIN_FILENO);
        dup2(fromGame[1], STDOUT_FILENO);
        // The originals must go once they are duplicated. If the child kept a copy of toGame[1],
        // its own standard input would never reach end of file.
        for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]}) close(fd);
        // The offscreen and dummy drivers let the game run on a machine without display or sound.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        alarm(60);  // a game that waits for ever without answering fails the test instead of hanging it
        execl(POCKET_BINARY, POCKET_BINARY, "run", "-", static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and 127 then shows up in the status checked below.
        _exit(127);
    }
    // The parent drops the child's ends. With fromGame[1] still open here, a game that died would
    // leave fgets waiting instead of giving it end of file.
    close(toGame[0]);
    close(fromGame[1]);
    FILE* answers = fdopen(fromGame[0], "r");
    // Sends the text plus a newline and reads back exactly one line. The text may hold several
    // commands, but just one of them may print, or later answers would be out of step.
    auto ask = [&](const std::string& line) {
        std::string text = line + "\n";
        EXPECT_EQ(write(toGame[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
        char answer[256] = {};
        return fgets(answer, sizeof answer, answers) ? std::string(answer) : std::string("(no answer)");
    };
    EXPECT_EQ(ask("scene"), "scene = \n");
    EXPECT_EQ(ask("load placeholder\nscene"), "scene = placeholder\n");
    EXPECT_EQ(ask("frames 3\nscene"), "scene = placeholder\n");
    // End of file on its input is what lets the game finish, so this has to come before waitpid,
    // or both processes would wait for each other.
    close(toGame[1]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    fclose(answers);
    // WIFEXITED also rules out death by a signal, such as the one from the alarm, which stays
    // pending across execl.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace
