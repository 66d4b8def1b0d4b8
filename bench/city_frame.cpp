// The full city frame (scene_night: hub, HUD, rope hero, parked cars, 15 citizens, 20 traffic cars, 5 enemies
// beside the scene's own, a mission and 10 pooled effects kept alive) beside the bare physics step of the same world
// (its bodies and colliders at the same poses, replaying the city's recorded motion, no game code), one physics step
// a frame on a manual clock, in one run; then both again at four times the actors. Prints the frame / physics ratio
// (target <= 1.5), how the cost above the physics step grows with four times the actors (target <= 4.4) and the
// peak resident memory of the city (target <= 100 MB).
//
//   cmake --preset release && cmake --build --preset release --target bench_city_frame
//   ./build/release/bench/bench_city_frame

#include "addons/controller/TpMeleeAI.h"
#include "addons/pools/SpawnPool.h"
#include "addons/traffic/TrafficSystem.h"
#include "bench/Interleaved.h"
#include "engine/assets/Catalogue.h"
#include "engine/assets/DataLoader.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/MemoryPrefs.h"
#include "game/gameplay/AutoDespawn.h"
#include "game/gameplay/CitizenManager.h"
#include "game/gameplay/CityAmbience.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/vPlayerController.h"
#include "sdk/sandbox/Sandbox.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace
{

constexpr float kStep = 0.02f;       // s: one frame, one physics step
constexpr int kWarmFrames = 400;     // 8 s: the ring, the traffic and the effects filled
constexpr int kMeasuredFrames = 300; // a repetition
constexpr int kCitizens = 15, kCars = 20, kEnemies = 5, kEffects = 10;

// Keeps `count` pooled ground-hit effects alive around the hero, each despawning itself after its 2 s.
class EffectKeeper final : public engine::Behaviour
{
public:
    int count = 0;
    engine::Vector3 around;

    void Update() override
    {
        addons::pools::SpawnPool* pool = addons::pools::PoolManager::Find("Citizen");
        if (pool == nullptr) return;
        for (int i = pool->SpawnedCount("FloorHit0"); i < count; ++i)
            if (engine::Transform* fx = pool->Spawn("FloorHit0", around + engine::Vector3{static_cast<float>(i), 0, 2},
                                                    engine::Quaternion::identity()))
                AutoDespawn::Play(*fx);
    }
};

// An engine of its own with the sandbox, the project settings and the repository's data.
struct Base
{
    engine::ManualClock clock;
    engine::MemoryPrefs prefs;
    std::unique_ptr<engine::Engine> engine;
    sdk::sandbox::Sandbox* sandbox = nullptr;

    Base()
    {
        engine::EngineConfig config;
        config.clock = &clock;
        config.prefs = &prefs;
        config.seed = 1;
        engine = std::make_unique<engine::Engine>(config);
        sdk::sandbox::SandboxOptions options;
        options.seed = 1;
        sandbox = &sdk::sandbox::Sandbox::Start(*engine, options);
        engine::ProjectSettings::Load();
    }
    void Frame()
    {
        clock.Advance(kStep);
        sandbox->Pump();
        engine->Step();
    }
};

struct Counts
{
    int citizens = 0, cars = 0, enemies = 0, effects = 0, missions = 0, bodies = 0, colliders = 0;
};

Counts CountActors(engine::Engine& e)
{
    Counts c;
    if (const CitizenManager* m = CitizenManager::instance()) c.citizens = static_cast<int>(m->citizens.size());
    if (const auto* traffic = e.FindFirst<addons::traffic::TrafficSystem>())
        c.cars = static_cast<int>(traffic->cars().size());
    c.enemies = static_cast<int>(e.FindAll<EnemyController>().size());
    if (const addons::pools::SpawnPool* pool = addons::pools::PoolManager::Find("Citizen"))
        c.effects = pool->SpawnedCount("FloorHit0");
    if (const GameMisison* director = GameMisison::instance()) c.missions = director->currentMission ? 1 : 0;
    c.bodies = static_cast<int>(e.FindAll<engine::Rigidbody>().size());
    c.colliders = static_cast<int>(e.FindAll<engine::Collider>().size());
    return c;
}

// scene_night with `scale` times the actors, warmed up.
struct City : Base
{
    explicit City(int scale)
    {
        engine::SceneManager::LoadSceneNow("scene_night");
        engine::Vector3 hero;
        if (const GameManager* hub = GameManager::Instance(); hub != nullptr && hub->player)
            hero = hub->player->transform().position();
        if (auto* citizens = CitizenManager::instance()) citizens->MAX_CITIZEN = kCitizens * scale;
        auto* traffic = engine->FindFirst<addons::traffic::TrafficSystem>();
        if (traffic != nullptr)
        {
            traffic->maxCars = kCars * scale;
            traffic->radius = 200;
        }
        // Enemies at the street spawn points nearest the hero, walking their streets.
        const engine::SceneObject* enemy = engine::Catalogue::LoadObject<engine::SceneObject>("Enemy");
        const engine::Transform* spawns = traffic != nullptr && traffic->transform().parent() != nullptr
                                              ? traffic->transform().parent()->Find("EnemySpawns")
                                              : nullptr;
        if (enemy != nullptr && spawns != nullptr)
        {
            std::vector<engine::Vector3> points;
            for (int i = 0; i < spawns->childCount(); ++i)
                points.push_back(spawns->GetChild(i).position());
            std::sort(points.begin(), points.end(),
                      [&](const auto& a, const auto& b)
                      { return engine::Vector3::Distance(a, hero) < engine::Vector3::Distance(b, hero); });
            for (int i = 0; i < kEnemies * scale && i < static_cast<int>(points.size()); ++i)
                engine::Instantiate(*enemy, points[static_cast<size_t>(i)], engine::Quaternion::identity());
        }
        // A mission running (its countdown on the HUD, its goal on the arrow and the minimap).
        if (GameMisison* director = GameMisison::instance()) director->StartNewMission();
        auto& keeper = engine->CreateObject("Effects").AddComponent<EffectKeeper>();
        keeper.count = kEffects * scale;
        keeper.around = hero;
        for (int i = 0; i < kWarmFrames; ++i)
            Frame();
    }
};

// The city's bodies and colliders as data: one root object each, at its world pose, with only those components;
// `sources` gets the objects in the same order.
nlohmann::json PhysicsOnly(engine::Engine& e, std::vector<engine::Ref<engine::SceneObject>>& sources)
{
    nlohmann::json objects = nlohmann::json::array();
    e.ForEachObject(
        [&](engine::SceneObject& o)
        {
            if (!o.activeInHierarchy()) return true;
            nlohmann::json components = nlohmann::json::array();
            for (engine::Component* c : o.GetComponents<engine::Component>())
            {
                if (dynamic_cast<engine::Collider*>(c) == nullptr && dynamic_cast<engine::Rigidbody*>(c) == nullptr)
                    continue;
                const engine::TypeInfo* type = c->typeInfo();
                if (type == nullptr) continue;
                nlohmann::json fields = nlohmann::json::object();
                for (const engine::FieldInfo* f : type->AllFields())
                    if (f->write) fields[f->name] = f->write(f->self ? f->self(c) : c);
                components.push_back({{"type", type->name()}, {"fields", fields}});
            }
            if (components.empty()) return true;
            const engine::Transform& t = o.transform();
            const auto vec = [](const engine::Vector3& v) {
                return nlohmann::json{{"x", v.x}, {"y", v.y}, {"z", v.z}};
            };
            objects.push_back({{"name", o.name()},
                               {"layer", o.layer()},
                               {"transform",
                                {{"position", vec(t.position())},
                                 {"rotation", vec(t.eulerAngles())},
                                 {"scale", vec(t.lossyScale())}}},
                               {"components", components}});
            sources.emplace_back(o);
            return true;
        });
    return {{"objects", objects}};
}

// A frame of the city's physics objects: each one's pose and velocity.
struct Pose
{
    engine::Vector3 position, velocity;
    engine::Quaternion rotation;
};
using Recording = std::vector<std::vector<Pose>>; // [frame][object]

// Plays the city's recorded motion on the bare objects, before each physics step, as the game moved them.
class Replay final : public engine::Behaviour
{
public:
    const Recording* recording = nullptr;
    std::vector<engine::SceneObject*> objects;
    size_t frame = 0;

    void FixedUpdate() override
    {
        const std::vector<Pose>& poses = (*recording)[std::min(frame++, recording->size() - 1)];
        for (size_t i = 0; i < objects.size() && i < poses.size(); ++i)
        {
            const Pose& p = poses[i];
            if (auto* body = objects[i]->GetComponent<engine::Rigidbody>())
            {
                body->MovePosition(p.position);
                body->MoveRotation(p.rotation);
                if (!body->isKinematic()) body->SetVelocity(p.velocity);
            }
            else
            {
                objects[i]->transform().SetPosition(p.position);
                objects[i]->transform().SetRotation(p.rotation);
            }
        }
    }
};

// The same bodies and colliders without the game, moving as they moved in the city.
struct Bare : Base
{
    Bare(const nlohmann::json& physics, const Recording& recording)
    {
        engine::DataLoader::BuildScene(physics, "city physics", engine->activeScene());
        std::vector<engine::SceneObject*> objects;
        for (engine::SceneObject* o : engine->activeScene().GetRootGameObjects())
            objects.push_back(o);
        auto& replay = engine->CreateObject("Replay").AddComponent<Replay>();
        replay.recording = &recording;
        replay.objects = std::move(objects);
        for (int i = 0; i < 2; ++i)
            Frame();
    }
};

Recording Record(City& city, const std::vector<engine::Ref<engine::SceneObject>>& sources, int frames)
{
    Recording recording;
    std::vector<Pose> last(sources.size());
    for (int f = 0; f < frames; ++f)
    {
        for (size_t i = 0; i < sources.size(); ++i)
            if (const engine::SceneObject* o = sources[i].Get())
            {
                const auto* body = o->GetComponent<engine::Rigidbody>();
                last[i] = {o->transform().position(), body != nullptr ? body->velocity() : engine::Vector3{},
                           o->transform().rotation()};
            }
        recording.push_back(last);
        city.Frame();
    }
    return recording;
}

std::map<int, nlohmann::json> gPhysics; // by scale, taken from a warmed city
std::map<int, Recording> gMotion;
std::map<int, Counts> gCounts;
std::map<std::string, double> gBestNanos; // mean thread CPU ns per frame, best repetition

double ThreadNanos()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

template <class W> void Measure(benchmark::State& state, W& world, const std::string& name)
{
    double total = 0;
    for (auto _ : state)
    {
        const double t0 = ThreadNanos();
        world.Frame();
        total += ThreadNanos() - t0;
    }
    const double mean = total / static_cast<double>(state.iterations());
    auto [it, fresh] = gBestNanos.try_emplace(name, mean);
    if (!fresh) it->second = std::min(it->second, mean);
}

void BM_CityFrame(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    City city(scale);
    Measure(state, city, "city" + std::to_string(scale));
}

void BM_PhysicsStep(benchmark::State& state)
{
    const int scale = static_cast<int>(state.range(0));
    Bare bare(gPhysics[scale], gMotion[scale]);
    Measure(state, bare, "physics" + std::to_string(scale));
}

BENCHMARK(BM_CityFrame)->Arg(1)->Arg(4)->Iterations(kMeasuredFrames)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep)->Arg(1)->Arg(4)->Iterations(kMeasuredFrames)->Repetitions(5)->Unit(benchmark::kMicrosecond);

double PeakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kB on Linux
}

} // namespace

int main(int argc, char** argv)
{
    engine::Log::SetEnabled(false);
    engine::DataLoader::SetDataDirectory(std::filesystem::path(ZK_SOURCE_DIR) / "data");
    // The city alone first, for the memory figure; its bodies for the bare side.
    double cityMb = 0;
    for (const int scale : {1, 4})
    {
        City city(scale);
        if (scale == 1) cityMb = PeakResidentMb();
        std::vector<engine::Ref<engine::SceneObject>> sources;
        gPhysics[scale] = PhysicsOnly(*city.engine, sources);
        gCounts[scale] = CountActors(*city.engine);
        gMotion[scale] = Record(city, sources, kMeasuredFrames + 10);
    }
    if (const int failed = RunInterleavedBenchmarks(argc, argv)) return failed;
    for (const int scale : {1, 4})
    {
        const Counts& c = gCounts[scale];
        std::printf("x%d: %d citizens, %d cars, %d enemies, %d effects, %d mission; %d bodies, %d colliders; frame "
                    "%.1f us, physics %.1f us\n",
                    scale, c.citizens, c.cars, c.enemies, c.effects, c.missions, c.bodies, c.colliders,
                    gBestNanos["city" + std::to_string(scale)] / 1000.0,
                    gBestNanos["physics" + std::to_string(scale)] / 1000.0);
    }
    const double frame1 = gBestNanos["city1"], physics1 = gBestNanos["physics1"];
    const double frame4 = gBestNanos["city4"], physics4 = gBestNanos["physics4"];
    std::printf("city frame / physics step ratio %.3f (target <= 1.5)\n", physics1 > 0 ? frame1 / physics1 : 0.0);
    std::printf("cost above the physics step at 4x the actors / 1x ratio %.3f (target <= 4.4)\n",
                frame1 > physics1 ? (frame4 - physics4) / (frame1 - physics1) : 0.0);
    std::printf("city peak resident memory %.1f MB\n", cityMb);
    std::printf("city peak resident memory / 100 MB ratio %.3f (target <= 1.0)\n", cityMb / 100.0);
    return 0;
}
