#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <vector>

#include "GameComponents.h"
#include "platform/engine/Object.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/MemoryPrefs.h"
#include "platform/runner/Headless.h"
#include "terrain/TilemapRender.h"

using namespace platform;

namespace {

struct Fight {
    explicit Fight(int arenaNumber = 8, bool start = true) : arena("arena" + std::to_string(arenaNumber)) {
        RegisterGameComponents(registry);
        game = std::make_unique<Headless>(registry, POCKET_CONTENT_DIR, std::make_unique<MemoryPrefs>(), 7);
        game->engine->SetLogEnabled(false);
        if (start) Start();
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

// A bare Box2D copy of the fight's world: the same bodies and fixtures, and before each
// timed step the same positions and speeds as the fight has at that step (the fight steps
// untimed in between), so both step the same world.
class BareCopy {
public:
    explicit BareCopy(const b2World& from) : world_(from.GetGravity()) {
        for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext()) {
            b2BodyDef def;
            def.type = b->GetType();
            def.position = b->GetPosition();
            def.angle = b->GetAngle();
            def.linearDamping = b->GetLinearDamping();
            def.angularDamping = b->GetAngularDamping();
            def.gravityScale = b->GetGravityScale();
            def.fixedRotation = b->IsFixedRotation();
            def.bullet = b->IsBullet();
            b2Body* copy = world_.CreateBody(&def);
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
                b2FixtureDef fd;
                fd.shape = f->GetShape();
                fd.friction = f->GetFriction();
                fd.restitution = f->GetRestitution();
                fd.isSensor = f->IsSensor();
                fd.filter = f->GetFilterData();
                copy->CreateFixture(&fd);
            }
            b2MassData mass;
            b->GetMassData(&mass);
            if (def.type == b2_dynamicBody) copy->SetMassData(&mass);
            bodies_.push_back(copy);
        }
    }
    // Takes the fight's present state; false when its bodies are no longer the same.
    bool Follow(const b2World& from) {
        size_t i = 0;
        for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext(), ++i) {
            if (i >= bodies_.size() || bodies_[i]->GetType() != b->GetType()) return false;
            b2Body* copy = bodies_[i];
            if (b->GetType() == b2_staticBody) continue;
            if (copy->GetPosition() != b->GetPosition() || copy->GetAngle() != b->GetAngle())
                copy->SetTransform(b->GetPosition(), b->GetAngle());
            copy->SetLinearVelocity(b->GetLinearVelocity());
            copy->SetAngularVelocity(b->GetAngularVelocity());
            copy->SetAwake(b->IsAwake());
            copy->SetEnabled(b->IsEnabled());
        }
        return i == bodies_.size();
    }
    void Step() { world_.Step(Engine::kFixedStep, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations); }
    int Bodies() const { return world_.GetBodyCount(); }
    int Fixtures() const {
        int n = 0;
        for (const b2Body* b = world_.GetBodyList(); b; b = b->GetNext())
            for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
        return n;
    }

private:
    b2World world_;
    std::vector<b2Body*> bodies_;
};

// A copy in its steady state: a new world's first step finds every pair, which is not what
// a step costs, so that step is taken untimed and the fight's state followed again.
std::unique_ptr<BareCopy> SettledCopy(const b2World& from) {
    auto copy = std::make_unique<BareCopy>(from);
    copy->Follow(from);
    copy->Step();
    copy->Follow(from);
    return copy;
}

void BM_ArenaBareBox2DStep(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)));
    const b2World& native = fight.game->engine->Service<PhysicsWorld>().Native();
    auto bare = SettledCopy(native);
    for (auto _ : state) {
        if (!bare->Follow(native)) bare = SettledCopy(native);
        auto begin = std::chrono::steady_clock::now();
        bare->Step();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        fight.Step();
        if (fight.Ending()) fight.Start();
    }
    state.counters["bodies"] = bare->Bodies();
    state.counters["fixtures"] = bare->Fixtures();
}
BENCHMARK(BM_ArenaBareBox2DStep)->UseManualTime()->DenseRange(1, 8);

// Our fixed step beside a step of the bare copy, interleaved, over the benchmark's
// iterations. Every step of ours is summed in `all`; `ours` and `theirs` only over the
// steps where the copy was in its steady state (a copy made anew after the fight's body
// list changed has one untimed step first).
struct PairedSteps {
    double all = 0, ours = 0, theirs = 0;
    long steady = 0;
    int fixtures = 0, bodies = 0;
};

