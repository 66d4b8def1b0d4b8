// Frame cost of the tween core and of animators with clip events, each beside a plain loop doing the same
// arithmetic on plain arrays. Prints the two ratios (engine / plain) after the runs.
//
//   cmake --preset release && cmake --build --preset release --target bench_animation_tween
//   ./build/release/bench/bench_animation_tween

#include "bench/Interleaved.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Motion.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace engine;

constexpr int kTweens = 10000;
constexpr int kAnimators = 1000;
constexpr double kFrame = 1.0 / 60.0;

// ---- Tweens ----------------------------------------------------------------------------------------------------

// 10,000 endless yoyo moves of 0.5 s with the default quad-out ease, one per object; one frame per iteration.
void BM_TweenCore(benchmark::State& state)
{
    Engine engine;
    Motion::Init(kTweens, 0);
    for (int i = 0; i < kTweens; ++i)
    {
        Transform& t = engine.CreateObject("Tweened").transform();
        Motion::DoMove(t, Vector3(static_cast<float>(i % 100), 1, 2), 0.5f).SetLoops(-1, LoopType::Yoyo);
    }
    engine.Step(kFrame); // the tweens start with the next frame
    for (auto _ : state)
        engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * kTweens);
}

struct PlainTween
{
    Vector3 from;
    Vector3 to;
    double elapsed = 0;
    double duration = 0.5;
};

