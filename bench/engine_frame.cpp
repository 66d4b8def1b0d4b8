// Per-frame cost of the engine's passes and routines beside plain loops over the same objects.

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace
{

using namespace engine;

class Counter : public Behaviour
{
public:
    int64_t count = 0;
    void Update() override { ++count; }
};

struct World
{
    ManualClock clock;
    std::unique_ptr<Engine> engine;
    std::vector<Counter*> counters;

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

std::map<int64_t, double> gEngineNs, gPlainNs;

void BM_EngineFrame(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    for (auto _ : state)
        world.Frame();
    benchmark::DoNotOptimize(world.counters.front()->count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainVirtualLoop(benchmark::State& state)
{
    World world(static_cast<int>(state.range(0)));
    std::vector<Behaviour*> list(world.counters.begin(), world.counters.end());
    for (auto _ : state)
    {
        for (Behaviour* b : list)
            b->Update();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(world.counters.front()->count);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

Routine Spin(int64_t& n)
{
    while (true)
    {
        ++n;
        co_await NextFrame();
    }
}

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

ZK_REFLECT(Counter, Behaviour).field("count", &Counter::count);

// A template of 50 objects (a root, 7 branches of 7 leaves), each with a behaviour, copied and freed per iteration.
void BM_InstantiateTemplate50(benchmark::State& state)
{
    World world(0);
    Engine& engine = *world.engine;
    SceneObject& root = engine.CreateObject("root", &engine.prototypeScene());
    root.AddComponent<Counter>();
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
        SceneObject& copy = Instantiate(root);
        benchmark::DoNotOptimize(&copy);
        engine.Destroy(&copy);
        world.Frame();
    }
}

BENCHMARK(BM_InstantiateTemplate50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainVirtualLoop)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoutinesPerFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Collects per-frame times so the ratio engine / plain loop can be printed.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            // Single runs, or the mean of repetitions.
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "mean") continue;
            if (r.run_name.args.empty()) continue;
            const std::string name = r.run_name.function_name + "/" + r.run_name.args;
            const auto slash = name.find('/');
            if (slash == std::string::npos) continue;
            const int64_t n = std::stoll(name.substr(slash + 1));
            const double ns = r.GetAdjustedRealTime();
            if (name.rfind("BM_EngineFrame", 0) == 0)
                gEngineNs[n] = ns;
            else if (name.rfind("BM_PlainVirtualLoop", 0) == 0)
                gPlainNs[n] = ns;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [n, engineNs] : gEngineNs)
        if (auto it = gPlainNs.find(n); it != gPlainNs.end() && it->second > 0)
            std::printf("engine / plain loop at N=%lld: %.2f\n", static_cast<long long>(n), engineNs / it->second);
    benchmark::Shutdown();
    return 0;
}
