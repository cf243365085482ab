/*
 * Steps small JSON scenes through a headless engine and checks which contact and trigger reports
 * arrive, for whom, in what order and in which frame. There are two sources of evidence: the
 * journal, where each Recorder that hears a report adds a line, and the engine's event log, which
 * holds one line per pair for begins and ends. A test writes a scene, loads it, then steps it.
 * Frames empties the journal before stepping and LogLines drains the whole log, so each check
 * covers just what happened since the previous call.
 */
#include <algorithm>
#include <regex>

#include "PhysicsTestSupport.h"
#include "platform/engine/ValueText.h"

using namespace platform;

namespace {

// Trace turns a run of frames into a string with one symbol per frame, so a regular expression can
// state the order of reports without fixing the exact frame.
class PhysicsReportsTest : public PhysicsFixture {
protected:
    // One letter per frame for what `who` heard: '.' nothing, 'b' begin then stay,
    // 's' stay, 'e' end, 'c'/'x' solid begin/end; anything else is spelled out.
    std::string Trace(const std::string& who, int frames) {
        // Steps one frame per turn, because a single longer Frames call would return the lines
        // without frame boundaries.
        std::string trace;
        for (int i = 0; i < frames; ++i) {
            std::string heard;
            for (auto& line : Frames(1)) {
                // The space after the name keeps one object's name from matching a longer name
                // that starts with it.
                if (line.rfind(who + " ", 0) != 0) continue;
                // Cuts out the word between the first two spaces. For "Crate contact-begin Ground"
                // the start is 5 + 1 = 6, the next space is at 19, and 19 - 5 - 1 gives the 13
                // letters of "contact-begin".
                std::string kind = line.substr(who.size() + 1, line.find(' ', who.size() + 1) - who.size() - 1);
                heard += kind == "trigger-begin" ? "B" : kind == "trigger-stay" ? "S" : kind == "trigger-end" ? "E"
                       : kind == "contact-begin" ? "C" : kind == "contact-end" ? "X" : "?";
            }
            // Reports keep their order within the frame, so "BS" shortens to b while "SB" or a
            // doubled "CC" comes out in brackets and fails the patterns used below.
            trace += heard.empty() ? "." : heard == "BS" ? "b" : heard == "S" ? "s" : heard == "E" ? "e"
                   : heard == "C" ? "c" : heard == "X" ? "x" : "[" + heard + "]";
        }
        return trace;
    }
};

TEST_F(PhysicsReportsTest, FallingOntoGroundBeginsOnceStaysQuietAndEndsOnLiftOff) {
    Scene("fall", R"({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, 0],
         "components": [{"type": "BoxCollider2D", "fields": {"size": [20, 1]}}, {"type": "Recorder"}]},
        {"name": "Crate", "position": [0, 2],
         "components": [{"type": "Rigidbody2D"}, {"type": "BoxCollider2D"}, {"type": "Recorder"}]}
    ]})");
    Load("fall");
    // Loading may have logged events, and this call takes them out so that the next LogLines
    // starts from the fall.
    LogLines("");
    // The crate has 1 m to fall at 10 m/s², about 0.45 s or some 22 steps of 0.02 s, which leaves
    // well over 100 frames for it to settle and fall asleep.
    std::string fall = Trace("Crate", 150);
    // regex_match must cover the whole string, so a second c, an x or a bracketed frame anywhere
    // fails the test.
    EXPECT_TRUE(std::regex_match(fall, std::regex("\\.+c\\.+"))) << fall;
    EXPECT_EQ(LogLines("contact-"), (std::vector<std::string>{"contact-begin Ground Crate"}));
    // The ground's top is at 0.5 and the crate's half height is 0.5, so it rests with its centre
    // at 1.0.
    EXPECT_NEAR(O("Crate").Position().y, 1.0f, 0.02f);
    EXPECT_NEAR(glm::length(Body("Crate").Velocity()), 0.0f, 1e-3f);
    EXPECT_FALSE(Body("Crate").IsAwake());  // asleep, and still no repeat

    // The body is asleep at this point, so setting a velocity has to wake it, or no end would be
    // reported.
    Body("Crate").SetVelocity({0, 6});
    std::string lift = Trace("Crate", 10);
    EXPECT_TRUE(std::regex_match(lift, std::regex("\\.*x\\.*"))) << lift;
    EXPECT_EQ(LogLines("contact-"), (std::vector<std::string>{"contact-end Ground Crate"}));
}

