// Three rope lines redrawing their 501 points a frame beside a plain loop of the same arithmetic, and the heap
// allocations the ropes make per frame once drawn.

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/LineRenderer.h"
#include "game/gameplay/kxSpringRope.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <numbers>
#include <vector>

namespace
{
// Times the drawing of three ropes against a plain loop that computes 501 points for each of three
// lines, and counts heap allocations while the ropes draw. The replaced operator new raises this
// counter for the whole program, and BM_ThreeRopes reads it before and after its loop.
// RatioReporter picks the median times out of the benchmark results, and main prints the ratio and
// the allocation count once the runs are over.
std::atomic<long> gAllocations{0};
}

// Counting replacements of the global allocation functions (malloc and free are their pair here).
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size)
{
    // The default array new ends up here too, so vectors and arrays are both counted; direct
    // malloc calls are not.
    ++gAllocations;
    // malloc(0) may return null, which would look like a failed allocation, so at least one byte
    // is requested.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

using namespace engine;

struct RopeWorld
{
    // Must outlive the engine, which holds a pointer to it, and so comes first.
    ManualClock clock;
    std::unique_ptr<Engine> engine;
    std::vector<kxSpringRope*> ropes;
    std::vector<Transform*> hands;

    RopeWorld()
    {
        EngineConfig config;
        config.clock = &clock;
        engine = std::make_unique<Engine>(config);
        Time::SetFixedDeltaTime(0);
        Transform& target = engine->CreateObject("Target").transform();
        target.SetPosition({3, 12, 20});
        for (int i = 0; i < 3; ++i)
        {
            SceneObject& o = engine->CreateObject("Rope");
            Transform& hand = engine->CreateObject("Hand").transform();
            hand.SetPosition({static_cast<float>(i), 1, 0});
            auto& line = o.AddComponent<LineRenderer>();
            auto& rope = o.AddComponent<kxSpringRope>();
            rope.lineRenderer = line;
            rope.SetThrowTransform(hand);
            ropes.push_back(&rope);
            hands.push_back(&hand);
        }
        // The objects get one frame before the throws and one after, so the benchmark starts with
        // ropes already in flight.
        Frame();
        for (kxSpringRope* rope : ropes)
            rope->Throw(target);
        Frame();
    }
    void Frame()
    {
        clock.Advance(1.0 / 60);
        engine->Step();
    }
    // The ropes' own per-frame drawing, with the hands moving as animation would move them.
    void Draw(float phase)
    {
        // Calls LateUpdate directly and not through Engine::Step, so the rest of the frame is not
        // measured and the engine's clock stands still between draws.
        for (size_t i = 0; i < ropes.size(); ++i)
        {
            hands[i]->SetPosition({static_cast<float>(i), 1 + 0.1f * std::sin(phase), 0});
            ropes[i]->LateUpdate();
        }
    }
};

double gRopeNs = 0, gPlainNs = 0;
// Stays at -1 if the rope benchmark does not run.
long gAllocationsPerFrame = -1;

void BM_ThreeRopes(benchmark::State& state)
{
    RopeWorld world;
    float phase = 0;
    // The first draw comes before the counter is read, so buffers allocated once are left out of
    // the per-frame figure.
    world.Draw(phase);
    const long before = gAllocations.load();
    long frames = 0;
    for (auto _ : state)
    {
        world.Draw(phase += 0.01f);
        ++frames;
    }
    // Whole-number division: 2,500 allocations over 1,000 frames are reported as 2. The max avoids
    // dividing by zero.
    gAllocationsPerFrame = (gAllocations.load() - before) / std::max(1L, frames);
    benchmark::DoNotOptimize(world.ropes[0]->currentGrapplePosition);
}

void BM_PlainLoop(benchmark::State& state)
{
    const AnimationCurve curve{{0, 0, 0, 0}, {0.6f, 0.6f, 0, 0}, {1, 0, 0, 0}};
    // Storage is allocated up front, so the timed loop only overwrites points in place.
    std::vector<std::vector<Vector3>> lines(3, std::vector<Vector3>(501));
    const Vector3 end{3, 12, 20};
    float phase = 0, value = 1.3f;
    for (auto _ : state)
    {
        phase += 0.01f;
        for (size_t r = 0; r < lines.size(); ++r)
        {
            const Vector3 start{static_cast<float>(r), 1 + 0.1f * std::sin(phase), 0};
            // A direction at right angles to the line, along which the wave is displaced. It is
            // computed once per line.
            const Vector3 up = Quaternion::LookRotation(Vector3(end - start).normalized()) * Vector3::up();
            const Vector3 way = end - start;
            lines[r][0] = start;
            for (int i = 1; i <= 500; ++i)
            {
                // Runs from 0.002 to 1. At i = 250, t is 0.5 and the sine of 1.5 pi is -1, a full
                // swing against up; at i = 500 the sine is almost 0, so the line finishes at its
                // end point.
                const float t = static_cast<float>(i) / 500.0f;
                lines[r][static_cast<size_t>(i)] =
                    start + way * t + up * (value * std::sin(t * 3 * std::numbers::pi_v<float>) * curve.Evaluate(t));
            }
        }
        benchmark::DoNotOptimize(lines[2][250]);
        // The wave shrinks by a thousandth a frame, from 1.3 to about 0.48 after 1,000 frames.
        value *= 0.999f;
    }
}

BENCHMARK(BM_ThreeRopes)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            // Five repetitions also yield aggregate rows such as mean and median. Only the median
            // is kept, so one slow repetition does not move the ratio.
            if (r.run_type != Run::RT_Aggregate || r.aggregate_name != "median") continue;
            const std::string& name = r.run_name.function_name;
            // The time comes in the unit the benchmark was registered with, microseconds for both,
            // and it cancels out in the ratio.
            if (name == "BM_ThreeRopes") gRopeNs = r.GetAdjustedRealTime();
            if (name == "BM_PlainLoop") gPlainNs = r.GetAdjustedRealTime();
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    // Placed right after the program name, ahead of the flags from the command line. The array is
    // writable because the argument list holds char pointers.
    args.insert(args.begin() + 1, interleave);
    argc = static_cast<int>(args.size());
    benchmark::Initialize(&argc, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (gPlainNs > 0)
        std::printf("three ropes of 501 points / plain loop of the same arithmetic ratio %.3f (target <= 1.5)\n",
                    gRopeNs / gPlainNs);
    std::printf("rope allocations per frame after the first: %ld\n", gAllocationsPerFrame);
    benchmark::Shutdown();
    return 0;
}
