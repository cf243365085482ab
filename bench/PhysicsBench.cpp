/*
 * Measures a physics step twice over the same falling pile, once through the engine with its
 * objects and components and once in plain Box2D. The constants and position functions below feed
 * both set-ups, so a change there moves both worlds together. Sizes, friction and mass written out
 * by hand in the plain version have to be kept in line with what the engine gives its bodies, or
 * the two timings stop being comparable.
 */
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <string>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/MemoryPrefs.h"

namespace {

// Both benchmarks simulate the same world from the same start for the same number of
// steps (the pile falls, settles and partly sleeps), so their ratio is what our engine
// frame, transform sync, write-back and report delivery add to Box2D's own step.
constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr int kSteps = 600;
constexpr float kBox = 0.5f;
constexpr float kRadius = 0.25f;
constexpr float kTriggerRadius = 0.5f;

// Rows of 20, 0.8 apart, wider than a 0.5 body, so none overlap at the start: body 0 is at (-8,
// 1), body 199 at (7.2, 8.2).
float BodyX(int i) { return -8.0f + 0.8f * static_cast<float>(i % 20); }
float BodyY(int i) { return 1.0f + 0.8f * static_cast<float>(i / 20); }
// Spaced 0.42 apart with a radius of 0.5, so neighbouring triggers overlap and a body on the
// ground can be inside several at once.
float TriggerX(int i) { return -10.0f + 0.42f * static_cast<float>(i); }

// A component that does nothing: it still receives every hook and report.
class Idle : public platform::Component {
public:
    static void Describe(platform::Schema<Idle>&) {}
};

void BM_PhysicsOurStep(benchmark::State& state) {
    platform::ComponentRegistry registry;
    platform::RegisterPhysicsComponents(registry);
    registry.Register<Idle>();
    platform::Content content(POCKET_CONTENT_DIR);
    platform::MemoryPrefs prefs;
    platform::Engine engine(registry, content, prefs, 1);
    engine.SetLogEnabled(false);
    // Made after the engine, so it is destroyed first; the Clear at the end removes the objects
    // while the physics is still there.
    auto physics = std::make_unique<platform::PhysicsWorld>(engine);

    platform::Object& ground = engine.CreateObject("Ground");
    engine.AddComponent<platform::BoxCollider2D>(ground).size = {40, 1};
    for (int i = 0; i < kTriggers; ++i) {
        platform::Object& o = engine.CreateObject("Trigger" + std::to_string(i));
        o.SetPosition({TriggerX(i), 0.75f, 0});
        auto& circle = engine.AddComponent<platform::CircleCollider2D>(o);
        circle.radius = kTriggerRadius;
        circle.isTrigger = true;
        engine.AddComponent<Idle>(o);
    }
    for (int i = 0; i < kBodies; ++i) {
        platform::Object& o = engine.CreateObject("Body" + std::to_string(i));
        o.SetPosition({BodyX(i), BodyY(i), 0});
        engine.AddComponent<platform::Rigidbody2D>(o);
        if (i % 2) engine.AddComponent<platform::BoxCollider2D>(o).size = {kBox, kBox};
        else engine.AddComponent<platform::CircleCollider2D>(o).radius = kRadius;
        engine.AddComponent<Idle>(o);
    }
    engine.Frame(0);  // starts everything; no step yet

    for (auto _ : state) engine.Frame(platform::Engine::kFixedStep);
    state.counters["triggerPairs"] = static_cast<double>(physics->TriggerPairCount());
    engine.Clear();
}
// The count is fixed because the cost changes as the pile settles; each repetition builds a new
// world and times the same 600 steps.
BENCHMARK(BM_PhysicsOurStep)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMicrosecond);

void BM_PhysicsBareBox2DStep(benchmark::State& state) {
    b2World world(b2Vec2(0, -9.81f));
    b2BodyDef staticDef;
    b2Body* statics = world.CreateBody(&staticDef);
    b2PolygonShape groundShape;
    // SetAsBox takes half sizes, so this is the 40 by 1 ground of the other benchmark.
    groundShape.SetAsBox(20, 0.5f);
    b2FixtureDef groundDef;
    groundDef.shape = &groundShape;
    groundDef.friction = 0.4f;
    statics->CreateFixture(&groundDef);
    for (int i = 0; i < kTriggers; ++i) {
        b2CircleShape circle;
        // The static body sits at the origin, so each trigger's place is carried by its shape.
        circle.m_p.Set(TriggerX(i), 0.75f);
        circle.m_radius = kTriggerRadius;
        b2FixtureDef def;
        def.shape = &circle;
        def.friction = 0.4f;
        def.isSensor = true;
        statics->CreateFixture(&def);
    }
    for (int i = 0; i < kBodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(BodyX(i), BodyY(i));
        b2Body* body = world.CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(kBox / 2, kBox / 2, b2Vec2(0, 0), 0);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fixture;
        // The two shape types share only a base class, so one side needs the cast. CreateFixture
        // copies the shape, which lets these locals end with the loop pass.
        fixture.shape = i % 2 ? static_cast<b2Shape*>(&box) : &circle;
        fixture.friction = 0.4f;
        body->CreateFixture(&fixture);
        // The same mass data our bodies get: mass 1 about the origin, inertia from the outline.
        b2MassData unit;
        fixture.shape->ComputeMass(&unit, 1.0f);
        b2MassData mass;
        mass.mass = 1;
        mass.center.SetZero();
        // Scales the inertia to mass 1: a 0.5 box has unit mass 0.25 and inertia about 0.0104,
        // giving about 0.0417.
        mass.I = unit.I / unit.mass;
        body->SetMassData(&mass);
    }

    for (auto _ : state) world.Step(platform::Engine::kFixedStep, 8, 3);
}
BENCHMARK(BM_PhysicsBareBox2DStep)->Iterations(kSteps)->Repetitions(5)->Unit(benchmark::kMicrosecond);

}  // namespace
