/*
 * Times whole engine frames over a crowd of objects whose component does nothing, so the figures
 * show the engine's own bookkeeping. World builds the crowd and runs one frame before the timing
 * starts; the two benchmarks differ only in the calls left waiting.
 */
#include <benchmark/benchmark.h>

#include <filesystem>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/prefs/MemoryPrefs.h"

using namespace platform;

namespace {

// A component that takes part in every step and does nothing there.
class Idle : public Component {
public:
    static void Describe(Schema<Idle>& s) { s.Operation("Nothing", &Idle::Nothing); }
    void OnFixedStep() override { benchmark::DoNotOptimize(this); }
    void Nothing() {}
};

struct World {
    World(int objects, int timers) : content(std::filesystem::temp_directory_path().string()) {
        registry.Register<Idle>();
        engine = std::make_unique<Engine>(registry, content, prefs);
        for (int i = 0; i < objects; ++i) {
            Object& o = engine->CreateObject("o" + std::to_string(i));
            Idle& c = engine->AddComponent<Idle>(o);
            // Shared out by integer division: 10000 timers over 1000 objects is 10 each, with
            // delays 1e6 to 1e6 + 9; fewer timers than objects gives none.
            for (int t = 0; t < timers / objects; ++t) c.Schedule("Nothing", 1e6 + t);
        }
        engine->Frame(Engine::kStepSeconds);  // starts
    }
    ComponentRegistry registry;
    Content content;
    MemoryPrefs prefs;
    // Declared last, so it is destroyed before the registry, content and prefs it was built from.
    std::unique_ptr<Engine> engine;
};

void BM_EngineFrame1000Objects(benchmark::State& state) {
    World w(1000, 0);
    for (auto _ : state) w.engine->Frame(Engine::kStepSeconds);
}
BENCHMARK(BM_EngineFrame1000Objects);

void BM_EngineFrame1000ObjectsWith10000TimedCalls(benchmark::State& state) {
    World w(1000, 10000);
    for (auto _ : state) w.engine->Frame(Engine::kStepSeconds);
    state.counters["pending"] = static_cast<double>(w.engine->PendingTimedCalls());
}
BENCHMARK(BM_EngineFrame1000ObjectsWith10000TimedCalls);

}  // namespace
