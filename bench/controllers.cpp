// 50 third-person controllers (capsule body, animator, ground cast, move-stop probe) walking, jumping
// and landing on a block of 2,000 static boxes, beside the same 50 capsule bodies (upright, swept) pushed along
// the same headings without controllers, in one run. Prints ours / bodies alone per physics step (target <= 1.5) and
// the microseconds one controller adds to a step.

#include "addons/controller/Cast.h"
#include "addons/controller/TpController.h"
#include "bench/Interleaved.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace
{

using addons::controller::TpController;
using engine::Vector3;

constexpr int kStatic = 2000;
constexpr int kCharacters = 50;
constexpr float kStep = 0.02f;
constexpr int kWarmSteps = 50;
constexpr int kCharacterLayer = 8;

// Heading of character i at step n: a new direction every two seconds.
Vector3 Heading(int i, int step)
{
    const float angle = static_cast<float>(i * 37 + (step / 100) * 71) * engine::Mathf::Deg2Rad;
    return {std::sin(angle), 0, std::cos(angle)};
}

// Moves every character each physics step: controllers through their input, bare bodies by velocity.
class Driver final : public engine::Behaviour
{
public:
    std::vector<TpController*> controllers;
    std::vector<engine::Rigidbody*> bodies;
    int step = 0;

    void FixedUpdate() override
    {
        for (size_t i = 0; i < controllers.size(); ++i)
        {
            TpController& cc = *controllers[i];
            cc.input = {0, 0, 1};
            cc.inputMagnitude = 1;
            cc.moveDirection = Heading(static_cast<int>(i), step);
            if ((step + static_cast<int>(i) * 7) % 75 == 0 && cc.JumpConditions()) cc.Jump();
            cc.UpdateAnimator();
        }
        for (size_t i = 0; i < bodies.size(); ++i)
        {
            const Vector3 v = bodies[i]->velocity();
            const Vector3 h = Heading(static_cast<int>(i), step) * 4.0f;
            bodies[i]->SetVelocity({h.x, v.y, h.z});
        }
        ++step;
    }
};

// The block: a 50 x 40 grid of 2 m tiles, some raised into kerbs and steps.
void Block(engine::Engine& e)
{
    for (int i = 0; i < kStatic; ++i)
    {
        const float x = static_cast<float>(i % 50) * 2.0f - 50.0f;
        const float z = static_cast<float>(i / 50) * 2.0f - 40.0f;
        const float h = i % 7 == 0 ? 1.2f : 1.0f;
        engine::SceneObject& o = e.CreateObject("Tile");
        o.transform().SetPosition({x, h * 0.5f - 1.0f, z});
        o.AddComponent<engine::BoxCollider>().SetSize({2, h, 2});
    }
}

engine::SceneObject& Capsule(engine::Engine& e, int i)
{
    engine::SceneObject& o = e.CreateObject("Character");
    o.SetLayer(kCharacterLayer); // out of the ground mask: a character's casts never look at characters
    o.transform().SetPosition(
        {static_cast<float>(i % 10) * 8.0f - 40.0f, 0.3f, static_cast<float>(i / 10) * 12.0f - 30.0f});
    o.AddComponent<engine::Rigidbody>();
    auto& capsule = o.AddComponent<engine::CapsuleCollider>();
    capsule.SetCenter({0, 0.9f, 0});
    capsule.SetRadius(0.3f);
    capsule.SetHeight(1.8f);
    return o;
}

struct World
{
    engine::Engine engine;
    Driver* driver = nullptr;
    explicit World(bool controllers)
    {
        Block(engine);
        driver = &engine.CreateObject("Driver").AddComponent<Driver>();
        for (int i = 0; i < kCharacters; ++i)
        {
            engine::SceneObject& o = Capsule(engine, i);
            if (controllers)
            {
                o.AddComponent<engine::Animator>().SetController("tp_hero");
                driver->controllers.push_back(&o.AddComponent<TpController>());
            }
            else
            {
                // The same body as a controller's: upright and swept.
                auto* body = o.GetComponent<engine::Rigidbody>();
                body->SetFreezeRotation(true);
                body->SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
                driver->bodies.push_back(body);
            }
        }
        for (int i = 0; i < kWarmSteps; ++i)
            engine.Step(kStep);
    }
};

std::map<std::string, double> gBestNanos;

double ThreadNanos()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

void Run(benchmark::State& state, bool controllers, const char* name)
{
    World w(controllers);
    double total = 0;
    for (auto _ : state)
    {
        const double t0 = ThreadNanos();
        w.engine.Step(kStep); // one frame holding one physics step
        total += ThreadNanos() - t0;
    }
    const double mean = total / static_cast<double>(state.iterations());
    auto [it, fresh] = gBestNanos.try_emplace(name, mean);
    if (!fresh) it->second = std::min(it->second, mean);
}

void BM_Controllers(benchmark::State& state)
{
    Run(state, true, "controllers");
}
void BM_Bodies(benchmark::State& state)
{
    Run(state, false, "bodies");
}

BENCHMARK(BM_Controllers)->Iterations(300)->Repetitions(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bodies)->Iterations(300)->Repetitions(7)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (const int failed = RunInterleavedBenchmarks(argc, argv)) return failed;
    const double ours = gBestNanos["controllers"], bare = gBestNanos["bodies"];
    std::printf("controllers per physics step ratio %.3f (target <= 1.5)\n", bare > 0 ? ours / bare : 0.0);
    std::printf("controllers: %.1f us per step with controllers, %.1f us bodies alone, %.2f us per controller-step\n",
                ours / 1000.0, bare / 1000.0, (ours - bare) / 1000.0 / kCharacters);
    return 0;
}