TEST_F(PhysicsReportsTest, TriggerPairsBeginStayEveryStepAndEnd) {
    struct Case {
        const char* name;
        bool ballIsTrigger;
        bool zoneIsTrigger;
    };
    // One trigger collider in the pair, on either side, is enough to make it a trigger pair. The
    // pattern and counts below are the same for all three cases.
    for (const Case& c : {Case{"solid ball through a trigger", false, true}, Case{"trigger ball through a solid", true, false},
                          Case{"trigger through trigger", true, true}}) {
        SCOPED_TRACE(c.name);
        std::string ball = c.ballIsTrigger ? "true" : "false";
        std::string zone = c.zoneIsTrigger ? "true" : "false";
        // Every case rewrites the same scene file and loads it again, because the fixture keeps
        // one engine for the whole test.
        Scene("pass", R"({"objects": [
            {"name": "Zone", "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": )" + zone + R"(}},
                                             {"type": "Recorder"}]},
            {"name": "Ball", "position": [-2, 0], "components": [
                {"type": "Rigidbody2D", "fields": {"gravityScale": 0}},
                {"type": "CircleCollider2D", "fields": {"radius": 0.25, "isTrigger": )" + ball + R"(}},
                {"type": "Recorder"}]}
        ]})");
        Load("pass");
        Body("Ball").SetVelocity({5, 0});
        LogLines("");
        // At 5 m/s the ball covers 40 * 0.1 = 4 m, from x = -2 to x = 2, so the trace has quiet
        // frames on both sides of the zone.
        std::string trace = Trace("Ball", 40);
        EXPECT_TRUE(std::regex_match(trace, std::regex("\\.+bs+e\\.+"))) << trace;
        // About 1.5 m of overlap at 0.1 m a step: the stays cover every overlapping step.
        auto stays = std::count(trace.begin(), trace.end(), 's') + 1;
        // The overlap lasts while the ball's centre is within 0.5 + 0.25 of the zone's, from -0.75
        // to 0.75, so 15 steps are expected, with one step of slack each way. The added 1 is the
        // stay folded into the b.
        EXPECT_GE(stays, 14);
        EXPECT_LE(stays, 16);
        // Stays reach the listeners but are not logged, so the log stays at two lines however long
        // the overlap lasts.
        EXPECT_EQ(LogLines("trigger-"), (std::vector<std::string>{"trigger-begin Zone Ball", "trigger-end Zone Ball"}));
        EXPECT_EQ(World().TriggerPairCount(), 0u);
    }
}

