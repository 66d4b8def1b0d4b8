// One physics step and ray casts through the engine's physics layer beside the same world driven by Bullet
// directly, in one run. Scene: 2,000 static boxes on a grid and 300 dynamic bodies dropped onto them, 50 of
// them rotation-locked continuous-collision capsules (the hero's 1.8 x 0.3).
// Prints the ratios ours / Bullet at the end (targets: the step and a cast within 1.05).

#include "bench/Interleaved.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// Generates one random scene as plain numbers, builds it once through engine components and once
// with Bullet calls, and times the same steps and ray casts on both. Layout is made once and read
// by BulletWorld and EngineWorld, so both start from the same input. Each benchmark builds a fresh
// world, reads the thread's CPU clock around the work and hands its mean to Record, which keeps
// the lowest value per name. main runs the benchmarks first and then prints engine time over
// Bullet time from those records.
constexpr int kStatic = 2000;
constexpr int kDynamic = 300;
constexpr int kCapsuleEvery = 6; // 50 of the 300
constexpr float kCapsuleRadius = 0.3f, kCapsuleHeight = 1.8f;
constexpr float kStep = 0.02f;
constexpr int kStepsMeasured = 300; // 6 s of simulated time from the drop
constexpr int kRaysPerFrame = 10000;

// The scene as plain numbers, shared by both worlds.
struct Layout
{
    struct Box
    {
        float x, y, z, sx, sy, sz;
    };
    std::vector<Box> statics;
    std::vector<Box> dynamics; // sx = 0: a sphere of radius sy; sx < 0: a capsule of radius sy and height sz
    std::vector<std::pair<btVector3, btVector3>> rays;

    Layout()
    {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> unit(0, 1);
        // A 50 x 40 grid of boxes, 2 m apart, of varied heights: a floor with steps.
        for (int i = 0; i < kStatic; ++i)
        {
            // Boxes 2 m wide at 2 m spacing touch without gaps. Box 57 is column 7 of row 1, so x
            // = 14 - 50 = -36 and z = 2 - 40 = -38.
            const float x = static_cast<float>(i % 50) * 2.0f - 50.0f;
            const float z = static_cast<float>(i / 50) * 2.0f - 40.0f;
            const float h = 0.5f + unit(rng) * 1.5f;
            // A centre at half the height puts every underside at y = 0, with the tops between 0.5
            // and 2 m.
            statics.push_back({x, h * 0.5f, z, 2.0f, h, 2.0f});
        }
        for (int i = 0; i < kDynamic; ++i)
        {
            // Bodies start within 40 m and 30 m of the centre, well inside the grid, and at least
            // 3 m up. The tallest half-height is the capsule's 0.9 m, so none starts inside a
            // static box.
            const float x = (unit(rng) - 0.5f) * 80.0f, z = (unit(rng) - 0.5f) * 60.0f, y = 3.0f + unit(rng) * 15.0f;
            // Multiples of 6 become the 50 capsules, the other even numbers 100 spheres and the
            // odd ones 150 boxes. Box sides are at least 0.5, so they cannot be mistaken for the 0
            // and -1 markers.
            if (i % kCapsuleEvery == 0)
                dynamics.push_back({x, y, z, -1.0f, kCapsuleRadius, kCapsuleHeight});
            else if (i % 2 == 0)
                dynamics.push_back({x, y, z, 0.0f, 0.3f + unit(rng) * 0.4f, 0.0f});
            else
                dynamics.push_back({x, y, z, 0.5f + unit(rng), 0.5f + unit(rng), 0.5f + unit(rng)});
        }
        for (int i = 0; i < kRaysPerFrame; ++i)
        {
            const btVector3 from((unit(rng) - 0.5f) * 100.0f, 25.0f, (unit(rng) - 0.5f) * 80.0f);
            // One ray in four is slanted. Its fixed -0.2 keeps the vector from being zero before
            // it is normalized, and even the flattest slant falls about 27 m over 100 m, enough to
            // pass y = 0 from a height of 25.
            const btVector3 dir =
                i % 4 == 0 ? btVector3(unit(rng) - 0.5f, -0.2f, unit(rng) - 0.5f).normalized() : btVector3(0, -1, 0);
            rays.emplace_back(from, from + dir * 100.0f);
        }
    }
};

const Layout& TheLayout()
{
    // Built on the first call, which the world constructors make before any timing starts.
    static const Layout layout;
    return layout;
}