// The same moves as plain records: advance, yoyo pass, quad-out, lerp, store.
void BM_TweenPlainLoop(benchmark::State& state)
{
    std::vector<PlainTween> tweens(kTweens);
    std::vector<Vector3> positions(kTweens);
    for (int i = 0; i < kTweens; ++i)
        tweens[static_cast<size_t>(i)].to = Vector3(static_cast<float>(i % 100), 1, 2);
    const float dt = static_cast<float>(kFrame);
    for (auto _ : state)
    {
        for (size_t i = 0; i < tweens.size(); ++i)
        {
            PlainTween& t = tweens[i];
            t.elapsed += dt;
            const double pass = std::floor(t.elapsed / t.duration);
            double f = (t.elapsed - pass * t.duration) / t.duration;
            if (static_cast<long>(pass) % 2 != 0) f = 1 - f;
            const float e = static_cast<float>(f * (2 - f));
            positions[i] = t.from + (t.to - t.from) * e;
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}

// ---- Animators -------------------------------------------------------------------------------------------------

class StepCounter : public Behaviour
{
public:
    long steps = 0;
    void OnStep() { ++steps; }
};

std::shared_ptr<const AnimatorController> RunController()
{
    const nlohmann::json data = {
        {"parameters", {{{"name", "Speed"}, {"type", "Float"}}}},
        {"layers",
         {{{"states",
            {{{"name", "Run"},
              {"length", 0.5},
              {"loop", true},
              {"events", {{{"time", 0.1}, {"function", "OnStep"}}, {{"time", 0.35}, {"function", "OnStep"}}}},
              {"transitions",
               {{{"to", "Stop"}, {"conditions", {{{"parameter", "Speed"}, {"mode", "Less"}, {"threshold", -1}}}}}}}},
             {{"name", "Stop"}, {"length", 1.0}}}}}}}};
    return AnimatorController::Parse(data, "bench");
}

// 1,000 animators looping a 0.5 s clip with two events each (a call by name on a behaviour of the object) and one
// transition tested every frame; one frame per iteration.
void BM_Animators(benchmark::State& state)
{
    Engine engine;
    const auto controller = RunController();
    std::vector<StepCounter*> counters;
    for (int i = 0; i < kAnimators; ++i)
    {
        SceneObject& o = engine.CreateObject("Walker");
        counters.push_back(&o.AddComponent<StepCounter>());
        o.AddComponent<Animator>().SetController(controller);
    }
    for (auto _ : state)
        engine.Step(kFrame);
    state.SetItemsProcessed(state.iterations() * kAnimators);
    state.counters["events"] = static_cast<double>(counters.front()->steps);
}

// The same 1,000 animators at 25 frames a second with a 50 Hz physics step (two steps a frame), advanced per
// frame (Normal) or per physics step (AnimatePhysics).
void AnimatorsAtTwoStepsAFrame(benchmark::State& state, AnimatorUpdateMode mode)
{
    Engine engine;
    Time::SetFixedDeltaTime(0.02f);
    const auto controller = RunController();
    std::vector<StepCounter*> counters;
    for (int i = 0; i < kAnimators; ++i)
    {
        SceneObject& o = engine.CreateObject("Walker");
        counters.push_back(&o.AddComponent<StepCounter>());
        Animator& a = o.AddComponent<Animator>();
        a.SetController(controller);
        a.SetUpdateMode(mode);
    }
    for (auto _ : state)
        engine.Step(0.04);
    state.SetItemsProcessed(state.iterations() * kAnimators);
    state.counters["events"] = static_cast<double>(counters.front()->steps);
}
void BM_AnimatorsPerFrame(benchmark::State& state)
{
    AnimatorsAtTwoStepsAFrame(state, AnimatorUpdateMode::Normal);
}
void BM_AnimatorsPerPhysicsStep(benchmark::State& state)
{
    AnimatorsAtTwoStepsAFrame(state, AnimatorUpdateMode::AnimatePhysics);
}

struct PlainAnimator
{
    double time = 0;
    float speed = 0;
    long steps = 0;
};

void CountStep(PlainAnimator& a)
{
    ++a.steps;
}

// The same playback as plain records: advance, test the transition, fire each event passed in every loop through
// a function pointer.
void BM_AnimatorPlainLoop(benchmark::State& state)
{
    std::vector<PlainAnimator> animators(kAnimators);
    const double length = 0.5;
    const double events[] = {0.1, 0.35};
    void (*const call)(PlainAnimator&) = &CountStep;
    benchmark::DoNotOptimize(call);
    for (auto _ : state)
    {
        for (PlainAnimator& a : animators)
        {
            const double t0 = a.time, t1 = t0 + kFrame;
            a.time = t1;
            for (double k = std::floor(t0 / length); k <= std::floor(t1 / length); ++k)
                for (const double e : events)
                    if (const double at = k * length + e - 1e-5; at > t0 && at <= t1) call(a);
            if (a.speed < -1) a.time = 0;
        }
        benchmark::DoNotOptimize(animators.data());
    }
    state.SetItemsProcessed(state.iterations() * kAnimators);
    state.counters["events"] = static_cast<double>(animators.front().steps);
}

BENCHMARK(BM_TweenCore)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TweenPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Animators)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorPlainLoop)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorsPerFrame)->Repetitions(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimatorsPerPhysicsStep)->Repetitions(5)->Unit(benchmark::kMicrosecond);

// Keeps each run's CPU time per iteration for the ratios.

} // namespace

ZK_REFLECT(StepCounter, engine::Behaviour).method("OnStep", &StepCounter::OnStep);

int main(int argc, char** argv)
{
    engine::Log::SetConsole(false);
    FastestReporter reporter;
    if (const int failed = RunBenchmarks(argc, argv, &reporter, false)) return failed;
    reporter.PrintRatio("10,000 tweens per frame / the plain loop", "BM_TweenCore", "BM_TweenPlainLoop", 2.0);
    reporter.PrintRatio("1,000 animators with events per frame / the plain loop", "BM_Animators",
                        "BM_AnimatorPlainLoop", 2.0);
    // Two advances a frame against one: about twice the work, no more.
    reporter.PrintRatio("1,000 animators per physics step / per frame, two steps a frame", "BM_AnimatorsPerPhysicsStep",
                        "BM_AnimatorsPerFrame", 2.2);
    return 0;
}
