// Spawning from a pool beside instantiating the same template, and the cost of loading the city scene.

#include "addons/pools/SpawnPool.h"
#include "bench/Interleaved.h"
#include "engine/assets/DataLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace
{

using namespace engine;

// Times a frame that spawns and despawns a 50-object effect from a pool against one that
// instantiates and destroys a copy of the same template, and separately times loading a scene.
// World supplies an engine on a hand-driven clock, and Spark gives each object in the template an
// Update to run. Both effect benchmarks include one World::Frame in every pass, so the ratio
// printed by main covers that shared frame cost too.
class Spark : public Behaviour
{
public:
    int64_t hits = 0;
    void Update() override { ++hits; }
};
ZK_REFLECT(Spark, Behaviour).field("hits", &Spark::hits);

struct World
{
    // Declared before the engine, which is given a pointer to it, so the clock is destroyed after
    // the engine.
    ManualClock clock;
    std::unique_ptr<Engine> engine;

    World()
    {
        EngineConfig config;
        config.clock = &clock;
        engine = std::make_unique<Engine>(config);
        Time::SetFixedDeltaTime(0);
    }
    void Frame()
    {
        // Time moves only here, by a sixtieth of a second before each step, whatever the real
        // duration of the frame.
        clock.Advance(1.0 / 60);
        engine->Step();
    }
    // A template of 50 objects (a root, 7 branches of 7 leaves), each with a behaviour.
    SceneObject& Template()
    {
        SceneObject& root = engine->CreateObject("Effect", &engine->prototypeScene());
        root.AddComponent<Spark>();
        for (int b = 0; b < 7; ++b)
        {
            SceneObject& branch = engine->CreateObject("branch", &engine->prototypeScene());
            branch.transform().SetParent(&root.transform());
            branch.AddComponent<Spark>();
            // Six leaves under each of seven branches give 1 + 7 + 42 = 50 objects.
            for (int l = 0; l < 6; ++l)
            {
                SceneObject& leaf = engine->CreateObject("leaf", &engine->prototypeScene());
                leaf.transform().SetParent(&branch.transform());
                leaf.AddComponent<Spark>();
            }
        }
        return root;
    }
};

void BM_PoolSpawnDespawn50(benchmark::State& state)
{
    World world;
    SceneObject& prefab = world.Template();
    SceneObject& host = world.engine->CreateObject("Pool");
    // The host stays inactive until the item is in the list, so the pool first becomes active with
    // its template already registered.
    host.SetActive(false);
    auto& pool = host.AddComponent<addons::pools::SpawnPool>();
    pool.items.push_back({Ref<SceneObject>(prefab), 1});
    host.SetActive(true);
    for (auto _ : state)
    {
        // The template is looked up by the name it was created with in Template.
        Transform* t = pool.Spawn("Effect", {1, 2, 3}, {});
        benchmark::DoNotOptimize(t);
        pool.Despawn(*t);
        world.Frame();
    }
}

void BM_InstantiateDestroy50(benchmark::State& state)
{
    World world;
    SceneObject& prefab = world.Template();
    for (auto _ : state)
    {
        SceneObject& copy = Instantiate(prefab, {1, 2, 3}, {});
        benchmark::DoNotOptimize(&copy);
        world.engine->Destroy(&copy);
        world.Frame();
    }
}

int gStaticColliders = 0;

void BM_LoadSceneNight(benchmark::State& state)
{
    World world;
    for (auto _ : state)
    {
        Scene& scene = world.engine->CreateScene("scene_night");
        DataLoader::LoadScene("scene_night", scene);
        // Creating and loading the scene is timed; counting its colliders and unloading it is not.
        state.PauseTiming();
        // Reset on each pass, so main prints the count of one load and not the sum over all
        // passes.
        gStaticColliders = 0;
        for (SceneObject* root : scene.GetRootGameObjects())
            for (const Collider* c : root->GetComponentsInChildren<Collider>(true))
                gStaticColliders += c->attachedRigidbody() == nullptr && !c->isTrigger();
        world.engine->UnloadScene(scene);
        state.ResumeTiming();
    }
}

BENCHMARK(BM_PoolSpawnDespawn50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InstantiateDestroy50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadSceneNight)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    FastestReporter reporter;
    if (const int failed = RunBenchmarks(argc, argv, &reporter, false)) return failed;
    FastestReporter::PrintRatioOf("pool spawn+despawn / instantiate+destroy (50 objects)",
                                  reporter.Real("BM_PoolSpawnDespawn50"), reporter.Real("BM_InstantiateDestroy50"),
                                  0.1);
    // Zero or less means there is no load time to print, as when a filter leaves that benchmark
    // out.
    if (const double loadMs = reporter.Real("BM_LoadSceneNight"); loadMs > 0)
        std::printf("scene_night load %.1f ms, %d static colliders\n", loadMs, gStaticColliders);
    return 0;
}