// The same world in Bullet alone, set up as the engine sets up its own.
struct BulletWorld
{
    // The order of these members matters. The world holds pointers to the four above it, and
    // destruction runs backwards, so bodies and statics go before the shapes they point to, and
    // the world before its solver, broadphase and dispatcher.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    BulletWorld()
    {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet then refreshes the bounds of active objects only. Together with the sleeping
        // state given to the statics below, this spares 2,000 bounds updates a step.
        world.setForceUpdateAllAabbs(false);
        for (const auto& b : TheLayout().statics)
        {
            // btBoxShape takes half extents, while Layout stores full sizes.
            shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.sx, b.sy, b.sz) * 0.5f));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setActivationState(ISLAND_SLEEPING);
            o->setFriction(0.6f);
            world.addCollisionObject(o.get());
            statics.push_back(std::move(o));
        }
        for (const auto& b : TheLayout().dynamics)
        {
            // btCapsuleShape takes the length between the cap centres, not the whole height: 1.8 -
            // 2 x 0.3 = 1.2.
            if (b.sx < 0)
                shapes.push_back(std::make_unique<btCapsuleShape>(b.sy, b.sz - 2.0f * b.sy));
            else if (b.sx == 0)
                shapes.push_back(std::make_unique<btSphereShape>(b.sy));
            else
                shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.sx, b.sy, b.sz) * 0.5f));
            btVector3 inertia;
            shapes.back()->calculateLocalInertia(1.0f, inertia);
            // There is no motion state, so the body takes its starting place from
            // m_startWorldTransform, set next.
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shapes.back().get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(b.x, b.y, b.z));
            info.m_friction = 0.6f;
            // The engine's default angular drag 0.05 per second, as the damping it gives Bullet at this step.
            info.m_angularDamping = 1.0f - std::pow(1.0f - 0.05f * kStep, 1.0f / kStep);
            // Bullet scales angular velocity by (1 - damping) to the power of the step time. The
            // damping above is 1 - 0.999^50, about 0.049, which gives a factor of 0.999 for each
            // 0.02 s step. It has to be in info before the body is constructed from it.
            auto body = std::make_unique<btRigidBody>(info);
            if (b.sx < 0)
            {
                // Rotation locked, and Bullet's own continuous collision from half the radius of motion a step.
                body->setAngularFactor(btVector3(0, 0, 0));
                // For a radius of 0.3 the sweep applies to motion above 0.15 m a step, which is
                // 7.5 m/s at this step length.
                body->setCcdMotionThreshold(0.5f * b.sy);
                body->setCcdSweptSphereRadius(b.sy);
            }
            world.addRigidBody(body.get());
            bodies.push_back(std::move(body));
        }
    }
    ~BulletWorld()
    {
        // Everything leaves the world while it still exists, because the world keeps plain
        // pointers to objects owned by the vectors here.
        for (auto& b : bodies)
            world.removeRigidBody(b.get());
        for (auto& o : statics)
            world.removeCollisionObject(o.get());
    }
};

// The same world through the engine.
struct EngineWorld
{
    engine::Engine engine;
    EngineWorld()
    {
        using namespace engine;
        for (const auto& b : TheLayout().statics)
        {
            SceneObject& o = engine.CreateObject("Static");
            o.transform().SetPosition({b.x, b.y, b.z});
            o.AddComponent<BoxCollider>().SetSize({b.sx, b.sy, b.sz});
        }
        for (const auto& b : TheLayout().dynamics)
        {
            SceneObject& o = engine.CreateObject("Body");
            o.transform().SetPosition({b.x, b.y, b.z});
            if (b.sx < 0)
            {
                auto& capsule = o.AddComponent<CapsuleCollider>();
                capsule.SetRadius(b.sy);
                // The engine is given the whole height of 1.8, where the Bullet side passes 1.2.
                capsule.SetHeight(b.sz);
            }
            else if (b.sx == 0)
                o.AddComponent<SphereCollider>().SetRadius(b.sy);
            else
                o.AddComponent<BoxCollider>().SetSize({b.sx, b.sy, b.sz});
            auto& body = o.AddComponent<Rigidbody>();
            if (b.sx < 0)
            {
                body.SetConstraints(RigidbodyConstraints::FreezeRotation);
                body.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
            }
        }
        // Because of this step, the Bullet benchmarks take one extra step of their own before they
        // are compared.
        world().Step(kStep); // joins everything; counted as the first step of the drop in both worlds
    }
    engine::PhysicsWorld& world() { return engine.Service<engine::PhysicsWorld>(); }
};

std::map<std::string, double> gBestNanos; // best mean time per step or per cast, by benchmark

// Called once per repetition. The minimum over repetitions discards runs slowed by things such as
// cold caches.
void Record(const std::string& name, double nanos)
{
    auto [it, fresh] = gBestNanos.try_emplace(name, nanos);
    if (!fresh) it->second = std::min(it->second, nanos);
}

// Thread CPU time: time the thread was descheduled (a busy machine) does not count.
struct SteadyClock
{
    struct time_point
    {
        double ns;
    };
    static time_point now()
    {
        timespec t{};
        // Work done on other threads is not counted either, only what the calling thread executes.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return {static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec)};
    }
};
double Nanos(SteadyClock::time_point a, SteadyClock::time_point b)
{
    return b.ns - a.ns;
}

