/*
 * Runs a real engine on small scenes written to a temporary content folder and checks the order
 * and timing of what components experience. The fixture builds the engine, registers Probe and
 * points its static journal at a list in the fixture. Tests then load a scene, advance it in fixed
 * steps with Frames, and compare the journal or the state of objects with what is expected.
 * Probe's entries have the form "name.event", so one list shows the order across objects. Later
 * tests add small components of their own to watch fixed steps, and the last one exercises Random
 * without an engine.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/engine/Engine.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "support/Probe.h"
#include "support/TestContent.h"

using namespace platform;

namespace {

class EngineTest : public ::testing::Test {
protected:
    // The member initialisers have already run here, so the engine exists before Probe is
    // registered and before the content files are written. That works because nothing is loaded
    // until a test asks for it.
    EngineTest() {
        Probe::journal = &journal;
        RegisterProbe(registry);
        // The tests lean on these details: A carries non-default values, B starts hidden, C refers
        // to both others by name, and C1 is nested so that parent and child order shows.
        content.Write("scenes/two.json", R"({"objects": [
            {"name": "A", "components": [{"type": "Probe", "fields": {"count": 5, "health": [10, 20]}}]},
            {"name": "B", "active": false, "components": [{"type": "Probe"}]},
            {"name": "C", "components": [{"type": "Probe", "fields": {"target": "B", "buddy": "A"}}],
             "children": [{"name": "C1", "components": [{"type": "Probe"}]}]}
        ]})");
        content.Write("scenes/other.json", R"({"objects": [{"name": "D", "components": [{"type": "Probe"}]}]})");
        content.Write("templates/bolt.json", R"({"name": "Bolt", "tag": "trap", "components": [{"type": "Probe",
            "fields": {"target": "Tip"}}], "children": [{"name": "Tip"}]})");
    }
    // This body runs before the members are destroyed, so the static pointer is cleared before the
    // engine and its components go, and it never outlives the list it points to.
    ~EngineTest() override { Probe::journal = nullptr; }

    Engine& E() { return *game->engine; }
    // Looks the object up afresh on each call, which matters after a reload, when a reference held
    // from before would point to a replaced component. The object must exist, since FindAny gives
    // null for an unknown name.
    Probe& P(const std::string& name) { return E().FindAny(name)->RequireComponent<Probe>(); }
    void Load(const std::string& scene) {
        auto problems = E().LoadSceneNow(scene);
        // A failed ASSERT returns from this helper only, not from the test that called it. The
        // first problem is read only on failure, when the list is not empty.
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) E().Frame(Engine::kStepSeconds);
    }

    std::vector<std::string> journal;
    TestContent content;
    ComponentRegistry registry;
    // Declared last because it is built from the registry and the content folder: members are
    // built in order of declaration and destroyed in reverse.
    std::unique_ptr<Headless> game =
        std::make_unique<Headless>(registry, content.Root(), std::make_unique<MemoryPrefs>(), 1);
};

TEST_F(EngineTest, EveryWakeOfASceneComesBeforeAnyStartAndHiddenObjectsWaitToWake) {
    Load("two");
    Frames(1);
    std::vector<std::string> expected = {"A.wake", "C.wake", "C1.wake", "A.start", "C.start", "C1.start"};
    EXPECT_EQ(journal, expected);
    journal.clear();
    E().FindAny("B")->SetActive(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"B.wake", "B.start"}));
}

TEST_F(EngineTest, ReferencesResolveAfterAllObjectsExist) {
    Load("two");
    // B is hidden and has not woken, yet a reference to it resolves all the same.
    EXPECT_EQ(P("C").target.Get(), E().FindAny("B"));
    EXPECT_EQ(P("C").buddy.Get(), &P("A"));
}

TEST_F(EngineTest, TimedCallsHoldAtTimeScaleZeroAndRunWhileHiddenOrSwitchedOff) {
    Load("two");
    Frames(1);
    Probe& a = P("A");
    Probe& c = P("C");
    a.Schedule("Tick", 0.1);
    c.Schedule("Tick", 0.1);
    a.GetObject().SetActive(false);
    c.SetEnabled(false);
    E().SetTimeScale(0);
    // At normal speed 20 frames of 0.02 s would be 0.4 s, well past the 0.1 s delay, so unchanged
    // counts show that the wait follows scaled time.
    Frames(20);
    EXPECT_EQ(a.count, 5);
    EXPECT_EQ(c.count, 0);
    E().SetTimeScale(1);
    // Four frames make 0.08 s, still short of 0.1; the fifth reaches it. A is hidden and C's
    // component is switched off throughout, and both calls still run.
    Frames(4);
    EXPECT_EQ(a.count, 5);
    Frames(1);
    EXPECT_EQ(a.count, 6);
    EXPECT_EQ(c.count, 1);
}

TEST_F(EngineTest, RepeatingCallsAndCallsDueTogetherRunInSchedulingOrder) {
    Load("two");
    Frames(1);
    // One frame has passed, so the clock stands at 0.02 s and both calls fall due at 0.22 s, in
    // the last of the ten frames below. C is scheduled before A, against scene order, to tell the
    // two orders apart.
    P("C").Schedule("Tick", 0.2);
    P("A").Schedule("Tick", 0.2);
    P("C1").ScheduleRepeating("Tick", 0, 0.1);
    journal.clear();
    Frames(10);
    std::vector<std::string> ticks;
    for (auto& j : journal)
        if (j.ends_with(".tick")) ticks.push_back(j);
    // C1 at 0.02, 0.12 and 0.22 s; its third call was queued after C's and A's.
    EXPECT_EQ(ticks, (std::vector<std::string>{"C1.tick", "C1.tick", "C.tick", "A.tick", "C1.tick"}));
}

TEST_F(EngineTest, DestroyTakesEffectAtTheEndOfTheFrameAndKillsItsTimedCalls) {
    Load("two");
    Frames(1);
    Object* c = E().FindAny("C");
    ObjectRef ref(c);
    Ref<Probe> child(&P("C1"));
    // Due in the second frame from here, one later than the object lasts, so a tick in the journal
    // would mean the call had outlived its component.
    P("C1").Schedule("Tick", 0.04);
    // Only C is named, but its child C1 goes with it and is told of its removal once.
    E().Destroy(*c);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(child);
    EXPECT_EQ(E().FindAny("C1"), nullptr);
    Frames(5);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "C1.tick"), 0);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "C1.removed"), 1);
    EXPECT_THROW(ref->Name(), Fault);
}

TEST_F(EngineTest, DelayedDestroyRemovesAfterScaledTime) {
    Load("two");
    Frames(1);
    ObjectRef a(E().FindAny("A"));
    E().Destroy(*a, 0.1);
    Frames(4);
    EXPECT_TRUE(a);
    Frames(1);
    EXPECT_FALSE(a);
}

TEST_F(EngineTest, FindByNameSkipsHiddenObjectsAndTagsCountShownOnes) {
    Load("two");
    EXPECT_FALSE(E().FindByName("B"));
    EXPECT_NE(E().FindAny("B"), nullptr);
    // An empty reference may be held and tested; using it raises a Fault.
    EXPECT_THROW(E().FindByName("B")->Name(), Fault);
    E().FindAny("B")->SetTag("trap");
    E().FindAny("A")->SetTag("trap");
    EXPECT_EQ(E().CountTag("trap"), 1);
    E().FindAny("B")->SetActive(true);
    EXPECT_EQ(E().CountTag("trap"), 2);
    EXPECT_EQ(E().FindByName("C1").Get(), E().FindAny("C/C1"));
}

// A component with no hooks, and one that counts its steps.
class Still : public Component {
public:
    static void Describe(Schema<Still>&) {}
};
class Stepper : public Component {
public:
    int steps = 0;
    static void Describe(Schema<Stepper>&) {}
    void OnFixedStep() override { ++steps; }
};

// The running list skips trees found to hold nothing that steps; what is added there later
// steps all the same.
TEST_F(EngineTest, ComponentsAddedBelowAStillTreeStep) {
    registry.Register<Still>();
    registry.Register<Stepper>();
    Load("other");
    Object& ground = E().CreateObject("Ground");
    for (int i = 0; i < 20; ++i) E().AddComponent<Still>(E().CreateObject("Cell" + std::to_string(i), &ground));
    Object& loose = E().CreateObject("Loose");
    auto& moved = E().AddComponent<Stepper>(loose);
    // Lets the engine step the scene while Ground's tree holds only Still components, so that the
    // later additions land in a tree already found to have nothing to step.
    Frames(3);
    auto& added = E().AddComponent<Stepper>(*ground.FindChild("Cell7"));
    Object& child = E().CreateObject("Child", ground.FindChild("Cell12"));
    auto& built = E().AddComponent<Stepper>(child);
    E().SetParent(loose, ground.FindChild("Cell3"));
    // Loose has stepped since it was made, so only the difference counts: exactly 2 more means the
    // move under Cell3 neither lost a step nor doubled one.
    int before = moved.steps;
    Frames(2);
    EXPECT_EQ(added.steps, 2);
    EXPECT_EQ(built.steps, 2);
    EXPECT_EQ(moved.steps, before + 2);
}

// Notes each step it gets, then holds its steps until the prefs are written.
class PrefsReader : public Component {
public:
    // Must be set before the first step, which uses it unchecked. The list belongs to the test
    // body, so no frame may run once that has ended.
    std::vector<std::string>* order = nullptr;
    static void Describe(Schema<PrefsReader>&) {}
    void OnFixedStep() override {
        order->push_back(GetObject().Name());
        GetEngine().HoldStepsUntilPrefsWritten(*this);
    }
};
// Notes each step; writes a pref at its step when asked.
class PrefsWriter : public Component {
public:
    std::vector<std::string>* order = nullptr;
    bool write = false;
    static void Describe(Schema<PrefsWriter>&) {}
    void OnFixedStep() override {
        order->push_back(GetObject().Name());
        // Adding one makes each write a changed value; the flag is cleared below so that one
        // request gives one write.
        if (write) GetEngine().GetPrefs().SetInt("k", GetEngine().GetPrefs().GetInt("k") + 1);
        write = false;
    }
};

// Held steps come back in their place in the step after a write of the prefs (made between
// frames or by a step before or after theirs) or of a field on their object, and after a
// time hidden; a held component may go meanwhile.
TEST_F(EngineTest, HeldStepsComeBackInTheirPlaceAfterAWrite) {
    registry.Register<PrefsReader>();
    registry.Register<PrefsWriter>();
    Load("other");
    std::vector<std::string> order;
    // The writer sits between the two readers in scene order, so a write made in its step comes
    // after one reader's turn and before the other's.
    auto& a = E().AddComponent<PrefsReader>(E().CreateObject("First"));
    auto& writer = E().AddComponent<PrefsWriter>(E().CreateObject("Mid"));
    auto& b = E().AddComponent<PrefsReader>(E().CreateObject("Last"));
    a.order = writer.order = b.order = &order;
    Object& first = a.GetObject();
    Object& last = b.GetObject();
    // Runs n frames and returns the names in stepping order, each followed by a space. Frame
    // boundaries are not marked, but Mid steps once in each frame and so shows where they fall.
    auto steps = [&](int n) {
        order.clear();
        Frames(n);
        std::string all;
        for (auto& s : order) all += s + " ";
        return all;
    };
    EXPECT_EQ(steps(1), "First Mid Last ");
    EXPECT_EQ(steps(3), "Mid Mid Mid ");
    // The write frees both readers for one step, after which they hold again: the first frame
    // gives "First Mid Last", the second only "Mid".
    E().GetPrefs().SetText("t", "x");
    EXPECT_EQ(steps(2), "First Mid Last Mid ");
    writer.write = true;  // after First's step and before Last's
    // Last's turn comes after the write, yet it does not step in that same frame: the first frame
    // gives only "Mid" and the second "First Mid Last".
    EXPECT_EQ(steps(2), "Mid First Mid Last ");
    // Resumes the holds on this one object, so First stays held.
    E().ResumeHeldSteps(last);
    EXPECT_EQ(steps(1), "Mid Last ");
    last.SetActive(false);
    E().GetPrefs().SetInt("k", 7);
    EXPECT_EQ(steps(1), "First Mid ");
    // The write of 7 came while Last was hidden and could not step; it gets its step once shown
    // again.
    last.SetActive(true);
    EXPECT_EQ(steps(2), "Mid Last Mid ");
    // The write below would free First too, but a destroyed object gets no further step, even in
    // the frame at whose end it is removed.
    E().Destroy(first);
    E().GetPrefs().SetInt("k", 8);
    EXPECT_EQ(steps(2), "Mid Last Mid ");
    E().GetPrefs().SetInt("k", 9);
    EXPECT_EQ(steps(1), "Mid Last ");
}

namespace {
// The plain search that the engine's lookup is compared with: depth first, a parent before its
// children. A hidden object rules out its whole subtree, while a destroyed one is only passed over
// itself and its children are still searched.
Object* FirstShown(const std::vector<std::unique_ptr<Object>>& list, const std::string& name) {
    for (auto& o : list) {
        if (!o->ActiveSelf()) continue;
        if (o->Name() == name && !o->Destroyed()) return o.get();
        if (Object* f = FirstShown(o->Children(), name)) return f;
    }
    return nullptr;
}
}  // namespace

// Lookups by name are kept across changes elsewhere in the scene: after every kind of
// change they still find the first shown object of that name in scene order.
TEST_F(EngineTest, FindByNameFollowsEveryChangeOfTheScene) {
    Load("other");
    Object& x = E().CreateObject("X");
    Object& y = E().CreateObject("Y");
    E().CreateObject("T", &x);
    E().CreateObject("T", &y);
    Object& u = E().CreateObject("U", &y);
    E().CreateObject("T", &u);
    // The scene's roots in their order: D from the scene, X, Y, and U once it is moved to the top.
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // V names nothing until U is renamed, so the earlier checks look up a missing name, which
        // must be found once it appears.
        for (const char* name : {"T", "U", "X", "Y", "V"}) {
            Object* expected = nullptr;
            for (Object* root : {E().FindAny("D"), &x, &y, &u}) {
                // U counts as a root only while it has no parent; until then it is reached through
                // the tree it hangs in.
                if (expected || root->Parent() || !root->ActiveSelf()) continue;
                expected = root->Name() == name && !root->Destroyed() ? root : FirstShown(root->Children(), name);
            }
            EXPECT_EQ(E().FindByName(name).Get(), expected) << name;
        }
    };
    check("built");
    x.SetActive(false);
    check("X hidden");
    x.SetActive(true);
    check("X shown again");
    // Before the frame ends this T is still in the tree but must no longer be found, so the answer
    // moves on to Y's T.
    E().Destroy(*x.FindChild("T"));
    check("X's T destroyed");
    Frames(1);
    check("X's T removed");
    E().SetParent(u, &x);
    check("U moved below X");
    u.SetName("V");
    check("U renamed V");
    y.FindChild("T")->SetActive(false);
    check("Y's T hidden");
    E().CreateObject("T", &x);
    check("a T made below X");
    // With V gone from X, the T made below X comes first, ahead of the one V took along.
    E().SetParent(u, nullptr);
    check("V moved to the top");
}

TEST_F(EngineTest, ReloadRestoresEditorValuesAndKeptObjectsSurvive) {
    Load("two");
    Frames(1);
    P("A").count = 99;
    P("A").health[0] = 1;
    Object& keeper = E().CreateObject("Keeper");
    // Added in code and set to 7, a value no scene file holds, so finding it later shows that the
    // object itself survived and was not built again.
    E().AddComponent<Probe>(keeper).count = 7;
    E().Keep(keeper);
    E().ReloadScene();
    Frames(1);
    EXPECT_EQ(P("A").count, 5);
    EXPECT_EQ(P("A").health[0], 10.0f);
    EXPECT_EQ(P("Keeper").count, 7);
    E().LoadScene("other");
    Frames(1);
    EXPECT_EQ(E().FindAny("A"), nullptr);
    EXPECT_NE(E().FindAny("D"), nullptr);
    EXPECT_EQ(P("Keeper").count, 7);
    // The journal spans all three loads, so a single wake means that keeping an object does not
    // wake it anew.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Keeper.wake"), 1);
}

TEST_F(EngineTest, AFaultEndsOnlyThatOperationAndIsReported) {
    Load("two");
    Frames(1);
    P("A").Schedule("Fail", 0);
    P("A").Schedule("Tick", 0);
    Frames(1);
    // Tick adds 1, so 101 means Fail had left the count at 100: what an operation did before its
    // fault is not undone.
    EXPECT_EQ(P("A").count, 101);  // Fail stopped at the missing entry, Tick still ran
    auto events = E().TakeEvents();
    ASSERT_FALSE(events.empty());
    // Matching at position 0 requires the event to begin with this text and allows more to follow
    // it.
    EXPECT_NE(std::find_if(events.begin(), events.end(),
                           [](auto& e) { return e.find("fault Probe.Fail on A: array entry 7 is missing") == 0; }),
              events.end());
}

TEST_F(EngineTest, TemplatesAreCreatedAtAPositionAndResolveTheirOwnReferences) {
    Load("two");
    Object& bolt = E().Create(TemplateRef{"bolt"}, {3, 4, 0}, QuatFromEuler({0, 180, 0}));
    EXPECT_EQ(bolt.Tag(), "trap");
    EXPECT_EQ(bolt.Position(), glm::vec3(3, 4, 0));
    // The template names its target "Tip", which resolves to the new object's own child.
    EXPECT_EQ(bolt.RequireComponent<Probe>().target.Get(), &bolt.Child(0));
    // Facing left: the right direction points to world left.
    EXPECT_NEAR(bolt.Right().x, -1.0f, 1e-6);
    EXPECT_EQ(FormatEuler(bolt.Rotation()), "(0, 180, 0)");
    EXPECT_THROW(E().Create(TemplateRef{"nothing"}, {}, {}), Fault);
    EXPECT_THROW(bolt.Child(5), Fault);
    // A template once read is built as read, without a look on disk; one never read is
    // looked for there.
    std::filesystem::remove(std::filesystem::path(content.Root()) / "templates/bolt.json");
    EXPECT_EQ(E().Create(TemplateRef{"bolt"}, {}, {}).Tag(), "trap");
    EXPECT_TRUE(E().GetContent().HasTemplate("bolt"));
    content.Write("templates/late.json", R"({"name": "Late"})");
    EXPECT_EQ(E().Create(TemplateRef{"late"}, {}, {}).Name(), "Late");
    // Asked for a second time, the unknown name still raises a Fault, so the first failure left
    // nothing behind that could be built.
    EXPECT_THROW(E().Create(TemplateRef{"nothing"}, {}, {}), Fault);
}

TEST_F(EngineTest, ChildTransformsFollowAHalfTurn) {
    Object& root = E().CreateObject("Root");
    Object& hand = E().CreateObject("Hand", &root);
    hand.SetLocalPosition({1, 2, 0});
    root.SetLocalPosition({10, 0, 0});
    root.SetLocalRotation(QuatFromEuler({0, 180, 0}));
    // The half turn about y makes the local offset (1, 2, 0) into (-1, 2, 0); added to the root's
    // x of 10, this gives (9, 2, 0).
    glm::vec3 p = hand.Position();
    EXPECT_NEAR(p.x, 9.0f, 1e-5);
    EXPECT_NEAR(p.y, 2.0f, 1e-5);
    root.Translate({1, 0, 0});  // own axes: forward is now world left
    EXPECT_NEAR(root.Position().x, 9.0f, 1e-5);
    // World transforms are kept between moves: each kind of change must show at once.
    EXPECT_NEAR(hand.Position().x, 8.0f, 1e-5);
    root.SetLocalScale({2, 2, 1});
    EXPECT_NEAR(hand.Position().y, 4.0f, 1e-5);
    Object& other = E().CreateObject("Other");
    other.SetLocalPosition({0, 100, 0});
    // To stay at world y 4 under a parent at 100, the local y becomes -96 (neither parent is
    // scaled or turned by Other), so moving Other to 50 gives -46.
    E().SetParent(hand, &other);  // keeps its world place, now under another tree
    EXPECT_NEAR(hand.Position().y, 4.0f, 1e-5);
    other.SetLocalPosition({0, 50, 0});
    EXPECT_NEAR(hand.Position().y, -46.0f, 1e-4);
    E().SetParent(hand, nullptr);
    EXPECT_NEAR(hand.Position().y, -46.0f, 1e-4);
    // Hand has left both trees by now, so moving its first parent must not shift it.
    root.SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(hand.Position().y, -46.0f, 1e-4);
}

TEST_F(EngineTest, QuitTellsEveryComponentOnce) {
    Load("two");
    E().Quit();
    E().Quit();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.quit"), 1);
}

TEST(RandomTest, RangesIncludeBothEndsAndPinsComeFirst) {
    Random r(7);
    bool seenLo = false, seenHi = false;
    // With only three possible values, 2000 draws make missing either end practically impossible.
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(4, 6);
        ASSERT_GE(v, 4);
        ASSERT_LE(v, 6);
        seenLo |= v == 4;
        seenHi |= v == 6;
        float f = r.Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
    }
    EXPECT_TRUE(seenLo && seenHi);
    r.Pin(1, 100, 42);
    r.Pin(1, 100, 43);
    // This draw falls between pinning and use, and the pins for 1 to 100 still come out
    // afterwards, in the order they were set.
    EXPECT_NE(r.Range(0, 1000000), -1);  // other ranges are not affected
    EXPECT_EQ(r.Range(1, 100), 42);
    EXPECT_EQ(r.Range(1, 100), 43);
    // Equal seeds must give equal sequences.
    Random a(5), b(5);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

}  // namespace
