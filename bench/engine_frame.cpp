// Per-frame cost of the engine's passes and routines beside plain loops over the same objects.

#include "bench/Interleaved.h"
#include "bench/lib/Counter.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace engine;

using bench::Counter;

struct World
{
    // Declared before the engine, which is given its address, so it is destroyed after the engine.
    ManualClock clock;
    std::unique_ptr<Engine> engine;
    std::vector<Counter*> counters;

    // n may be 0, as in the template benchmark; counters is then empty and front() must not be
    // called.
    explicit World(int n)
    {
        EngineConfig config;
        config.clock = &clock;
        engine = std::make_unique<Engine>(config);
        Time::SetFixedDeltaTime(0);
        counters.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            counters.push_back(&engine->CreateObject("c").AddComponent<Counter>());
        Frame(); // Starts and the first pass
        Frame();
    }
    void Frame()
    {
        clock.Advance(1.0 / 60);
        engine->Step();
    }
};

// Items are frames times objects, so the reported rate is per object: 300 frames of 1,000 objects
// count as 300,000 items.
void BM_EngineFrame(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    for (auto _ : state)
        world.Frame();
    benchmark::DoNotOptimize(world.counters.front()->count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Builds the same world as the engine side but does not step it while timing, so the timed part
// holds just the Update calls on objects allocated the same way.
void BM_PlainVirtualLoop(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    std::vector<Behaviour*> list(world.counters.begin(), world.counters.end());
    for (auto _ : state)
    {
        bench::RunPlainUpdates(list.data(), list.size());
        // Makes the compiler treat memory as read here, so the count writes of a pass cannot be
        // dropped.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(world.counters.front()->count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Never finishes: each resume adds one and suspends until the next frame. n is kept by reference,
// so it must be alive whenever the routine is resumed.
Routine Spin(int64_t& n)
{
    while (true)
    {
        ++n;
        co_await NextFrame();
    }
}

// The routines hang on one Counter and share one total, so a frame holds a single Counter update
// beside the resumes.
void BM_RoutinesPerFrame(benchmark::State& state)
{
    World world(1);
    int64_t resumes = 0;
    for (int i = 0; i < state.range(0); ++i)
        world.counters.front()->StartRoutine(Spin(resumes));
    for (auto _ : state)
        world.Frame();
    benchmark::DoNotOptimize(resumes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A template of 50 objects (a root, 7 branches of 7 leaves), each with a behaviour, copied and freed per iteration.
void BM_InstantiateTemplate50(benchmark::State& state)
{
    World world(0);
    Engine& engine = *world.engine;
    SceneObject& root = engine.CreateObject("root", &engine.prototypeScene());
    root.AddComponent<Counter>();
    // A branch adds itself and 6 leaves, so the template holds 1 + 7 * (1 + 6) = 50 objects.
    for (int b = 0; b < 7; ++b)
    {
        SceneObject& branch = engine.CreateObject("branch", &engine.prototypeScene());
        branch.transform().SetParent(&root.transform());
        branch.AddComponent<Counter>();
        for (int l = 0; l < 6; ++l)
        {
            SceneObject& leaf = engine.CreateObject("leaf", &engine.prototypeScene());
            leaf.transform().SetParent(&branch.transform());
            leaf.AddComponent<Counter>();
        }
    }
    for (auto _ : state)
    {
        // The time covers the copy, the Destroy call and a whole frame, not Instantiate alone.
        SceneObject& copy = Instantiate(root);
        benchmark::DoNotOptimize(&copy);
        engine.Destroy(&copy);
        world.Frame();
    }
}

BENCHMARK(BM_InstantiateTemplate50)->Unit(benchmark::kMicrosecond);
// The compared pairs, repeated with the repetitions interleaved; the fastest of each side makes the ratio.
void Compared(benchmark::internal::Benchmark* b)
{
    // The minimum time and repetitions become part of the run names, as in
    // BM_EngineFrame/1000/min_time:0.100/repeats:9. main looks results up by those names, so
    // change both together.
    b->Arg(1000)->Arg(10000)->Arg(100000)->MinTime(0.1)->Repetitions(9)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_EngineFrame)->Apply(Compared);
BENCHMARK(BM_PlainVirtualLoop)->Apply(Compared);
BENCHMARK(BM_RoutinesPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    FastestReporter reporter;
    if (const int failed = RunBenchmarks(argc, argv, &reporter)) return failed;
    for (const char* n : {"1000", "10000"})
    {
        const std::string what = std::string("engine frame / plain virtual loop at ") + n + " objects";
        reporter.PrintRatio(what.c_str(), std::string("BM_EngineFrame/") + n + "/min_time:0.100/repeats:9",
                            std::string("BM_PlainVirtualLoop/") + n + "/min_time:0.100/repeats:9", 1.10);
    }
    return 0;
}
