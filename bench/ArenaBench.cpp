#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>

#include "GameComponents.h"
#include "match/UIHelper.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"

using namespace platform;

namespace {


struct Fight {
    explicit Fight(int arenaNumber = 8) : arena("arena" + std::to_string(arenaNumber)) {
        RegisterGameComponents(registry);
        game = std::make_unique<Headless>(registry, POCKET_CONTENT_DIR, std::make_unique<MemoryPrefs>(), 7);
        game->engine->SetLogEnabled(false);
        Start();
    }
    void Start() {
        game->engine->LoadSceneNow(arena);
        for (int i = 0; i < 25; ++i) Step();  // everyone has started and landed
    }
    void Step() { game->engine->Frame(Engine::kStepSeconds); }
    bool Running() const { return game->engine->SceneName() == arena; }
    // Settled: the next frame loads the menu, which is not a fight step.
    bool Ending() const { return !Running() || !game->engine->PendingScene().empty(); }

    std::string arena;
    ComponentRegistry registry;
    std::unique_ptr<Headless> game;
};

// The fixed step of a running fight alone: every component's step, the physics and its
// reports (the frame's animation, sound and drawing are left out; BM_ArenaFightFrame has them).
void BM_ArenaFixedStep(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)));
    fight.game->engine->SetStepTiming(true);
    for (auto _ : state) {
        double before = fight.game->engine->FixedStepSeconds();
        fight.Step();
        state.SetIterationTime(fight.game->engine->FixedStepSeconds() - before);
        if (fight.Ending()) fight.Start();
    }
}
BENCHMARK(BM_ArenaFixedStep)->UseManualTime()->DenseRange(1, 8);

// A whole frame of a running fight: the fixed step, then animation, sound, UI and drawing.
void BM_ArenaFightFrame(benchmark::State& state) {
    Fight fight;
    for (auto _ : state) {
        fight.Step();
        if (fight.Ending()) {
            state.PauseTiming();
            fight.Start();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ArenaFightFrame);

// A bare Box2D world holding the same bodies and shapes, stepped alone.
void BM_ArenaBareBox2DStep(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)));
    b2World world(b2Vec2(0, -9.81f));
    fight.game->engine->ForEachObject([&](Object& o) {
        for (auto& c : o.Components()) {
            auto* collider = dynamic_cast<Collider2D*>(c.get());
            if (!collider || !collider->InWorld()) continue;
            Rigidbody2D* body = collider->AttachedBody();
            b2BodyDef def;
            def.type = body && body->bodyType == BodyType::Dynamic ? b2_dynamicBody : b2_staticBody;
            glm::vec3 p = o.Position();
            def.position.Set(p.x, p.y);
            def.fixedRotation = body && body->freezeRotation;
            b2Body* b = world.CreateBody(&def);
            ColliderShape shape = collider->Shape();
            glm::vec3 scale = o.LossyScale();
            b2FixtureDef fixture;
            fixture.density = 1;
            fixture.isSensor = collider->isTrigger;
            b2PolygonShape box;
            b2CircleShape circle;
            if (shape.kind == ColliderShape::Kind::Box) {
                box.SetAsBox(std::abs(shape.size.x * scale.x) / 2, std::abs(shape.size.y * scale.y) / 2,
                             b2Vec2(shape.offset.x * scale.x, shape.offset.y * scale.y), 0);
                fixture.shape = &box;
            } else {
                circle.m_radius = std::abs(shape.radius * scale.x);
                circle.m_p.Set(shape.offset.x * scale.x, shape.offset.y * scale.y);
                fixture.shape = &circle;
            }
            b->CreateFixture(&fixture);
        }
    });
    for (auto _ : state) world.Step(Engine::kFixedStep, 8, 3);
    state.counters["bodies"] = world.GetBodyCount();
}
BENCHMARK(BM_ArenaBareBox2DStep)->DenseRange(1, 8);

// A whole fight headless, from the arena's load to its outcome: how many times faster
// than real time it runs. Nobody steers the player, so the enemy settles it.
void BM_ArenaWholeFight(benchmark::State& state) {
    Fight fight;
    double gameSeconds = 0, wallSeconds = 0;
    for (auto _ : state) {
        fight.Start();
        auto begin = std::chrono::steady_clock::now();
        int frames = 0;
        const int limit = static_cast<int>(180 / Engine::kStepSeconds);  // 3 minutes of play
        while (fight.Running() && frames < limit) {
            fight.Step();
            ++frames;
        }
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        gameSeconds += frames * Engine::kStepSeconds;
    }
    state.counters["times_real_time"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
    state.counters["fight_seconds"] = gameSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ArenaWholeFight)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