// The hand covers x from 0.75 to 1.25, right on the target, while the fighter's own box ends at
// 0.5 and touches neither neighbour. Behind mirrors the target on the left, ready for the turning
// test. The constructor writes the scene file but loads nothing, so each test has to call Load
// itself.
class PhysicsChildSensorTest : public PhysicsReportsTest {
protected:
    PhysicsChildSensorTest() {
        // The fighter's hand is a trigger below its body; the target is static.
        Scene("reach", R"({"objects": [
            {"name": "Target", "position": [1, 0], "components": [
                {"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5]}}, {"type": "Recorder"}]},
            {"name": "Fighter", "position": [0, 0], "components": [
                {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}, {"type": "BoxCollider2D"}, {"type": "Recorder"}],
             "children": [{"name": "Hand", "position": [1, 0], "components": [
                {"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5], "isTrigger": true}}, {"type": "Recorder"}]}]},
            {"name": "Behind", "position": [-1, 0], "components": [
                {"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5]}}, {"type": "Recorder"}]}
        ]})");
    }
};

// One overlap gives three reports: to the target, to the hand that owns the sensor and to the
// fighter that owns the body. The target's line carries "@Fighter" because the collider it met
// sits below its body's object; the static target counts as its own body, so lines about it have
// no suffix.
TEST_F(PhysicsChildSensorTest, ReportsGoToTheSensorsObjectAndItsBodysObject) {
    Load("reach");
    std::vector<std::string> expected = {
        "Target trigger-begin Hand@Fighter", "Hand trigger-begin Target", "Fighter trigger-begin Target",
        "Target trigger-stay Hand@Fighter",  "Hand trigger-stay Target",  "Fighter trigger-stay Target"};
    // The begin and the first stay come in the same step, with all begins ahead of the stays.
    EXPECT_EQ(Frames(1), expected);
    // In the second frame the pair is old, so just the last three lines, the stays, are repeated.
    EXPECT_EQ(Frames(1), (std::vector<std::string>(expected.begin() + 3, expected.end())));
    EXPECT_EQ(LogLines("trigger-"), (std::vector<std::string>{"trigger-begin Target Hand"}));
}

// An object none of whose components hears stays is skipped for them; one given a
// component that does hears them from the next step.
TEST_F(PhysicsReportsTest, AStayListenerAddedToAQuietObjectHearsStays) {
    Scene("zone", R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider2D", "fields": {"size": [4, 4], "isTrigger": true}}]},
        {"name": "Ball", "components": [{"type": "Rigidbody2D", "fields": {"gravityScale": 0}}, {"type": "CircleCollider2D"}]}
    ]})");
    Load("zone");
    // Lets the overlap begin and run for a while with nobody listening, so the begin is already
    // past when the recorder arrives.
    Frames(5);
    E().AddComponent<Recorder>(O("Zone"));
    // The late listener gets the stay without a belated begin. The ball has no recorder, so one
    // line is all there is.
    EXPECT_EQ(Frames(1), (std::vector<std::string>{"Zone trigger-stay Ball"}));
}

TEST_F(PhysicsChildSensorTest, HidingMidOverlapEndsItAndShowingBeginsItAgain) {
    Load("reach");
    Frames(3);
    struct Case {
        const char* name;
        std::function<void(bool)> show;
    };
    // Three cases switch off an object and the last switches off just the collider component; each
    // has to end the same pair with the same reports.
    std::vector<Case> cases = {
        {"the other object", [&](bool on) { O("Target").SetActive(on); }},
        {"the sensor's object", [&](bool on) { O("Hand").SetActive(on); }},
        {"the body's object", [&](bool on) { O("Fighter").SetActive(on); }},
        {"the sensor component", [&](bool on) { O("Hand").RequireComponent<BoxCollider2D>().SetEnabled(on); }},
    };
    // Each case relies on the previous one having shown its part again, since the overlap must be
    // running when the next hide comes.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show(false);
        // Checked before any frame runs: hiding removes the pair itself, without waiting for a
        // step.
        EXPECT_EQ(World().TriggerPairCount(), 0u);  // ended at once
        // Frames clears the journal before it steps, so these ends must be delivered during the
        // frame. Reports sent from inside the hiding call would be wiped and missing here.
        auto heard = Frames(1);
        std::sort(heard.begin(), heard.end());  // who is partner A depends on who joined first
        // Hidden objects still hear their ends; nobody hears a stay.
        EXPECT_EQ(heard, (std::vector<std::string>{"Fighter trigger-end Target", "Hand trigger-end Target",
                                                   "Target trigger-end Hand@Fighter"}));
        // The ends are told once; later frames with the part still hidden are silent.
        EXPECT_EQ(Frames(2), std::vector<std::string>{});
        c.show(true);
        heard = Frames(1);
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, (std::vector<std::string>{"Fighter trigger-begin Target", "Fighter trigger-stay Target",
                                                   "Hand trigger-begin Target", "Hand trigger-stay Target",
                                                   "Target trigger-begin Hand@Fighter", "Target trigger-stay Hand@Fighter"}));
    }
}

TEST_F(PhysicsChildSensorTest, FacingLeftMirrorsTheChildSensor) {
    Load("reach");
    // Starts the overlap between hand and target, so that the turn has something to end.
    Frames(1);
    // A half turn about the vertical axis faces the fighter left: its hand is now at x = -1.
    O("Fighter").SetRotation(QuatFromEuler({0, 180, 0}));
    auto heard = Frames(1);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Hand trigger-end Target"), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Hand trigger-begin Behind"), heard.end());
    EXPECT_EQ(FormatEuler(O("Fighter").Rotation()), "(0, 180, 0)");  // writing back kept the turn

    // A collider offset on the body's own object mirrors too.
    auto& own = O("Fighter").RequireComponent<BoxCollider2D>();
    // Mirrored, this small box spans -0.7 to -0.5. The probe circles reach from 0.55 to 0.65 on
    // either side, clear of the hand, the target and Behind, whose near edges are at 0.75, so the
    // probes can meet nothing but this box.
    own.size = {0.2f, 0.2f};
    own.offset = {0.6f, 0};
    Frames(1);
    auto found = World().OverlapCircle({-0.6f, 0}, 0.05f);
    EXPECT_NE(std::find(found.begin(), found.end(), &own), found.end());
    EXPECT_TRUE(World().OverlapCircle({0.6f, 0}, 0.05f).empty());
}

TEST_F(PhysicsReportsTest, HandlersMayDestroyCreateHideMoveAndPushDuringReports) {
    Scene("coins", R"({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -1],
         "components": [{"type": "BoxCollider2D", "fields": {"size": [40, 1]}}]},
        {"name": "Coin", "position": [0, 0], "components": [
            {"type": "CircleCollider2D", "fields": {"isTrigger": true}}, {"type": "Recorder"}]},
        {"name": "Wall", "position": [3, 0], "components": [{"type": "BoxCollider2D"}, {"type": "Recorder"}]},
        {"name": "Runner", "position": [-1, 0], "components": [
            {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}, {"type": "BoxCollider2D", "fields": {"size": [0.5, 0.5]}},
            {"type": "Recorder"}]}
    ]})");
    Load("coins");
    Body("Runner").SetVelocity({5, 0});
    int spawned = 0;
    // Recorder calls this right after writing its line, from inside the engine's report, so the
    // handler runs while the frame is still in progress. It is called for every recorder and every
    // kind, hence the checks on name and kind.
    journal.react = [&](Component& self, const std::string& kind, const Contact& contact) {
        Engine& e = self.GetEngine();
        if (self.GetObject().Name() == "Coin" && kind == "trigger-begin") {
            // Everything at once, from inside the report.
            e.Destroy(self.GetObject());
            // The first spark is named "Spark1" and spawned becomes 1, which the loop below uses
            // as the sign that the coin has been hit.
            Object& spark = e.CreateObject("Spark" + std::to_string(++spawned));
            spark.SetPosition({2, 0, 0});
            auto& circle = e.AddComponent<CircleCollider2D>(spark);
            circle.isTrigger = true;
            e.AddComponent<Recorder>(spark);
            O("Wall").SetActive(false);
            // The impulse is divided by the mass held at that moment, so SetMass has to come first
            // for the 4 / 2 to work out.
            auto& runner = contact.otherBody->RequireComponent<Rigidbody2D>();
            runner.SetMass(2);
            runner.SetGravityScale(0.5f);
            runner.AddImpulse({4, 0});  // 5 + 4 / 2
            contact.other->Translate({0.5f, 0, 0});
        }
        // Here the listener destroys its partner as well as itself, and both the begin and the end
        // must still be heard.
        if (self.GetObject().Name() == "Spark1" && kind == "trigger-begin") {
            e.Destroy(*contact.otherBody);
            e.Destroy(self.GetObject());
        }
    };
    std::vector<std::string> heard;
    // Single frames let the check below run between the coin's frame and the later one in which
    // the spark destroys the runner.
    for (int i = 0; i < 40; ++i) {
        auto step = Frames(1);
        heard.insert(heard.end(), step.begin(), step.end());
        // Runs once, after the frame that removed the coin: setting spawned to 2 closes the
        // condition. Gravity acts along y, so the x speed still shows the impulse alone.
        if (spawned == 1 && i < 39 && E().FindAny("Coin") == nullptr) {
            EXPECT_FLOAT_EQ(Body("Runner").Velocity().x, 7.0f);
            EXPECT_FLOAT_EQ(Body("Runner").Mass(), 2.0f);
            spawned = 2;  // checked once
        }
    }
    EXPECT_EQ(spawned, 2);  // the runner's speed and mass were checked right after the coin
    EXPECT_EQ(E().FaultCount(), 0u);
    EXPECT_EQ(E().FindAny("Coin"), nullptr);
    EXPECT_EQ(E().FindAny("Runner"), nullptr);
    EXPECT_EQ(E().FindAny("Spark1"), nullptr);
    auto has = [&](const std::string& line) { return std::find(heard.begin(), heard.end(), line) != heard.end(); };
    EXPECT_TRUE(has("Coin trigger-begin Runner"));
    EXPECT_TRUE(has("Coin trigger-end Runner"));  // destroyed in its own begin: still told, in the same frame
    EXPECT_TRUE(has("Spark1 trigger-begin Runner"));
    EXPECT_TRUE(has("Spark1 trigger-end Runner"));
    EXPECT_FALSE(has("Wall contact-begin Runner"));  // hidden before the runner got there
    // The hidden wall is not counted either, because an inactive object's collider leaves the
    // world.
    EXPECT_EQ(World().ColliderCount(), 1u);         // the ground
    EXPECT_EQ(World().BodyCount(), 0u);
    EXPECT_EQ(World().TriggerPairCount(), 0u);
}

