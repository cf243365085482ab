/*
 * Runs small scenes through the engine and checks that bodies, colliders and layers behave in the
 * physics world as the objects' fields and transforms say. A scene test registers JSON under a
 * name with Scene, loads it with Load, advances it with Frames and then reads positions,
 * velocities, overlap queries or the event lines Frames returns. One step lasts 0.02 seconds, so
 * step counts and expected distances below depend on each other. Changes made between steps reach
 * Box2D at the next step, and moves, layer changes and hiding are also seen by an overlap query
 * made before it. The last test needs no scene and checks how the collision matrix is read from
 * settings.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include <box2d/box2d.h>

#include "PhysicsTestSupport.h"
#include "platform/engine/FieldAccess.h"
#include "platform/engine/ValueText.h"

using namespace platform;

namespace {

class PhysicsBodiesTest : public PhysicsFixture {};

// Gravity acts on velocity regardless of mass, while an impulse is divided by mass. Heavy and
// Floaty differ in both gravity scale and mass, so the expected numbers tell the two rules apart.
TEST_F(PhysicsBodiesTest, GravityFromSettingsScaledPerBodyAndImpulsesDivideByMass) {
    Scene("drop", R"({"objects": [
        {"name": "Heavy", "components": [{"type": "Rigidbody2D", "fields": {"mass": 4}}, {"type": "CircleCollider2D"}]},
        {"name": "Floaty", "position": [3, 0], "components": [
            {"type": "Rigidbody2D", "fields": {"gravityScale": 0.5, "mass": 0}}, {"type": "CircleCollider2D"}]}
    ]})");
    Load("drop");
    EXPECT_EQ(World().Gravity(), glm::vec2(0, -10));
    Frames(1);
    // One step of 0.02 s under gravity -10 gives -0.2, although Heavy has mass 4. Floaty's scale
    // of 0.5 halves that to -0.1.
    EXPECT_NEAR(Body("Heavy").Velocity().y, -0.2f, 1e-5f);
    EXPECT_NEAR(Body("Floaty").Velocity().y, -0.1f, 1e-5f);
    EXPECT_LT(O("Heavy").Position().y, 0.0f);  // written back

    EXPECT_FLOAT_EQ(Body("Floaty").Mass(), 1.0f);  // 0 counts as 1
    Body("Heavy").ClearVelocity();
    // An impulse of 4 along the object's up axis on mass 4 adds 1 to the velocity. The velocity
    // was cleared first, so the fall of the earlier step does not blur the result.
    Body("Heavy").AddImpulse(4.0f * glm::vec2(O("Heavy").Up()));
    EXPECT_NEAR(Body("Heavy").Velocity().y, 1.0f, 1e-6f);
    Body("Heavy").SetMass(2);
    // The new mass counts at once, with no step in between: 4 / 2 = 2 along x.
    Body("Heavy").AddImpulse({4, 0});
    EXPECT_NEAR(Body("Heavy").Velocity().x, 2.0f, 1e-6f);
    Body("Floaty").SetGravityScale(0);
    Body("Floaty").ClearVelocity();
    // With gravity scale 0 a step adds exactly nothing, so the comparison below can be exact
    // instead of near.
    Frames(3);
    EXPECT_EQ(Body("Floaty").Velocity(), glm::vec2(0, 0));
}

// The property texts are read from the live body, so they must follow both the loaded fields and
// later calls such as SetVelocity. Gravity scale 0 keeps the velocity text the same across a step.
TEST_F(PhysicsBodiesTest, RunnerSeesVelocityMassAndGravityScaleAsProperties) {
    Scene("one", R"({"objects": [{"name": "Ball", "components": [
        {"type": "Rigidbody2D", "fields": {"mass": 3, "gravityScale": 0}}, {"type": "CircleCollider2D"}]}]})");
    Load("one");
    auto& type = *registry.Find<Rigidbody2D>();
    auto& body = Body("Ball");
    EXPECT_EQ(type.FindProperty("mass")->text(body), "3");
    EXPECT_EQ(type.FindProperty("gravityScale")->text(body), "0");
    body.SetVelocity({1.5f, -2});
    EXPECT_EQ(type.FindProperty("velocity")->text(body), "(1.5, -2)");
    Frames(1);
    EXPECT_EQ(type.FindProperty("velocity")->text(body), "(1.5, -2)");
    // 1.5 units per second over one step of 0.02 s moves the ball by 0.03.
    EXPECT_NEAR(O("Ball").Position().x, 0.03f, 1e-6f);
}

// A sleeping body is skipped by Box2D's solver, so a transform written from outside has to move
// the body and its contacts explicitly. The crate has to fall asleep first, or the test would only
// show the easier, awake case.
TEST_F(PhysicsBodiesTest, CodeThatMovesTheTransformMovesTheBodyEvenAsleep) {
    Scene("sleepers", R"({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5],
         "components": [{"type": "BoxCollider2D", "fields": {"size": [40, 1]}}]},
        {"name": "Zone", "position": [5, 0.5], "components": [
            {"type": "BoxCollider2D", "fields": {"isTrigger": true}}, {"type": "Recorder"}]},
        {"name": "Crate", "position": [0, 0.5], "components": [
            {"type": "Rigidbody2D", "fields": {"freezeRotation": true}}, {"type": "BoxCollider2D"}]}
    ]})");
    Load("sleepers");
    // 60 steps are 1.2 s, well beyond the half second of rest Box2D asks for before it puts a body
    // to sleep.
    Frames(60);
    ASSERT_FALSE(Body("Crate").IsAwake());
    O("Crate").SetPosition({5, 0.5f, 0});  // asleep, teleported into the trigger
    // A single step must notice the overlap and report both the begin and the first stay. A body
    // that slept on after the move would report neither.
    auto heard = Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Zone trigger-begin Crate", "Zone trigger-stay Crate"}));
    EXPECT_NEAR(O("Crate").Position().x, 5.0f, 1e-4f);
    // A translate each step, as movement code does, carries the body along.
    std::vector<std::string> heard2;
    // Twenty moves of 0.1 take the crate from x = 5 to 7. Both boxes are one unit wide and Zone is
    // centred on 5, so they part once the crate's centre passes 6. Stay lines repeat while the two
    // overlap and are dropped, which leaves the one end event.
    for (int i = 0; i < 20; ++i) {
        O("Crate").Translate({0.1f, 0, 0});
        for (auto& line : Frames(1))
            if (line.find("stay") == std::string::npos) heard2.push_back(line);
    }
    EXPECT_NEAR(O("Crate").Position().x, 7.0f, 1e-3f);
    EXPECT_EQ(heard2, (std::vector<std::string>{"Zone trigger-end Crate"}));
}

// Two sides of waking: writes that change nothing must leave a sleeper asleep, while losing its
// support must wake it. Hiding the ground and destroying it are separate ways to lose that
// support, so each gets its own pass.
TEST_F(PhysicsBodiesTest, SettingTheSameTransformIsNoMoveAndLostGroundWakesTheSleeper) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "ground destroyed" : "ground hidden");
        Scene("rest", R"({"objects": [
            {"name": "Ground", "position": [0, -0.5], "components": [{"type": "BoxCollider2D", "fields": {"size": [40, 1]}}]},
            {"name": "Crate", "position": [0, 0.5], "components": [
                {"type": "Rigidbody2D", "fields": {"freezeRotation": true}}, {"type": "BoxCollider2D"}]}
        ]})");
        Load("rest");
        Frames(60);
        ASSERT_FALSE(Body("Crate").IsAwake());
        // Movement code sets the transform every step, moving or not.
        uint64_t version = O("Crate").TransformVersion();
        // All three writes leave the transform as it was. If they raised the version, the step
        // would take them for a move and wake the body, and an object whose code writes its
        // transform every step could never sleep.
        O("Crate").SetPosition(O("Crate").Position());
        O("Crate").SetRotation(O("Crate").Rotation());
        O("Crate").Translate({0, 0, 0});
        Frames(1);
        EXPECT_EQ(O("Crate").TransformVersion(), version);
        EXPECT_FALSE(Body("Crate").IsAwake());
        // The ground goes from under a sleeping body: it falls.
        float y = O("Crate").Position().y;
        if (destroy) E().Destroy(O("Ground"));
        else O("Ground").SetActive(false);
        // From rest, ten steps of free fall cover about 0.22 units, so the 0.05 checked below
        // leaves room yet cannot be met by a body that slept on.
        Frames(10);
        EXPECT_LT(O("Crate").Position().y, y - 0.05f);
    }
}

// A collider without a body that has stood still for some steps need not be read again each step,
// so each kind of change has to announce itself: a field written by name, a move of a parent, and
// a direct write followed by OnFieldWritten.
TEST_F(PhysicsBodiesTest, AStaticColliderFollowsWritesAndMovesOfItsTreeAfterStandingStill) {
    Scene("walls", R"({"objects": [
        {"name": "Room", "children": [{"name": "Wall", "position": [5, 0], "components": [{"type": "BoxCollider2D"}]}]},
        {"name": "Ball", "position": [-5, 0], "components": [
            {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}, {"type": "CircleCollider2D"}]}
    ]})");
    Load("walls");
    Frames(3);  // long enough to stand still
    auto& wall = O("Wall").RequireComponent<BoxCollider2D>();
    // Steps once so that the last change has reached the world, then tells whether this very wall
    // covers the point. Comparing the pointer keeps any other collider from counting as a hit.
    auto at = [&](float x, float y) {
        Frames(1);
        auto found = World().OverlapCircle({x, y}, 0.05f);
        return std::find(found.begin(), found.end(), &wall) != found.end();
    };
    EXPECT_TRUE(at(5, 0));
    // Width 4 around x = 5 spans 3 to 7, so the point at 6.5 is covered now. The original one-unit
    // box ended at 5.5.
    SetField(wall, "size", Json::array({4, 1}));  // as the runner and clips write
    EXPECT_TRUE(at(6.5f, 0));
    O("Room").SetPosition({0, 10, 0});  // its tree moved
    EXPECT_TRUE(at(6.5f, 10));
    // The old place must be empty too. A fixture left behind there would pass the check above.
    EXPECT_FALSE(at(6.5f, 0));
    wall.offset = {0, 3};  // code writing directly says so
    wall.OnFieldWritten();
    // Room at height 10 plus the offset of 3 puts the centre at (5, 13).
    EXPECT_TRUE(at(5, 13));
}

// One look at the scene takes the colliders in the order they joined, however each came
// to be looked at: written through the runner (in the other order), on a body, or in a
// tree that moved. Their problems are told in that order.
TEST_F(PhysicsBodiesTest, CollidersLookedAtTogetherAreToldInJoiningOrder) {
    Scene("mixed", R"({"objects": [
        {"name": "A", "position": [0, 0], "components": [{"type": "BoxCollider2D"}]},
        {"name": "B", "position": [3, 0], "components": [
            {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}, {"type": "CircleCollider2D"}]},
        {"name": "Room", "children": [{"name": "C", "position": [6, 0], "components": [{"type": "BoxCollider2D"}]}]},
        {"name": "D", "position": [9, 0], "components": [{"type": "BoxCollider2D"}]}
    ]})");
    Load("mixed");
    Frames(3);
    // Takes out what was logged while loading, so the faults read below come from the writes that
    // follow.
    LogLines("");
    // D is written first and A last, the reverse of their joining order. B and C are written
    // directly and have to be found another way: B because it sits on a body, C because its parent
    // Room moves. Faults told in the order of discovery would fail the check.
    SetField(O("D").RequireComponent<BoxCollider2D>(), "size", Json::array({0, 1}));
    O("B").RequireComponent<CircleCollider2D>().radius = 0;
    O("C").RequireComponent<BoxCollider2D>().size = {0, 1};
    O("Room").SetPosition({0, 1, 0});
    SetField(O("A").RequireComponent<BoxCollider2D>(), "size", Json::array({0, 1}));
    Frames(1);
    auto faults = LogLines("fault");
    ASSERT_EQ(faults.size(), 4u);
    const char* order[] = {"BoxCollider2D on A", "CircleCollider2D on B", "BoxCollider2D on C", "BoxCollider2D on D"};
    // Finding the text at position 0 is a prefix test. It pins the component and object of each
    // fault and leaves the wording after the colon free.
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(faults[i].rfind(std::string("fault ") + order[i] + ":", 0), 0u) << faults[i];
}

// Colliders without a body share one static Box2D body, whose fixture list (newest
// first) sets the order of its contacts. However colliders leave and come back, the list
// must stay as Box2D's own unlinking leaves it.
TEST_F(PhysicsBodiesTest, SharedStaticFixturesKeepBoxTwoDsOrderAsCollidersComeAndGo) {
    constexpr int kCells = 12;
    Json objects = Json::array();
    // Cells stand two units apart and are one unit wide, so they never touch and only joining and
    // leaving affects the list.
    for (int i = 0; i < kCells; ++i)
        objects.push_back({{"name", "S" + std::to_string(i)}, {"position", {i * 2, 0}},
                           {"components", Json::array({{{"type", "BoxCollider2D"}}})}});
    Scene("cells", Json{{"objects", objects}}.dump());
    // Each step names a cell: "-" turns it off (its fixture goes), "+" on again (a new
    // fixture, first in the list), "x" destroys it.
    const std::vector<std::vector<std::string>> orders = {
        {"x0", "x1", "x2", "x3", "x4", "x5", "x6", "x7", "x8", "x9", "x10", "x11"},  // as an unload does
        {"x11", "x10", "x9", "x0", "x5"},
        {"-3", "-7", "+3", "-0", "x3", "+7", "-11", "x5", "+0", "x7", "+11", "x11", "x0"},
        {"-6", "-5", "-4", "+5", "+6", "+4", "x4", "x6", "x5", "x8", "x9", "x10", "x11", "x0", "x1", "x2", "x3", "x7"},
    };
    for (size_t k = 0; k < orders.size(); ++k) {
        SCOPED_TRACE("order " + std::to_string(k));
        // Drops the previous engine, so each order starts with a new world and a new shared body,
        // and no fixture order carries over from the last round.
        game.reset();
        Load("cells");
        Frames(1);
        std::vector<std::string> expect;  // newest first
        // Cells join from S0 to S11 and Box2D puts a new fixture at the head, so the list starts
        // as S11 down to S0.
        for (int i = kCells - 1; i >= 0; --i) expect.push_back("S" + std::to_string(i));
        for (const std::string& step : orders[k]) {
            const std::string name = "S" + step.substr(1);
            if (step[0] == '+') {
                O(name).SetActive(true);
                // A cell that comes back does not return to its old place but goes to the front.
                // In the third order, after -3, -7 and +3, the list reads S3, S11, S10, S9, S8,
                // S6, S5, S4, S2, S1, S0.
                expect.insert(expect.begin(), name);
            } else {
                if (step[0] == '-') O(name).SetActive(false);
                else E().Destroy(O(name));
                std::erase(expect, name);
            }
            // The step lets the change reach Box2D before the list is read. With several changes
            // in one step, the order of each could not be checked alone.
            Frames(1);
            const b2Body* shared = nullptr;
            for (const b2Body* b = World().Native().GetBodyList(); b; b = b->GetNext())
                if (b->GetType() == b2_staticBody) shared = b;
            // The shared body has to outlast its fixtures: in the first order all cells are gone
            // at the end, and the body must still be there with an empty list.
            ASSERT_NE(shared, nullptr);
            std::vector<std::string> listed;
            for (b2Fixture* f = const_cast<b2Body*>(shared)->GetFixtureList(); f; f = f->GetNext())
                listed.push_back(reinterpret_cast<Collider2D*>(f->GetUserData().pointer)->GetObject().Name());
            ASSERT_EQ(listed, expect) << "after " << step;
        }
    }
}

// The ground is many static cells in one still tree, as the dunes are. A change to a few
// of them mid-fight must reach Box2D although the others are not looked at again, both
// in steps where nothing else changes and in steps where objects come and go elsewhere.
TEST_F(PhysicsBodiesTest, GroundCellsChangedMidFightCollideAsTheyStandNow) {
    std::string cells;
    for (int i = 0; i < 10; ++i)
        cells += std::string(i ? "," : "") + R"({"name": "Cell)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(i - 5) + R"(.5, 0], "components": [{"type": "BoxCollider2D"}]})";
    Scene("cells", R"({"objects": [
        {"name": "Floor", "layer": "Ground", "children": [)" + cells + R"(]},
        {"name": "Far", "position": [40, 0]},
        {"name": "Crate", "layer": "Player", "position": [0, 3], "components": [
            {"type": "Rigidbody2D"}, {"type": "BoxCollider2D", "fields": {"size": [0.8, 0.8]}}]}
    ]})");
    auto under = [&](auto f) {
        for (const char* name : {"Cell4", "Cell5"}) f(O(name));
    };
    // One change to the floor and whether the crate loses its support through it. Cases that must
    // not fall matter as much as the others: they show that a change is not answered by simply
    // dropping the cells.
    struct Case {
        const char* name;
        std::function<void()> change;
        bool falls;
    };
    const Case cases[] = {
        {"nothing changes", [] {}, false},
        {"cells hidden", [&] { under([](Object& o) { o.SetActive(false); }); }, true},
        {"colliders switched off", [&] { under([](Object& o) { o.RequireComponent<BoxCollider2D>().SetEnabled(false); }); }, true},
        {"colliders switched off and on", [&] {
             // Off and on happen with no step in between, so the colliders must end up in the
             // world although their state looks the same as before at the next step.
             under([](Object& o) { o.RequireComponent<BoxCollider2D>().SetEnabled(false); });
             under([](Object& o) { o.RequireComponent<BoxCollider2D>().SetEnabled(true); });
         }, false},
        {"cells destroyed", [&] { under([&](Object& o) { E().Destroy(o); }); }, true},
        {"cells moved away", [&] { under([](Object& o) { o.SetLocalPosition({20, 0, 0}); }); }, true},
        {"cells moved to a layer the crate ignores", [&] { under([](Object& o) { o.SetLayer(1); }); }, true},
        {"cells moved to another tree, which then moves", [&] {
             // Reparenting keeps the cells where they stand in the world, as the next case shows
             // by not letting the crate fall. Moving Far from 40 to 60 then shifts them by 20,
             // which only works if they follow their new tree and not the old one.
             under([&](Object& o) { E().SetParent(o, &O("Far")); });
             O("Far").SetPosition({60, 0, 0});
         }, true},
        {"cells moved to another tree that stays", [&] { under([&](Object& o) { E().SetParent(o, &O("Far")); }); }, false},
        {"the floor given a falling body", [&] { E().AddComponent<Rigidbody2D>(O("Floor")); }, true},
    };
    for (bool churn : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (churn ? ", objects coming and going" : ""));
            game.reset();
            Load("cells");
            Frames(60);  // the crate has landed and the floor stood still
            // The cells' tops are at 0.5 and the crate is 0.8 high, so it rests at 0.5 + 0.4 =
            // 0.9. Without this landing the cases would not start from a standing floor.
            ASSERT_NEAR(O("Crate").Position().y, 0.9f, 0.05f);
            c.change();
            for (int i = 0; i < 60; ++i) {
                // Makes and removes an unrelated object in every step, so the set of objects keeps
                // changing while the floor's own tree stays as it is.
                if (churn) E().Destroy(E().CreateObject("Spark"));
                Frames(1);
            }
            if (c.falls) EXPECT_LT(O("Crate").Position().y, -1.0f);
            else EXPECT_NEAR(O("Crate").Position().y, 0.9f, 0.05f);
        }
    }
    // A cell added below a crate falling through a gap catches it.
    for (bool churn : {false, true}) {
        SCOPED_TRACE(churn ? "a cell added, objects coming and going" : "a cell added");
        game.reset();
        Load("cells");
        under([&](Object& o) { E().Destroy(o); });
        Frames(2);
        Object& cell = E().CreateObject("New", &O("Floor"));
        cell.SetLayer(3);
        cell.SetLocalPosition({0, -3, 0});
        // The size is set after the collider joins its object but before the next step. Centred at
        // -3 and one unit high, the cell's top is at -2.5, so the crate comes to rest at -2.5 +
        // 0.4 = -2.1.
        E().AddComponent<BoxCollider2D>(cell).size = {4, 1};
        for (int i = 0; i < 120; ++i) {
            if (churn) E().Destroy(E().CreateObject("Spark"));
            Frames(1);
        }
        EXPECT_NEAR(O("Crate").Position().y, -2.1f, 0.05f);
    }
}

// Physics in the plane knows only the angle about z, while objects also use a half turn about y to
// face left. Writing the body's angle back must not wipe out that half turn.
TEST_F(PhysicsBodiesTest, TurningWritesOnlyTheZAngleAndKeepsTheFacingTurn) {
    Scene("spin", R"({"objects": [{"name": "Wheel", "rotation": [0, 180, 0], "components": [
        {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}, {"type": "CircleCollider2D"}]}]})");
    Load("spin");
    Body("Wheel").SetAngularVelocity(glm::radians(90.0f));
    // 90 degrees per second for 50 steps of 0.02 s is one second, a quarter turn. Up goes from (0,
    // 1) to (-1, 0).
    Frames(50);  // a quarter turn, counter-clockwise as seen on screen
    glm::vec3 up = O("Wheel").Up();
    EXPECT_NEAR(up.x, -1.0f, 1e-3f);
    EXPECT_NEAR(up.y, 0.0f, 1e-3f);
    // Still facing left: the local forward axis keeps pointing away from the camera side it had.
    EXPECT_NEAR(O("Wheel").Forward().z, -1.0f, 1e-3f);
    EXPECT_GT(Body("Wheel").Inertia(), 0.0f);  // from the outline by default
}

// The box lands on ground tilted by 20 degrees, which would turn a free body. An explicit inertia
// of 0 has to lock rotation just as freezeRotation does, unlike a missing one, which is worked out
// from the outline.
TEST_F(PhysicsBodiesTest, ZeroInertiaOrFrozenRotationNeverTurns) {
    for (const char* fields : {R"({"inertia": 0})", R"({"freezeRotation": true})"}) {
        SCOPED_TRACE(fields);
        Scene("tilt", std::string(R"({"objects": [
            {"name": "Ground", "position": [0, -1], "rotation": [0, 0, 20],
             "components": [{"type": "BoxCollider2D", "fields": {"size": [20, 1]}}]},
            {"name": "Box", "position": [0, 1], "components": [{"type": "Rigidbody2D", "fields": )") +
                                  fields + R"(}, {"type": "BoxCollider2D"}]}]})");
        Load("tilt");
        Frames(80);
        // Compares the formatted angles, so even a slight turn large enough to show in the text
        // fails the test.
        EXPECT_EQ(FormatEuler(O("Box").Rotation()), "(0, 0, 0)");
        EXPECT_FLOAT_EQ(Body("Box").Inertia(), 0.0f);
    }
}

// Two equal stacks differ only in layer: Player ignores itself, Enemy does not. The upper box of
// each starts just above the lower one, so ending on the ground or on the other box tells whether
// the pair collides.
TEST_F(PhysicsBodiesTest, LayersFollowTheCollisionMatrix) {
    // Player-Player is ignored in these settings; everything else collides.
    EXPECT_FALSE(World().Matrix().Collides(1, 1));
    EXPECT_TRUE(World().Matrix().Collides(1, 2));
    Scene("stack", R"({"objects": [
        {"name": "Ground", "layer": "Ground", "position": [0, -0.5],
         "components": [{"type": "BoxCollider2D", "fields": {"size": [40, 1]}}]},
        {"name": "P1", "layer": "Player", "position": [0, 0.5], "components": [
            {"type": "Rigidbody2D", "fields": {"freezeRotation": true}}, {"type": "BoxCollider2D"}, {"type": "Recorder"}]},
        {"name": "P2", "layer": "Player", "position": [0, 1.6], "components": [
            {"type": "Rigidbody2D", "fields": {"freezeRotation": true}}, {"type": "BoxCollider2D"}, {"type": "Recorder"}]},
        {"name": "E1", "layer": "Enemy", "position": [3, 0.5], "components": [
            {"type": "Rigidbody2D", "fields": {"freezeRotation": true}}, {"type": "BoxCollider2D"}]},
        {"name": "E2", "layer": "Enemy", "position": [3, 1.6], "components": [
            {"type": "Rigidbody2D", "fields": {"freezeRotation": true}}, {"type": "BoxCollider2D"}]}
    ]})");
    Load("stack");
    auto heard = Frames(60);
    // Standing on the ground puts a one-unit box at 0.5, standing on another box at 1.5.
    EXPECT_NEAR(O("P2").Position().y, 0.5f, 0.02f);  // fell through P1 onto the ground
    EXPECT_NEAR(O("E2").Position().y, 1.5f, 0.03f);  // rests on E1
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "P1 contact-begin P2"), 0);

    // Moving an object to another layer refilters it.
    O("E2").SetLayer(1);
    // E2 already rests on E1, so a contact between them exists when the layers change. It has to
    // be judged again, and the resting bodies woken, for E2 to drop from 1.5 to 0.5. The 40 steps,
    // 0.8 s, are enough for that fall.
    O("E1").SetLayer(1);
    Frames(40);
    EXPECT_NEAR(O("E2").Position().y, 0.5f, 0.02f);
}

// The result must follow joining order whether a collider stands alone or on a body, and whether
// or not it is a trigger. Enemy1 is a trigger on a body and still comes after Enemy2 and Player,
// which have no body.
TEST_F(PhysicsBodiesTest, OverlapCircleFiltersByLayerAndListsInJoiningOrder) {
    Scene("crowd", R"({"objects": [
        {"name": "Enemy2", "layer": "Enemy", "position": [0.5, 0], "components": [{"type": "CircleCollider2D"}]},
        {"name": "Player", "layer": "Player", "position": [0, 0], "components": [{"type": "BoxCollider2D"}]},
        {"name": "Enemy1", "layer": "Enemy", "position": [-0.8, 0.3], "components": [
            {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}, {"type": "BoxCollider2D", "fields": {"isTrigger": true}}]},
        {"name": "Corner", "layer": "Enemy", "position": [1.6, 1.6], "components": [{"type": "BoxCollider2D"}]},
        {"name": "Far", "layer": "Enemy", "position": [9, 0], "components": [{"type": "CircleCollider2D"}]},
        {"name": "Crate", "layer": "Ground", "position": [0.3, -0.3], "components": [
            {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}, {"type": "BoxCollider2D", "fields": {"isTrigger": true}}]},
        {"name": "FarCrate", "layer": "Ground", "position": [4, 4], "components": [
            {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}, {"type": "BoxCollider2D", "fields": {"isTrigger": true}}]}
    ]})");
    Load("crowd");
    auto names = [&](LayerMask mask) {
        std::vector<std::string> out;
        for (Collider2D* c : World().OverlapCircle({0, 0}, 1.5f, mask)) out.push_back(c->GetObject().Name());
        return out;
    };
    int player = 1, enemy = 2;
    struct Case {
        LayerMask mask;
        std::vector<std::string> expected;
    };
    // Corner's box reaches (1.1, 1.1): inside the circle's box, outside the circle itself.
    for (const Case& c : {Case{LayerMask{1u << enemy}, {"Enemy2", "Enemy1"}}, Case{LayerMask{1u << player}, {"Player"}},
                          Case{LayerMask{(1u << player) | (1u << enemy)}, {"Enemy2", "Player", "Enemy1"}},
                          Case{LayerMask{1u << 3}, {"Crate"}}, Case{LayerMask{1u << 3 | 1u << player}, {"Player", "Crate"}}}) {
        SCOPED_TRACE(c.mask.bits);
        EXPECT_EQ(names(c.mask), c.expected);
        // A step may reorder Box2D's internal tree, which must not show in the order of the
        // answer.
        Frames(1);  // same answer after a step
        EXPECT_EQ(names(c.mask), c.expected);
    }
    // A negative radius covers nothing, even with a mask that lets every layer through.
    EXPECT_TRUE(World().OverlapCircle({0, 0}, -1, LayerMask{~0u}).empty());
    // Only the shown: a hidden body's outline has left the world.
    O("Crate").SetActive(false);
    // No step runs between hiding and asking, so the query itself has to account for the change.
    // The same holds for showing the crate again below.
    EXPECT_TRUE(names(LayerMask{1u << 3}).empty());
    O("Crate").SetActive(true);
    EXPECT_EQ(names(LayerMask{1u << 3}), std::vector<std::string>{"Crate"});
    // A layer written just before the look counts, and so does one that cannot collide
    // (it collides as layer 0).
    O("Enemy2").SetLayer(player);
    EXPECT_EQ(names(LayerMask{1u << enemy}), std::vector<std::string>{"Enemy1"});
    // Enemy2 changed layers but keeps its place in the joining order, so it is listed ahead of
    // Player.
    EXPECT_EQ(names(LayerMask{1u << player}), (std::vector<std::string>{"Enemy2", "Player"}));
    // Box2D keeps collision categories in 16 bits, which has no room for layer 20. The query mask
    // still goes by the object's real layer, so the collider is found under bit 20 and not under
    // bit 0.
    O("Player").SetLayer(20);
    EXPECT_EQ(names(LayerMask{1u << 20}), std::vector<std::string>{"Player"});
    EXPECT_EQ(names(LayerMask{1u}), std::vector<std::string>{});
    EXPECT_EQ(names(LayerMask{1u << player}), std::vector<std::string>{"Enemy2"});
}

// An outline without area cannot become a Box2D shape. The collider has to stay out of the world
// and leave one fault that names the component, the object and the bad value.
TEST_F(PhysicsBodiesTest, UnusableOutlinesAreRefusedWithAFaultNamingTheObject) {
    struct Case {
        const char* component;
        const char* fields;
        const char* problem;
    };
    for (const Case& c : {Case{"BoxCollider2D", R"({"size": [0, 1]})", "size (0, 1) is not above zero"},
                          Case{"BoxCollider2D", R"({"size": [2, -1]})", "size (2, -1) is not above zero"},
                          Case{"CircleCollider2D", R"({"radius": 0})", "radius 0 is not above zero"},
                          Case{"CircleCollider2D", R"({"radius": -0.5})", "radius -0.5 is not above zero"}}) {
        SCOPED_TRACE(c.fields);
        Scene("bad", std::string(R"({"objects": [{"name": "Broken", "components": [{"type": "Rigidbody2D"},
            {"type": ")") + c.component + R"(", "fields": )" + c.fields + "}]}]}");
        size_t before = E().FaultCount();
        LogLines("");
        Load("bad");
        // The bad outline is still there in each of the five steps, so a fault raised per step
        // would push the count above one.
        Frames(5);  // stepping with it is harmless and tells it only once
        EXPECT_EQ(E().FaultCount(), before + 1);
        auto faults = LogLines("fault");
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0], std::string("fault ") + c.component + " on Broken: " + c.problem + "; it does not collide");
        auto* collider = O("Broken").GetComponent<Collider2D>();
        EXPECT_FALSE(collider->InWorld());
        EXPECT_TRUE(World().OverlapCircle({0, 0}, 5).empty());
    }
    // Fixed at run time, it joins.
    auto& box = O("Broken").RequireComponent<CircleCollider2D>();
    box.radius = 0.5f;
    Frames(1);
    EXPECT_TRUE(box.InWorld());
    // The way back works too: a collider already in the world leaves it when its outline becomes
    // unusable.
    box.radius = 0;
    Frames(1);
    EXPECT_FALSE(box.InWorld());
}

// Fist has no body of its own, so its outline belongs to Fighter's body and has to include the
// offset, the local position and Fighter's scale.
TEST_F(PhysicsBodiesTest, AChildColliderFollowsItsObjectRelativeToTheBody) {
    Scene("arm", R"({"objects": [{"name": "Fighter", "scale": [2, 2, 1], "components": [
        {"type": "Rigidbody2D", "fields": {"gravityScale": 0}}],
        "children": [{"name": "Fist", "position": [1, 0], "components": [
            {"type": "CircleCollider2D", "fields": {"radius": 0.1, "offset": [0.25, 0]}}]}]}]})");
    Load("arm");
    Frames(1);
    // Scaled by the fighter: the fist is at x = 2 * (1 + 0.25) with radius 0.2.
    EXPECT_EQ(World().OverlapCircle({2.5f, 0}, 0.01f).size(), 1u);
    // The scaled radius is 0.2, so a probe 0.19 above the centre hits and one 0.22 above misses.
    // An unscaled radius of 0.1 would fail the first of these.
    EXPECT_EQ(World().OverlapCircle({2.5f, 0.19f}, 0.001f).size(), 1u);
    EXPECT_TRUE(World().OverlapCircle({2.5f, 0.22f}, 0.001f).empty());
    O("Fist").SetLocalPosition({0, 1, 0});  // an animation moves the fist
    // The local position is now (0, 1), which gives x = 2 * 0.25 = 0.5 and y = 2 * 1 = 2. The
    // query sees it without a step. Moving Fighter by 10 afterwards adds 10 to x only.
    EXPECT_EQ(World().OverlapCircle({0.5f, 2}, 0.01f).size(), 1u);
    O("Fighter").SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_EQ(World().OverlapCircle({10.5f, 2}, 0.01f).size(), 1u);
}

// Builds a crowded pile whose contacts magnify small differences, then reduces every step of it to
// one hash. Equal hashes mean that all bodies went the same way through all 500 steps, not just
// that they ended alike.
TEST_F(PhysicsBodiesTest, SameSceneAndSeedGiveTheSamePositionsOverFiveHundredSteps) {
    Scene("pile", R"({"objects": [
        {"name": "Ground", "layer": "Ground", "components": [{"type": "BoxCollider2D", "fields": {"size": [30, 1]}}]},
        {"name": "Wall", "position": [-4, 3], "rotation": [0, 0, 80],
         "components": [{"type": "BoxCollider2D", "fields": {"size": [8, 0.5]}}]}
    ]})");
    // Starts from a new engine with the given seed, so nothing from an earlier run can leak in.
    // Returns the hash of all positions and rotations.
    auto run = [&](uint32_t seed) {
        game.reset();
        Headless& g = Game(seed);
        Engine& e = *g.engine;
        EXPECT_TRUE(e.LoadSceneNow("pile").empty());
        std::vector<Object*> bodies;
        for (int i = 0; i < 30; ++i) {
            Object& o = e.CreateObject("Body" + std::to_string(i));
            // Each body draws x, angle and mass in this fixed sequence from the engine's
            // generator. The starting heights rise by 0.8, from 1 to 24.2, so the bodies fall in
            // one after another.
            o.SetPosition({e.Rand().Range(-3.0f, 3.0f), 1 + 0.8f * static_cast<float>(i), 0});
            o.SetRotation(QuatFromEuler({0, i % 2 ? 180.0f : 0.0f, e.Rand().Range(0.0f, 90.0f)}));
            e.AddComponent<Rigidbody2D>(o).mass = e.Rand().Range(0.5f, 3.0f);
            // Every third body, starting with the first, is a circle: 10 circles and 20 boxes.
            if (i % 3) e.AddComponent<BoxCollider2D>(o).size = {0.6f, 0.4f};
            else e.AddComponent<CircleCollider2D>(o).radius = 0.3f;
            bodies.push_back(&o);
        }
        uint64_t hash = 1469598103934665603ull;
        auto mix = [&](float v) {
            uint32_t bits;
            // Hashes the exact bits of the float, so a difference in the last digit counts. The
            // multiplication makes the hash depend on the order of the values as well.
            std::memcpy(&bits, &v, sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        };
        for (int step = 0; step < 500; ++step) {
            e.Frame(Engine::kFixedStep);
            for (Object* o : bodies) {
                mix(o->Position().x);
                mix(o->Position().y);
                mix(o->Rotation().z);
                mix(o->Rotation().w);
            }
        }
        return hash;
    };
    uint64_t first = run(7);
    EXPECT_EQ(run(7), first);
    // A different seed must give a different pile. Otherwise the equality above would also hold if
    // the hash or the seed had no effect.
    EXPECT_NE(run(8), first);
}

// A bad entry in the ignore list is reported with its position and skipped, while the good entries
// around it still apply.
TEST(PhysicsCollisionMatrixTest, ReadsIgnoredPairsAndNamesProblems) {
    std::vector<std::string> layers = {"Default", "Player", "Enemy", "Ground", "UI"};
    std::vector<std::string> problems;
    auto m = CollisionMatrix::FromSettings(
        Json::parse(R"({"collisionMatrix": {"ignore": [["Player", "Enemy"], ["UI", "*"], ["Ghost", "Player"], ["Enemy"]]}})"),
        layers, problems);
    // The pair is written once, as Player and Enemy, but has to hold in both directions.
    EXPECT_FALSE(m.Collides(2, 1));
    EXPECT_FALSE(m.Collides(1, 2));
    // The star stands for every layer, UI itself included.
    for (int other = 0; other < 5; ++other) EXPECT_FALSE(m.Collides(4, other)) << other;
    EXPECT_TRUE(m.Collides(1, 1));
    EXPECT_TRUE(m.Collides(3, 2));
    // Player loses bit 2 for Enemy and bit 4 for UI, which leaves 0xFFEB. The entry with Ghost
    // changes nothing, and layers without a name keep their bits.
    EXPECT_EQ(m.Mask(1), 0xFFFF & ~(1u << 2) & ~(1u << 4));
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "content/settings.json: collisionMatrix.ignore[2][0]: no layer named \"Ghost\"",
                            "content/settings.json: collisionMatrix.ignore[3]: expected a pair of layer names, found an array"}));

    problems.clear();
    // Settings without a collisionMatrix section are no problem: every layer collides with every
    // other.
    auto all = CollisionMatrix::FromSettings(Json::parse(R"({"gravity": [0, -9.81]})"), layers, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(all.Mask(0), 0xFFFF);
}

}  // namespace
