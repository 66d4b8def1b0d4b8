// One physics step of 100 pooled homing missiles in nearest-target mode among 50 tagged targets, beside a plain
// loop doing the same flight math over arrays of the same poses.

#include "Interleaved.h"
#include "addons/pools/SpawnPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/gameplay/missiles/MissileScript.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace
{

using engine::Quaternion;
using engine::Vector3;

// The ratio line printed by main spells out 100 missiles and 50 targets, so a change here needs
// the text changed too.
constexpr int kMissiles = 100;
constexpr int kTargets = 50;
constexpr float kStep = 0.02f;

// Launch and target positions, the same for both sides.
Vector3 LaunchPoint(int i)
{
    // Ten to a row, 2 apart: missile 37 starts at (14, 1, 6) and the last, 99, at (18, 1, 18).
    return {static_cast<float>(i % 10) * 2, 1, static_cast<float>(i / 10) * 2};
}
Vector3 TargetPoint(int i)
{
    // Five rows of ten, from z = 200 to 236. The front launch row is at z = 18, at least 182 away,
    // so at first the plain search finds nothing within its range of 100 and the missiles fly
    // straight.
    return {static_cast<float>(i % 10) * 7 - 30, 5, 200 + static_cast<float>(i / 10) * 9};
}

struct World
{
    // Has to outlive the engine that reads it, hence its place before it.
    engine::ManualClock clock;
    std::unique_ptr<engine::Engine> engine;
    std::vector<MissileScript*> missiles;

    World()
    {
        engine::EngineConfig config;
        config.clock = &clock;
        engine = std::make_unique<engine::Engine>(config);
        engine::SceneObject& prefab = engine->CreateObject("IronMissile", &engine->prototypeScene());
        prefab.SetTag("Missile");
        auto& m = prefab.AddComponent<MissileScript>();
        m.typeOfTarget = TargetType::targetNearestEnemy;
        // No finite age can reach this limit.
        m.lifeTime = std::numeric_limits<float>::infinity();
        m.missileStability = 0.5f;
        engine::SceneObject& host = engine->CreateObject("Pool");
        // The host stays inactive until the pool's entry is filled in, so that activation finds
        // the prefab and its count of 100 already there.
        host.SetActive(false);
        auto& pool = host.AddComponent<addons::pools::SpawnPool>();
        pool.items.push_back({engine::Ref<engine::SceneObject>(prefab), kMissiles});
        host.SetActive(true);
        for (int i = 0; i < kTargets; ++i)
        {
            engine::SceneObject& t = engine->CreateObject("Target");
            t.SetTag("Enemy");
            t.transform().SetPosition(TargetPoint(i));
        }
        for (int i = 0; i < kMissiles; ++i)
            missiles.push_back(pool.Spawn("IronMissile", LaunchPoint(i), {})->GetComponent<MissileScript>());
        Frame(); // starts
    }
    void Frame()
    {
        clock.Advance(kStep);
        engine->Step();
    }
};

// The same flight over arrays: band search, wobble, turn, move, accelerate.
struct Plain
{
    // position, rotation, speed and age are parallel arrays indexed by missile; targets has its
    // own index and does not move.
    std::vector<Vector3> position, targets;
    std::vector<Quaternion> rotation;
    std::vector<float> speed, age;

    Plain()
    {
        for (int i = 0; i < kMissiles; ++i)
        {
            position.push_back(LaunchPoint(i));
            rotation.emplace_back();
            speed.push_back(60);
            age.push_back(0);
        }
        for (int i = 0; i < kTargets; ++i)
            targets.push_back(TargetPoint(i));
    }
    // The order matters: the target is chosen from the position before the move, and the move then
    // follows the rotation just turned.
    void Step()
    {
        for (size_t m = 0; m < position.size(); ++m)
        {
            age[m] += kStep;
            float best = std::numeric_limits<float>::infinity();
            // -1 means no target in range; the missile then keeps its heading.
            int chosen = -1;
            for (size_t t = 0; t < targets.size(); ++t)
            {
                const float d2 = Vector3(targets[t] - position[m]).sqrMagnitude();
                // Compares squared distances, which saves a square root per pair. The range
                // includes exactly 100, and the strict test against best keeps the earlier of two
                // equally near targets.
                if (d2 >= 0 && d2 <= 100 * 100 && d2 < best)
                {
                    best = d2;
                    chosen = static_cast<int>(t);
                }
            }
            if (chosen >= 0)
            {
                // A fresh random offset of up to 0.5 shifts the aim point each step, so the wanted
                // heading keeps changing slightly even for a missile already on course.
                const Vector3 toward =
                    targets[static_cast<size_t>(chosen)] - position[m] + engine::Random::insideUnitSphere() * 0.5f;
                const Vector3 direction = toward.normalized();
                const Quaternion look = Quaternion::LookRotation(direction);
                // A quaternion and its negative are the same rotation, hence the absolute value.
                // The dot product is the cosine of half the angle, so the turn is skipped below
                // about 0.16 degrees; otherwise it is at most 180 * 0.02 = 3.6 degrees a step.
                if (std::abs(Quaternion::Dot(rotation[m], look)) < 0.999999f)
                    rotation[m] = Quaternion::RotateTowards(rotation[m], look, 180 * kStep);
            }
            // At the starting speed of 60 this is 60 * 0.02 = 1.2 units a step.
            position[m] += rotation[m] * Vector3::forward() * (speed[m] * kStep);
            if (speed[m] < 60) speed[m] += 2 * kStep;
        }
    }
};

// The fastest repetition of each side, in nanoseconds per step.
double gMissilesNs = 0, gPlainNs = 0;

// Takes wall time around the whole loop and divides by the iterations, so setup done before the
// call is not counted. best keeps the minimum over the repetitions, with 0 meaning nothing
// measured yet.
template <class F> void Timed(benchmark::State& state, double& best, F step)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        step();
    const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() /
                      static_cast<double>(state.iterations());
    if (best == 0 || ns < best) best = ns;
}

void BM_PooledMissilesStep(benchmark::State& state)
{
    // A new world for each repetition puts the missiles back at their launch points.
    World world;
    Timed(state, gMissilesNs, [&] { world.Frame(); });
    benchmark::DoNotOptimize(world.missiles.front()->transform().position());
}

void BM_PlainLoopStep(benchmark::State& state)
{
    Plain plain;
    Timed(state, gPlainNs,
          [&]
          {
              plain.Step();
              benchmark::DoNotOptimize(plain.position.data());
          });
}

// The work in a step depends on how far the missiles have flown, so both sides run the same fixed
// 500 steps, 10 s of flight.
BENCHMARK(BM_PooledMissilesStep)->Iterations(500)->Repetitions(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopStep)->Iterations(500)->Repetitions(7)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (const int failed = RunInterleavedBenchmarks(argc, argv)) return failed;
    // Prints 0 when the plain side has no result, for example when a filter left it out.
    std::printf("pooled missiles per physics step (100 missiles, 50 targets, nearest mode) ratio %.2f (target <= 3)\n",
                gPlainNs > 0 ? gMissilesNs / gPlainNs : 0.0);
    std::printf("missiles: %.1f us per step pooled, %.1f us plain loop\n", gMissilesNs / 1000, gPlainNs / 1000);
    return 0;
}