template <class F>
PairedSteps RunPaired(benchmark::State& state, F& fight) {
    Engine& engine = *fight.game->engine;
    engine.SetStepTiming(true);
    const b2World& native = engine.Service<PhysicsWorld>().Native();
    auto bare = SettledCopy(native);
    bool fresh = true;  // a new copy's first step beside the fight's is not paired
    PairedSteps sums;
    for (auto _ : state) {
        bool same = bare->Follow(native);
        if (!same) {
            bare = SettledCopy(native);
            fresh = true;
        }
        same = same && !fresh;
        fresh = false;
        auto begin = std::chrono::steady_clock::now();
        bare->Step();
        double bareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        double before = engine.FixedStepSeconds();
        fight.Step();
        double ourSeconds = engine.FixedStepSeconds() - before;
        sums.all += ourSeconds;
        if (same) {
            sums.ours += ourSeconds;
            sums.theirs += bareSeconds;
            ++sums.steady;
        }
        state.SetIterationTime(ourSeconds);
        if (fight.Ending()) {
            fight.Start();
            bare = SettledCopy(native);
            fresh = true;
        }
    }
    sums.fixtures = bare->Fixtures();
    sums.bodies = bare->Bodies();
    return sums;
}

// Both sides paired in one run: each fight step's fixed step (components, physics, reports)
// beside a step of the bare copy in the same state, interleaved, and only where the copy is
// in its steady state. ratio = our fixed step / the bare step, over the same steps.
void BM_ArenaStepPair(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)));
    PairedSteps s = RunPaired(state, fight);
    state.counters["ratio"] = s.theirs > 0 ? s.ours / s.theirs : 0;
    state.counters["ours_us"] = s.steady ? s.ours / static_cast<double>(s.steady) * 1e6 : 0;
    state.counters["bare_us"] = s.steady ? s.theirs / static_cast<double>(s.steady) * 1e6 : 0;
    state.counters["paired"] = static_cast<double>(s.steady);
    state.counters["fixtures"] = s.fixtures;
    state.counters["bodies"] = s.bodies;
}
BENCHMARK(BM_ArenaStepPair)->UseManualTime()->Iterations(3000)->DenseRange(1, 8);

// The dunes' fight with its sand strip rebuilt as `ground` static cells: the surface cell of
// every column where the generator put it (so the fight plays on the same strip), then
// buried rows beneath, one row across all columns at a time, until there are that many.
// Static cells deep in the sand touch nothing, so Box2D's own step barely notices them;
// ours should not either. Both sides are judged over the same steps, where the bare copy is
// in steady state (a step that creates or destroys a body pays Box2D's insert into the
// bigger tree on our side alone); all_us is our step over every step, for reading.
struct DunesFight : Fight {
    explicit DunesFight(int cells) : Fight(3, false), cells(cells) { Start(); }
    void Start() {
        game->engine->LoadSceneNow(arena);
        Regrow();
        for (int i = 0; i < 25; ++i) Step();
    }
    void Regrow() {
        Engine& engine = *game->engine;
        Object& dunes = *engine.FindByName("Dunes");
        std::vector<int> top;
        for (auto& cell : dunes.Children()) {
            auto p = glm::ivec2(cell->LocalPosition());
            if (p.x >= static_cast<int>(top.size())) top.resize(p.x + 1, 0);
            top[p.x] = std::max(top[p.x], p.y);
        }
        auto& render = dunes.RequireComponent<CustomTilemap::TilemapRender>();
        render.Clear();
        int made = 0;
        for (int depth = 0; made < cells; ++depth)
            for (int x = 0; x < static_cast<int>(top.size()) && made < cells; ++x, ++made)
                render.CreateEmpty({x, top[x] - depth});
    }
    int cells;
};

void BM_DunesStepAsGroundGrows(benchmark::State& state) {
    DunesFight fight(static_cast<int>(state.range(0)));
    PairedSteps s = RunPaired(state, fight);
    state.counters["ours_us"] = s.steady ? s.ours / static_cast<double>(s.steady) * 1e6 : 0;
    state.counters["all_us"] = s.all / static_cast<double>(state.iterations()) * 1e6;
    state.counters["bare_us"] = s.steady ? s.theirs / static_cast<double>(s.steady) * 1e6 : 0;
    state.counters["fixtures"] = s.fixtures;
}
BENCHMARK(BM_DunesStepAsGroundGrows)->UseManualTime()->Iterations(3000)->Arg(150)->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000);

// A whole fight headless, from the arena's load to its outcome: how many times faster
// than real time it runs. Nobody steers the player, so the enemy settles it.
void BM_ArenaWholeFight(benchmark::State& state) {
    Fight fight(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_ArenaWholeFight)->Iterations(3)->Unit(benchmark::kMillisecond)->DenseRange(1, 8);

}  // namespace
