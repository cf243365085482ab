/*
 * Checks animation clips from the keys up: sampling and parsing without an engine, the validity of
 * the content folders, and then a ClipPlayer driving objects in a headless scene. The fixture
 * writes its clips, loads the scene, runs a frame and empties the log, so its tests begin with
 * Mover at rest and nothing playing. They then play a clip, advance fixed steps and compare object
 * state, log lines and the fault count. One test also compares MemberWriter's two ways of writing
 * numbers, which must agree to the bit.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <limits>

#include "platform/anim/AnimComponents.h"
#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimationLibrary.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/anim/MemberWriter.h"
#include "platform/engine/ValueText.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

// Members of every kind a clip may drive, and a property whose setter counts its calls.
class AnimTarget : public Component {
public:
    float amount = 0;
    int count = 0;
    Color tint;
    glm::vec2 offset{0};
    std::string label;
    float level = 0;
    int levelSets = 0;

    static void Describe(Schema<AnimTarget>& s) {
        s.Field("amount", &AnimTarget::amount)
            .Field("count", &AnimTarget::count)
            .Field("tint", &AnimTarget::tint)
            .Field("offset", &AnimTarget::offset)
            .Field("label", &AnimTarget::label)
            .Field("level", &AnimTarget::level);
        // The name level is declared both as a field and as a property, so levelSets shows whether
        // a write went through the setter or straight into the field.
        s.Property("level", &AnimTarget::Level, &AnimTarget::SetLevel);
    }
    float Level() const { return level; }
    void SetLevel(float v) {
        level = v;
        ++levelSets;
    }
};

// A failed parse records a failure and returns an empty clip instead of stopping the test, so a
// caller that indexes tracks must check their number first.
AnimationClip ParseClip(const std::string& text) {
    std::vector<std::string> errors;
    auto clip = AnimationClip::Parse(Json::parse(text), "clip", errors);
    EXPECT_TRUE(clip.has_value()) << (errors.empty() ? "" : errors.front());
    return clip ? *clip : AnimationClip{};
}

TEST(AnimClipSampling, KeysAndBetweenThem) {
    // The Probe names are bound to no component here, since sampling works on the keys alone.
    AnimationClip clip = ParseClip(R"({"tracks": [
        {"property": "Probe.v", "keys": [[0, 0], [1, 10], [3, 30]]},
        {"property": "Probe.c", "keys": [[0, [1, 1, 1, 1]], [2, [0, 0.5, 1, 0]]]},
        {"property": "Probe.s", "interpolation": "step", "keys": [[0, 0], [1, 10], [3, 30]]},
        {"property": "Probe.b", "keys": [[0, true], [1.5, false]]},
        {"property": "Probe.n", "keys": [[0.5, "a"], [2, "b"]]}
    ]})");
    // One time, and what the five tracks must give there, in the order of the tracks.
    struct Case {
        float time;
        float v;
        glm::vec4 c;
        float s;
        bool b;
        std::string n;
    };
    // At 0.25 the first track is a quarter of the way from 0 to 10, giving 2.5. The colour is an
    // eighth of the way through its two seconds, so red is 1 - 0.125 = 0.875 and green 1 - 0.0625
    // = 0.9375. The last track has its first key at 0.5, so the rows before that also show the
    // first value being held backwards.
    const Case cases[] = {
        {0.0f, 0, {1, 1, 1, 1}, 0, true, "a"},       // on the first key
        {0.25f, 2.5f, {0.875f, 0.9375f, 1, 0.875f}, 0, true, "a"},
        {1.0f, 10, {0.5f, 0.75f, 1, 0.5f}, 10, true, "a"},  // on a middle key
        {2.0f, 20, {0, 0.5f, 1, 0}, 10, false, "b"},
        {3.0f, 30, {0, 0.5f, 1, 0}, 30, false, "b"},  // on the last key
        {5.0f, 30, {0, 0.5f, 1, 0}, 30, false, "b"},  // past it: held
    };
    const auto& t = clip.Tracks();
    // Stops the test on a wrong number, because the lines below index up to t[4].
    ASSERT_EQ(t.size(), 5u);
    // The clip states no length, so it is taken from the latest key, at 3.
    EXPECT_FLOAT_EQ(clip.Length(), 3);
    EXPECT_TRUE(t[3].step) << "bools never blend";
    for (const Case& c : cases) {
        SCOPED_TRACE("time " + std::to_string(c.time));
        EXPECT_FLOAT_EQ(AnimationClip::SampleNumbers(t[0], c.time)[0], c.v);
        auto col = AnimationClip::SampleNumbers(t[1], c.time);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(col[static_cast<size_t>(i)], c.c[i]);
        EXPECT_FLOAT_EQ(AnimationClip::SampleNumbers(t[2], c.time)[0], c.s);
        EXPECT_EQ(AnimationClip::SampleValue(t[3], c.time), c.b);
        EXPECT_EQ(AnimationClip::SampleValue(t[4], c.time), c.n);
    }
    EXPECT_EQ(AnimationClip::Sample(t[0], 1), Json(10)) << "whole numbers go out as integers, so int fields take them";
}

// Sampling from the key found last gives what a search from scratch gives, wherever
// time goes: on, back, onto keys, between equal keys, before the first and past the last.
TEST(AnimClipSampling, StartingFromTheLastKeyFoundChangesNoValue) {
    // The first track begins at 0.5 and jumps from 10 to 20 at time 1; the second steps between
    // values of two numbers.
    AnimationClip clip = ParseClip(R"({"tracks": [
        {"property": "Probe.v", "keys": [[0.5, 1], [1, 10], [1, 20], [2, 30], [4, 40]]},
        {"property": "Probe.s", "interpolation": "step", "keys": [[0, [1, 2]], [1, [3, 4]], [3, [5, 6]]]}]})");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The order matters, because each hinted lookup starts from where the one before it ended.
    // 3.99 to 4 moves onto the first track's last key, 5 to 0.1 goes back before its first, and
    // NaN is followed by an ordinary time to show that the hint is still usable.
    const float times[] = {0, 0.2f, 0.5f, 0.75f, 1, 1, 1.5f, 0.9f, 2, 3.99f, 4, 5, 0.1f, 3, 2.5f, 1, nan, 1.2f};
    for (const auto& track : clip.Tracks()) {
        // One hint for each track, kept across all the times, since it stands for a place among
        // that track's keys.
        size_t hint = 0;
        for (float t : times) {
            auto fresh = AnimationClip::SampleNumbers(track, t);
            auto hinted = AnimationClip::SampleNumbers(track, t, hint);
            // Bytes are compared because NaN is unequal to itself and -0 equals +0, so a plain
            // comparison would misjudge both.
            EXPECT_EQ(std::memcmp(fresh.data(), hinted.data(), sizeof fresh), 0) << track.Describe() << " at " << t;
        }
    }
}

TEST(AnimClipSampling, BrokenClipsNameWhatIsWrong) {
    // Each pair is a faulty clip and a piece of text that its first error must contain: where the
    // fault lies, or what was expected there.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"tracks": [{"property": "spin", "keys": [[0, 1]]}]})", "tracks[0].property"},
        {R"({"tracks": [{"property": "position", "keys": [[0, 1]]}]})", "tracks[0].keys[0]: expected [x, y]"},
        {R"({"tracks": [{"property": "A.b", "keys": [[1, 1], [0, 2]]}]})", "must not go back"},
        {R"({"tracks": [{"property": "A.b", "keys": [[0, 1], [1, [1, 2]]]}]})", "same kind of value"},
        {R"({"tracks": [{"property": "active", "keys": [[0, 1]]}]})", "true or false"},
        {R"({"tracks": [{"property": "A.b", "keys": []}]})", "non-empty"},
        {R"({"length": -1, "tracks": []})", "length"},
        {R"({"tracks": [], "speed": 2})", "speed: unknown key"},
    };
    for (auto& [text, expected] : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(AnimationClip::Parse(Json::parse(text), "content/clips/x.json", errors).has_value()) << text;
        ASSERT_FALSE(errors.empty()) << text;
        EXPECT_NE(errors.front().find(expected), std::string::npos) << errors.front();
        // Searching backwards from position 0 can match only at the start, so the message has to
        // begin with the file's path.
        EXPECT_EQ(errors.front().rfind("content/clips/x.json: ", 0), 0u) << errors.front();
    }
}

TEST(AnimContent, TheGamesClipsAndMachinesAreValid) {
    // Content is given both roots because it is asked by bare name, while the loop below walks the
    // folders one at a time to collect those names.
    Content content(std::vector<std::string>{POCKET_CONTENT_DIR, POCKET_TEST_CONTENT_DIR});
    int seen = 0;
    for (const char* root : {POCKET_CONTENT_DIR, POCKET_TEST_CONTENT_DIR})
    for (const char* folder : {"clips", "animators"}) {
        std::filesystem::path dir = std::filesystem::path(root) / folder;
        // A root need not have both folders; iterating over an absent one would throw.
        if (!std::filesystem::exists(dir)) continue;
        for (auto& entry : std::filesystem::directory_iterator(dir)) {
            std::string name = entry.path().stem().string();
            std::string error;
            bool ok = std::string(folder) == "clips" ? AnimationLibrary::ReadClip(content, name, error) != nullptr
                                                     : AnimationLibrary::ReadController(content, name, error) != nullptr;
            EXPECT_TRUE(ok) << error;
            ++seen;
        }
    }
    // Without this the test would also pass after reading nothing, for example with two empty
    // roots.
    EXPECT_GT(seen, 0);
}

class AnimClipTest : public ::testing::Test {
protected:
    AnimClipTest() {
        RegisterAnimComponents(registry);
        // Registered before the scene is loaded, and under the name that the tracks put in front
        // of the dot.
        registry.Register<AnimTarget>("AnimTarget");
        // In one second slide moves Mover, fades Body's tint, sets count to 7 at 0.5 and turns Tip
        // off at 0.5. The frame counts in the tests are worked out from these keys.
        content.Write("clips/slide.json", R"({"length": 1, "tracks": [
            {"property": "position", "keys": [[0, [0, 0]], [1, [10, 20]]]},
            {"path": "Body", "property": "AnimTarget.tint", "keys": [[0, [1, 1, 1, 1]], [1, [1, 0, 0, 0.5]]]},
            {"path": "Body", "property": "AnimTarget.count", "interpolation": "step", "keys": [[0, 0], [0.5, 7]]},
            {"path": "Body/Tip", "property": "active", "keys": [[0, true], [0.5, false]]}
        ]})");
        content.Write("clips/spin.json", R"({"length": 1, "loop": true, "tracks": [
            {"property": "rotation", "keys": [[0, 0], [1, 90]]},
            {"property": "scale", "keys": [[0, 1], [1, 3]]}
        ]})");
        // The offsets begin and end at zero, so a finished shake should leave the object where it
        // rested.
        content.Write("clips/shake.json", R"({"tracks": [
            {"property": "position", "relative": true, "keys": [[0, [0, 0]], [0.1, [1, 0]], [0.2, [0, 0]]]}]})");
        content.Write("clips/level.json", R"({"tracks": [
            {"path": "Body", "property": "AnimTarget.level", "keys": [[0, 0], [0.1, 1]]}]})");
        // The two tracks fail for different reasons, a missing object and a missing component, and
        // each has its own message.
        content.Write("clips/broken.json", R"({"tracks": [
            {"path": "Nowhere", "property": "position", "keys": [[0, [1, 1]]]},
            {"path": "Body", "property": "Missing.value", "keys": [[0, 1]]}], "length": 0.2})");
        content.Write("scenes/anim.json", R"({"objects": [
            {"name": "Mover", "position": [0, 0, 5],
             "components": [{"type": "ClipPlayer", "fields": {"clips": ["slide", "spin", "shake", "level", "broken"],
                                                              "defaultClip": "slide"}}],
             "children": [{"name": "Body", "components": [{"type": "AnimTarget"}],
                           "children": [{"name": "Tip"}]}]}
        ]})");
        auto problems = game->engine->LoadSceneNow("anim");
        EXPECT_TRUE(problems.empty()) << problems.front();
        Frames(1);
        // Discards what loading and the first frame logged, so Events returns only what the test
        // itself causes.
        E().TakeEvents();
    }

    Engine& E() { return *game->engine; }
    Object& Mover() { return *E().FindAny("Mover"); }
    ClipPlayer& Player() { return Mover().RequireComponent<ClipPlayer>(); }
    AnimTarget& Body() { return E().FindAny("Body")->RequireComponent<AnimTarget>(); }
    // The log lines of this test's kinds; other systems may log too.
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        // The whole log is taken, so lines of other kinds are dropped as well.
        for (auto& e : E().TakeEvents())
            if (e.rfind("clip ", 0) == 0 || e.rfind("fault ", 0) == 0) out.push_back(e);
        return out;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) E().Frame(Engine::kFixedStep);
    }

    TestContent content;
    ComponentRegistry registry;
    // Stays the last member: it is built from registry and content, and is destroyed before them.
    std::unique_ptr<Headless> game = std::make_unique<Headless>(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
};

TEST_F(AnimClipTest, AOnceClipDrivesItsTracksToTheEndAndStops) {
    Player().Play();
    EXPECT_EQ(Events(), std::vector<std::string>{"clip Mover slide"});
    EXPECT_EQ(Mover().LocalPosition(), glm::vec3(0, 0, 5)) << "the first key shows at once";
    Frames(30);  // 0.6 s in
    // At 0.6 s x is 0.6 of 10, y is 0.6 of 20 and green has fallen from 1 to 0.4, while the tracks
    // that change at 0.5 have already done so.
    EXPECT_NEAR(Mover().LocalPosition().x, 6, 1e-4);
    EXPECT_NEAR(Mover().LocalPosition().y, 12, 1e-4);
    EXPECT_EQ(Mover().LocalPosition().z, 5) << "a track of [x, y] keeps z";
    EXPECT_NEAR(Body().tint.g, 0.4f, 1e-4);
    EXPECT_EQ(Body().count, 7);
    EXPECT_FALSE(E().FindAny("Mover/Body/Tip")->ActiveSelf());
    // Seventy frames make 1.4 s, so a clip that ran on past its end would show a time above 1.
    Frames(40);
    EXPECT_FALSE(Player().IsPlaying());
    EXPECT_FLOAT_EQ(Player().ClipTime(), 1);
    // Compared exactly, since the last key itself must be written and not a value just short of
    // it.
    EXPECT_EQ(Mover().LocalPosition(), glm::vec3(10, 20, 5));
    EXPECT_EQ(Body().tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(E().FaultCount(), 0u);
}

TEST_F(AnimClipTest, ALoopingClipWrapsAndAScalarScaleIsUniform) {
    Player().PlayClip("spin");
    Frames(75);  // 1.5 s: half way through the second time round
    EXPECT_TRUE(Player().IsPlaying());
    EXPECT_NEAR(Player().ClipTime(), 0.5f, 1e-4);
    // A rotation given as one number turns about z, and half of 90 is 45. The scale is likewise
    // half way from 1 to 3, on z as well as x.
    EXPECT_NEAR(EulerFromQuat(Mover().LocalRotation()).z, 45, 1e-2);
    EXPECT_NEAR(Mover().LocalScale().x, 2, 1e-4);
    EXPECT_NEAR(Mover().LocalScale().z, 2, 1e-4);
}

TEST_F(AnimClipTest, PlayingAgainRestartsAndStoppingLeavesValues) {
    Player().Play();
    // 25 frames are 0.5 s, half of the way to x = 10.
    Frames(25);
    Player().Stop();
    Frames(10);
    EXPECT_NEAR(Mover().LocalPosition().x, 5, 1e-4) << "stopped where it was";
    Player().Play();
    // Read without a frame in between: Play itself must write the first keys, which put x back to
    // 0 and turn Tip on.
    EXPECT_EQ(Mover().LocalPosition().x, 0);
    EXPECT_TRUE(E().FindAny("Mover/Body/Tip")->ActiveSelf());
    // Only the two starts appear, as Stop adds no clip line.
    EXPECT_EQ(Events(), (std::vector<std::string>{"clip Mover slide", "clip Mover slide"}));
}

TEST_F(AnimClipTest, AClipThePlayerDoesNotHoldPlaysNothing) {
    Player().PlayClip("spin");
    Frames(5);
    // Removes the line from starting spin, so that an empty result below means the two refused
    // calls were silent.
    E().TakeEvents();
    // A name that the player does not list is ignored without a fault, unlike a listed name whose
    // file is missing.
    Player().PlayClip("dance");
    Player().PlayClip("");
    EXPECT_EQ(Player().CurrentClip(), "spin");
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(E().FaultCount(), 0u);
}

TEST_F(AnimClipTest, PauseHoldsClipsUnlessThePlayerRunsOnRealTime) {
    Player().Play();
    E().SetTimeScale(0);
    Frames(10);
    EXPECT_EQ(Player().ClipTime(), 0);
    // The time scale is still 0, so only this flag can move the clip: ten real frames are 0.2 s,
    // which puts x at 0.2 of 10.
    Player().unscaledTime = true;
    Frames(10);
    EXPECT_NEAR(Player().ClipTime(), 0.2f, 1e-4);
    EXPECT_NEAR(Mover().LocalPosition().x, 2, 1e-4);
}

TEST_F(AnimClipTest, RelativeKeysMoveFromTheRestPositionEvenWhenRestarted) {
    // A rest position away from zero shows that the offsets are added to it and do not replace it.
    Mover().SetLocalPosition({3, 4, 5});
    Player().PlayClip("shake");
    // 0.1 s reaches the key with offset 1, so x is 3 + 1 = 4.
    Frames(5);
    EXPECT_NEAR(Mover().LocalPosition().x, 4, 1e-4);
    // At 0.14 s the offset is 0.6 and x is 3.6. Had the restart taken that as the rest position,
    // the clip would end at 3.6 and not at 3.
    Frames(2);
    Player().PlayClip("shake");  // again, while away from the rest position
    Frames(30);
    EXPECT_EQ(Mover().LocalPosition(), glm::vec3(3, 4, 5));
}

TEST_F(AnimClipTest, APropertyWithASetterIsDrivenThroughIt) {
    Player().PlayClip("level");
    Frames(10);
    EXPECT_FLOAT_EQ(Body().level, 1);
    // The value alone could have been written straight into the field; the count proves that the
    // setter ran.
    EXPECT_GT(Body().levelSets, 0);
}

TEST_F(AnimClipTest, TracksOnMissingThingsAreFaultsToldOncePerPlay) {
    Player().PlayClip("broken");
    // Five frames are 0.1 s of a 0.2 s clip, so it is still playing, and a fault on every frame
    // would give far more than two.
    Frames(5);
    EXPECT_EQ(E().FaultCount(), 2u);
    auto events = Events();
    // One line for the start, then one for each bad track in the clip's order. The check must stop
    // the test before events[2] is read.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NE(events[1].find("no object \"Nowhere\""), std::string::npos) << events[1];
    EXPECT_NE(events[2].find("has no Missing"), std::string::npos) << events[2];
}

TEST_F(AnimClipTest, HeldClipsThatAreMissingAreFaultsOfTheCall) {
    // Listing the name gets it past the check for clips the player does not hold, so the call goes
    // on to look for a file that is not there.
    Player().clips.Add("ghost");
    E().Guard("test", [&] { Player().PlayClip("ghost"); });
    EXPECT_EQ(E().FaultCount(), 1u);
    EXPECT_EQ(Player().CurrentClip(), "");
}

}  // namespace

namespace {

// Reals written straight must land bit for bit as the Json value a clip used to make of
// them (whole values went through an integer, so -0 arrives as +0).
TEST_F(AnimClipTest, RealsWrittenStraightLandAsTheirJsonValueWould) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Widths of one to four numbers are tried on each member, so mismatches are covered too, and
    // there both ways must refuse alike. 2147483648 is one more than a 32-bit int can hold.
    const std::vector<std::vector<float>> values = {
        {0.0f}, {-0.0f}, {3.0f}, {0.1f}, {-2.5f}, {2147483648.0f}, {1e10f}, {nan},
        {-0.0f, 7.0f}, {0.25f, -1e-30f}, {1, 0, 0, 0.5f}, {-0.0f, 0.3f, 2.0f}, {1, 1, 1, 1}};
    Object& a = *E().FindAny("Body");
    Object& b = E().CreateObject("Twin");
    auto& viaJson = a.RequireComponent<AnimTarget>();
    // A second target on its own object, so that the two ways of writing have separate results to
    // compare.
    auto& straight = E().AddComponent<AnimTarget>(b);
    for (const char* member : {"amount", "offset", "tint", "level"}) {
        MemberWriter::Found found = MemberWriter::Find(straight.Type(), member);
        for (const auto& v : values) {
            // One value goes out as a bare number and several as an array, the same forms that
            // keys take in a clip file.
            Json j = v.size() == 1 ? MemberWriter::Number(v[0]) : Json::array();
            if (v.size() > 1)
                for (float x : v) j.push_back(MemberWriter::Number(x));
            // Both targets are reset before each value. A refused write then leaves them equal,
            // and a value left from the round before cannot pass for a match.
            for (AnimTarget* t : {&viaJson, &straight}) {
                t->amount = t->level = 0;
                t->offset = {};
                t->tint = {};
            }
            std::string error;
            const bool jsonWrote = MemberWriter::Write(viaJson, found, j, error);
            const bool straightWrote = MemberWriter::WriteReals(straight, found, v.data(), static_cast<int>(v.size()));
            SCOPED_TRACE(std::string(member) + " " + j.dump());
            EXPECT_EQ(straightWrote, jsonWrote) << error;
            // Compared by bytes, as NaN would fail an ordinary comparison and a wrong sign on zero
            // would slip through it.
            EXPECT_EQ(std::memcmp(&straight.amount, &viaJson.amount, sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(&straight.level, &viaJson.level, sizeof(float)), 0);
            EXPECT_EQ(std::memcmp(&straight.offset, &viaJson.offset, sizeof(glm::vec2)), 0);
            EXPECT_EQ(std::memcmp(&straight.tint, &viaJson.tint, sizeof(Color)), 0);
        }
    }
    // Members that are not reals take no reals: the Json way reads and judges them.
    for (const char* member : {"count", "label", "nothing"})
        EXPECT_FALSE(MemberWriter::WriteReals(straight, MemberWriter::Find(straight.Type(), member), values[2].data(), 1))
            << member;
}

TEST_F(AnimClipTest, ATrackOfTheWrongWidthForItsMemberIsToldAsBefore) {
    // Two numbers are a valid key to the parser; only writing them to a colour shows that the
    // width is wrong.
    content.Write("clips/narrow.json", R"({"tracks": [
        {"path": "Body", "property": "AnimTarget.tint", "keys": [[0, [1, 0]]]}], "length": 0.2})");
    Player().clips.Add("narrow");
    // A tint set beforehand shows that the refused write leaves every channel alone, even the two
    // that the key supplies.
    Body().tint = {0.5f, 0.5f, 0.5f, 0.5f};
    Player().PlayClip("narrow");
    Frames(3);
    EXPECT_EQ(E().FaultCount(), 1u);
    auto events = Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NE(events[1].find("AnimTarget.tint: expected a colour of 3 or 4 reals, found"), std::string::npos) << events[1];
    EXPECT_EQ(Body().tint, (Color{0.5f, 0.5f, 0.5f, 0.5f}));
}

// A held angle is not turned again each frame, but whatever turns the object meanwhile
// is undone by the next frame of the clip, as before.
TEST_F(AnimClipTest, AHeldRotationComesBackAfterTheObjectIsTurnedElsewhere) {
    content.Write("clips/tilt.json", R"({"loop": true, "length": 1, "tracks": [
        {"property": "rotation", "keys": [[0, 30]]},
        {"path": "Body", "property": "rotation", "relative": true, "keys": [[0, 10]]}]})");
    Player().clips.Add("tilt");
    Object& body = *E().FindAny("Mover/Body");
    // Body rests at 5 degrees, so its relative key of 10 holds it at 15, while Mover's key is
    // absolute and gives 30.
    body.SetLocalRotation(QuatFromEuler({0, 0, 5}));
    Player().PlayClip("tilt");
    Frames(2);
    const glm::quat held = Mover().LocalRotation(), bodyHeld = body.LocalRotation();
    EXPECT_NEAR(EulerFromQuat(held).z, 30, 1e-3);
    EXPECT_NEAR(EulerFromQuat(bodyHeld).z, 15, 1e-3);
    for (Object* o : {&Mover(), &body}) {
        // The sampled angle is the same on every frame, so skipping the write just because the
        // angle has not changed would leave the object at -60.
        o->SetLocalRotation(QuatFromEuler({0, 0, -60}));
        Frames(1);
    }
    // Compared exactly with the saved quaternions, since the clip must restore the same value and
    // not one merely close to it.
    EXPECT_EQ(Mover().LocalRotation(), held);
    EXPECT_EQ(body.LocalRotation(), bodyHeld);
    // The same after the scene's structure changed (the tracks are bound again).
    E().CreateObject("Elsewhere");
    // The identity quaternion, w first, so Mover stands unturned until the next frame brings the
    // 30 degrees back.
    Mover().SetLocalRotation(glm::quat(1, 0, 0, 0));
    Frames(1);
    EXPECT_EQ(Mover().LocalRotation(), held);
}

}  // namespace