void BM_StepEngine(benchmark::State& state)
{
    // Each repetition starts a new drop, so it times steps 2 to 301 of the same fall.
    EngineWorld w;
    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = SteadyClock::now();
        w.world().Step(kStep);
        total += Nanos(t0, SteadyClock::now());
    }
    Record("step_engine", total / static_cast<double>(state.iterations()));
}

void BM_StepBullet(benchmark::State& state)
{
    BulletWorld w;
    // Zero substeps makes Bullet take exactly one step of the given length, with no interpolation
    // or time carried over. This one matches the step in EngineWorld's constructor.
    w.world.stepSimulation(kStep, 0, kStep);
    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = SteadyClock::now();
        w.world.stepSimulation(kStep, 0, kStep);
        total += Nanos(t0, SteadyClock::now());
    }
    Record("step_bullet", total / static_cast<double>(state.iterations()));
}

void BM_RaysEngine(benchmark::State& state)
{
    EngineWorld w;
    // With the constructor's step this makes 101, or 2.02 s of simulated time, the same as the
    // loop in BM_RaysBullet.
    for (int i = 0; i < 100; ++i)
        w.world().Step(kStep);
    std::vector<std::pair<engine::Vector3, engine::Vector3>> rays;
    // The engine takes an origin, a direction and a distance, so the end point is turned into a
    // unit direction: a ray from y = 25 to y = -75 gives (0, -100, 0) / 100 = (0, -1, 0). This is
    // done before the clock is read.
    for (const auto& [from, to] : TheLayout().rays)
        rays.emplace_back(engine::Vector3(from.x(), from.y(), from.z()),
                          engine::Vector3((to - from).x(), (to - from).y(), (to - from).z()) / 100.0f);
    int hits = 0;
    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = SteadyClock::now();
        for (const auto& [origin, dir] : rays)
        {
            engine::RaycastHit hit;
            hits += engine::Physics::Raycast(origin, dir, hit, 100.0f);
        }
        total += Nanos(t0, SteadyClock::now());
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRaysPerFrame);
    // The first division gives the mean for a batch of 10,000 rays, the second the mean for one
    // cast.
    Record("ray_engine", total / static_cast<double>(state.iterations()) / kRaysPerFrame);
}

void BM_RaysBullet(benchmark::State& state)
{
    BulletWorld w;
    for (int i = 0; i < 101; ++i)
        w.world.stepSimulation(kStep, 0, kStep);
    int hits = 0;
    double total = 0;
    for (auto _ : state)
    {
        const auto t0 = SteadyClock::now();
        for (const auto& [from, to] : TheLayout().rays)
        {
            // The callback remembers the closest hit so far, so each ray needs a new one.
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            w.world.rayTest(from, to, cb);
            hits += cb.hasHit();
        }
        total += Nanos(t0, SteadyClock::now());
    }
    benchmark::DoNotOptimize(hits);
    state.SetItemsProcessed(state.iterations() * kRaysPerFrame);
    Record("ray_bullet", total / static_cast<double>(state.iterations()) / kRaysPerFrame);
}

// The iteration count is fixed because the cost of a step changes as bodies fall, land and come to
// rest. Both sides must cover the same 300 steps for their means to be comparable.
BENCHMARK(BM_StepEngine)->Iterations(kStepsMeasured)->Repetitions(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepBullet)->Iterations(kStepsMeasured)->Repetitions(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RaysEngine)->Iterations(20)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaysBullet)->Iterations(20)->Repetitions(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (const int failed = RunInterleavedBenchmarks(argc, argv)) return failed;
    const auto ratio = [](const char* ours, const char* theirs)
    {
        const auto a = gBestNanos.find(ours), b = gBestNanos.find(theirs);
        // Gives 0 when either side has no usable time, for example when a filter left it out. The
        // test for <= 0 matters because the [] lookups in the printf arguments may already have
        // inserted a zero for a missing name.
        return a == gBestNanos.end() || b == gBestNanos.end() || b->second <= 0 ? 0.0 : a->second / b->second;
    };
    constexpr double kTarget = 1.05;
    std::printf("physics step (engine %.1f us, Bullet %.1f us) ratio %.3f (target <= %.2f)\n",
                gBestNanos["step_engine"] / 1000.0, gBestNanos["step_bullet"] / 1000.0,
                ratio("step_engine", "step_bullet"), kTarget);
    std::printf("ray cast (engine %.0f ns, Bullet %.0f ns) ratio %.3f (target <= %.2f)\n", gBestNanos["ray_engine"],
                gBestNanos["ray_bullet"], ratio("ray_engine", "ray_bullet"), kTarget);
    return 0;
}