// The reports must still be able to name an object that is destroyed between two steps.
TEST_F(PhysicsReportsTest, EndsOfAPartnerDestroyedByATimedCallNameIt) {
    Scene("zone", R"({"objects": [
        {"name": "Zone", "components": [{"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [4, 4]}},
                                         {"type": "Recorder"}]},
        {"name": "Bat", "components": [{"type": "Rigidbody2D", "fields": {"gravityScale": 0}},
                                        {"type": "CircleCollider2D"}, {"type": "Recorder"}]}
    ]})");
    Load("zone");
    Frames(2);
    // The delay equals 2.5 steps of 0.02 s, so the call falls due in the third frame from here.
    // The two frames before it bring ordinary stays.
    E().Destroy(O("Bat"), 0.05);  // by a timed call, after the third frame's step
    EXPECT_EQ(Frames(2), (std::vector<std::string>{"Zone trigger-stay Bat", "Bat trigger-stay Zone",
                                                   "Zone trigger-stay Bat", "Bat trigger-stay Zone"}));
    auto heard = Frames(1);
    EXPECT_EQ(E().FindAny("Bat"), nullptr);
    // The step comes first and still finds the bat, so its stays precede the ends, and the ends
    // arrive in the same frame as the destruction.
    EXPECT_EQ(heard, (std::vector<std::string>{"Zone trigger-stay Bat", "Bat trigger-stay Zone",
                                               "Zone trigger-end Bat", "Bat trigger-end Zone"}));
    EXPECT_EQ(Frames(1), std::vector<std::string>{});
    EXPECT_EQ(LogLines("trigger-end"), (std::vector<std::string>{"trigger-end Zone Bat"}));
}

}  // namespace
