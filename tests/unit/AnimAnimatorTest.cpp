/*
 * Runs an Animator and a ClipPlayer in a headless engine on a small state machine written as test
 * content, and checks states, triggers, bools, exit times and faults through getters and the event
 * log. The fixture loads the scene and runs one frame, so its tests begin with the player in Idle.
 * Tests then change parameters, advance whole frames and look at the result. Taking events empties
 * the log, so the place of each TakeEvents call decides what a test sees. The last test needs no
 * engine and only parses faulty machines.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimComponents.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

class AnimAnimatorTest : public ::testing::Test {
protected:
    AnimAnimatorTest() {
        RegisterAnimComponents(registry);
        // Flip's null clip means the state has none, while Gone names a clip that has no file; the
        // tests rely on the difference. Jump can leave by a second Jump trigger or by its exit
        // time, which needs Grounded as well.
        content.Write("animators/fighter.json", R"({
            "bools": {"Grounded": true, "Blocking": false}, "triggers": ["Jump", "Hit"],
            "defaultState": "Idle",
            "states": {"Idle": {"clip": "idle"}, "Jump": {"clip": "jump"}, "Flip": {"clip": null},
                       "Block": {"clip": "idle"}, "Hurt": {"clip": "hurt"}, "Gone": {"clip": "ghost"}},
            "transitions": [
                {"from": "Idle", "to": "Jump", "conditions": [{"trigger": "Jump"}]},
                {"from": "Jump", "to": "Flip", "conditions": [{"trigger": "Jump"}]},
                {"from": "Jump", "to": "Idle", "exitTime": 1, "conditions": [{"bool": "Grounded", "equals": true}]},
                {"from": "Idle", "to": "Block", "conditions": [{"bool": "Blocking", "equals": true}]},
                {"from": "Block", "to": "Idle", "conditions": [{"bool": "Blocking", "equals": false}]},
                {"from": "*", "to": "Hurt", "conditions": [{"trigger": "Hit"}]},
                {"from": "Hurt", "to": "Idle", "exitTime": 1}
            ]})");
        content.Write("clips/idle.json", R"({"length": 1, "loop": true, "tracks": []})");
        content.Write("clips/jump.json", R"({"tracks": [{"property": "position", "keys": [[0, [0, 0]], [0.5, [0, 2]]]}]})");
        content.Write("clips/hurt.json", R"({"length": 0.2, "tracks": []})");
        content.Write("scenes/fight.json", R"({"objects": [
            {"name": "Player", "components": [{"type": "Animator", "fields": {"controller": "fighter"}},
                                              {"type": "ClipPlayer"}]}
        ]})");
        // Kept apart from the fight scene because its controller has no file, and loading it
        // raises a fault.
        content.Write("scenes/lost.json", R"({"objects": [
            {"name": "Lost", "components": [{"type": "Animator", "fields": {"controller": "nothing"}}]}]})");
        auto problems = E().LoadSceneNow("fight");
        EXPECT_TRUE(problems.empty()) << problems.front();
        Frames(1);
    }

    Engine& E() { return *game->engine; }
    Animator& A() { return E().FindAny("Player")->RequireComponent<Animator>(); }
    ClipPlayer& Clips() { return E().FindAny("Player")->RequireComponent<ClipPlayer>(); }
    void Frames(int n) {
        // A frame is one fixed step of 0.02 s, so 20 frames are 0.4 s of a clip.
        for (int i = 0; i < n; ++i) E().Frame(Engine::kFixedStep);
    }
    // Takes the whole log and keeps only the lines that start with the prefix. The other lines are
    // gone for later calls, so two kinds cannot be asked for one after the other.
    std::vector<std::string> Events(const std::string& prefix) {
        std::vector<std::string> out;
        for (auto& e : E().TakeEvents())
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        return out;
    }

    TestContent content;
    ComponentRegistry registry;
    // Declared after content and registry because it is built from both; members are destroyed in
    // reverse order, so the engine also goes first.
    std::unique_ptr<Headless> game = std::make_unique<Headless>(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
};

TEST_F(AnimAnimatorTest, StartsInTheDefaultStateAndPlaysItsClipOnTheClipPlayer) {
    auto events = E().TakeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "state Player Idle"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "clip Player idle"), events.end());
    EXPECT_EQ(A().State(), "Idle");
    EXPECT_EQ(Clips().CurrentClip(), "idle") << "a state's clip plays even when the player does not list it";
    EXPECT_TRUE(A().GetBool("Grounded")) << "bools start at their declared value";
}

// Each state finds its clip once; a clip that cannot be found is looked for, and told,
// at every entry.
TEST_F(AnimAnimatorTest, StatesPlayTheirClipsAtEveryEntryAndAMissingOneFaultsEachTime) {
    E().TakeEvents();
    for (int round = 0; round < 2; ++round) {
        // Guard turns the exception into a counted fault with a log line, so the round carries on
        // to the next state.
        E().Guard("test", [&] { A().Play("Gone"); });
        A().Play("Idle");
        // Block uses the same clip as Idle, and the log must still show a second clip line,
        // because entering a state plays its clip anew.
        A().Play("Block");
    }
    std::vector<std::string> seen;
    // Fault lines are cut at the first " (" so that the detail after it is not compared.
    for (auto& e : E().TakeEvents())
        if (e.rfind("state ", 0) == 0 || e.rfind("clip ", 0) == 0) seen.push_back(e);
        else if (e.rfind("fault ", 0) == 0) seen.push_back(e.substr(0, e.find(" (")));
    const std::vector<std::string> round = {"state Player Gone",
                                            "fault test: Animator on Player: state Gone: no clip named \"ghost\"",
                                            "state Player Idle", "clip Player idle", "state Player Block",
                                            "clip Player idle"};
    std::vector<std::string> expected = round;
    expected.insert(expected.end(), round.begin(), round.end());
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(E().FaultCount(), 2u);
}

TEST_F(AnimAnimatorTest, ATriggerFiresOneTransitionAndIsCleared) {
    A().SetTrigger("Jump");
    // The trigger is logged by the call itself, before any frame has run.
    EXPECT_EQ(Events("trigger"), std::vector<std::string>{"trigger Player Jump"});
    Frames(1);
    EXPECT_EQ(A().State(), "Jump");
    EXPECT_EQ(Clips().CurrentClip(), "jump");
    EXPECT_FALSE(A().GetTrigger("Jump"));
    // Five frames are 0.1 s of the 0.5 s clip, so the exit time cannot apply yet and only a
    // trigger left set could move the state.
    Frames(5);
    EXPECT_EQ(A().State(), "Jump") << "the same trigger must not also move Jump on to Flip";
}

TEST_F(AnimAnimatorTest, ExitTimeWaitsForTheClipBeforeTheBoolCondition) {
    A().SetTrigger("Jump");
    Frames(1);
    Frames(20);  // 0.4 s of a 0.5 s clip
    EXPECT_EQ(A().State(), "Jump");
    // Six more frames make 0.52 s, past the end of the clip, and Grounded is still true as
    // declared, so the transition fires.
    Frames(6);
    EXPECT_EQ(A().State(), "Idle");

    A().SetBool("Grounded", false);
    A().SetTrigger("Jump");
    // Forty frames are 0.8 s, well past the clip, so only the bool can be holding the state.
    Frames(40);
    EXPECT_EQ(A().State(), "Jump") << "not grounded: the jump state holds past its clip";
    A().SetBool("Grounded", true);
    Frames(1);
    EXPECT_EQ(A().State(), "Idle");
}

TEST_F(AnimAnimatorTest, ATriggerStaysSetUntilATransitionNeedsIt) {
    A().SetBool("Blocking", true);
    Frames(1);
    EXPECT_EQ(A().State(), "Block");
    A().SetTrigger("Jump");
    // Block has no transition on Jump, so the trigger has to wait through these frames instead of
    // being dropped.
    Frames(10);
    EXPECT_EQ(A().State(), "Block");
    EXPECT_TRUE(A().GetTrigger("Jump"));
    A().SetBool("Blocking", false);
    Frames(1);
    EXPECT_EQ(A().State(), "Idle") << "one transition a frame";
    Frames(1);
    EXPECT_EQ(A().State(), "Jump");
    EXPECT_FALSE(A().GetTrigger("Jump"));
}

TEST_F(AnimAnimatorTest, AnyStateTransitionsWinFromEveryState) {
    A().SetBool("Blocking", true);
    Frames(1);
    // Block's own way out needs Blocking to be false, so reaching Hurt from here can only come
    // from the "*" transition.
    A().SetTrigger("Hit");
    Frames(1);
    EXPECT_EQ(A().State(), "Hurt");
    // Cleared while Hurt plays, since with Blocking still true Idle would go on to Block. Eleven
    // frames are 0.22 s, just past the clip.
    A().SetBool("Blocking", false);
    Frames(11);
    EXPECT_EQ(A().State(), "Idle") << "Hurt leaves once its 0.2 s clip has played";
    EXPECT_FALSE(A().GetTrigger("Hit"));
}

TEST_F(AnimAnimatorTest, BoolsLogOnlyWhenTheyChange) {
    // Drops the lines from loading and starting, so that only the calls below are compared.
    E().TakeEvents();
    A().SetBool("Blocking", true);
    A().SetBool("Blocking", true);
    // Grounded was declared true, so this is no change and logs nothing, like the repeated
    // Blocking call.
    A().SetBool("Grounded", true);
    A().SetBool("Blocking", false);
    EXPECT_EQ(Events("bool"), (std::vector<std::string>{"bool Player Blocking true", "bool Player Blocking false"}));
}

TEST_F(AnimAnimatorTest, WrongParametersAreFaults) {
    // The kind must match as well as the name: Grounded is a bool and Jump a trigger. Fly is not
    // declared, and Sleep is not a state.
    EXPECT_THROW(A().SetTrigger("Grounded"), Fault);
    EXPECT_THROW(A().SetBool("Jump", true), Fault);
    EXPECT_THROW(A().SetBool("Fly", true), Fault);
    EXPECT_THROW(A().Play("Sleep"), Fault);
    A().Play("Flip");
    EXPECT_EQ(A().State(), "Flip");
    EXPECT_FALSE(Clips().IsPlaying()) << "a state without a clip stops the player";
}

TEST_F(AnimAnimatorTest, AMissingMachineIsOneFaultNotOneAFrame) {
    size_t faults = E().FaultCount();
    E().LoadSceneNow("lost");
    EXPECT_EQ(E().FaultCount(), faults + 1);
    // Counted again after the load, so that the ten frames are judged apart from the fault of
    // loading.
    faults = E().FaultCount();
    Frames(10);
    EXPECT_EQ(E().FaultCount(), faults);
    EXPECT_EQ(E().FindAny("Lost")->RequireComponent<Animator>().State(), "");
}

TEST(AnimAnimatorMachine, BrokenMachinesNameWhatIsWrong) {
    // Each pair is a machine and a piece of text that its first error must contain, either the
    // faulty key or the reason.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"states": {}})", "states"},
        {R"({"states": {"A": {}, "B": {}}})", "defaultState"},
        {R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "C"}]})", "transitions[0].to"},
        {R"({"states": {"A": {}}, "transitions": [{"from": "*", "to": "A"}]})", "needs a condition"},
        {R"({"triggers": ["T"], "states": {"A": {}},
             "transitions": [{"from": "A", "to": "A", "conditions": [{"bool": "T", "equals": true}]}]})", "is a trigger"},
        {R"({"bools": {"B": false}, "states": {"A": {}},
             "transitions": [{"from": "A", "to": "A", "conditions": [{"trigger": "X"}]}]})", "no parameter"},
        {R"({"bools": {"B": 1}, "states": {"A": {}}})", "bools.B"},
    };
    for (auto& [text, expected] : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(AnimatorController::Parse(Json::parse(text), "m", errors).has_value()) << text;
        // Must stop the test before front() is read, which is undefined on an empty vector.
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_NE(errors.front().find(expected), std::string::npos) << errors.front();
    }
}

}  // namespace
