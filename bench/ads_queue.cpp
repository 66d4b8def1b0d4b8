// Enqueue throughput of the ad library's main-thread callback queue beside a plain mutex-and-deque queue, with many
// producer threads and one consumer draining meanwhile (as the main thread does).

#include "game/TarnLib/NET/AdsCallbackQueue.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace
{

using Tarn_Library::NET::AdsCallbackQueue;
using Action = std::function<void()>;

// The baseline: every call takes one lock.
class MutexDequeQueue
{
public:
    void Enqueue(Action action)
    {
        std::lock_guard lock(mutex_);
        actions_.push_back(std::move(action));
    }
    size_t RunAll()
    {
        // The batch is swapped out under the lock and run outside it. Producers wait only for the
        // swap, and an action may enqueue again without deadlocking on the non-recursive mutex.
        std::deque<Action> taken;
        {
            std::lock_guard lock(mutex_);
            taken.swap(actions_);
        }
        for (auto& a : taken)
            a();
        return taken.size();
    }

private:
    std::mutex mutex_;
    std::deque<Action> actions_;
};

// One consumer thread draining a queue while the benchmark's threads produce.
template <class Queue> class Consumer
{
public:
    explicit Consumer(Queue& queue) : queue_(queue), thread_([this] { Loop(); }) {}
    ~Consumer()
    {
        // The order matters: the thread must be joined before the last drain, so that actions
        // never run on two threads at once. That drain also empties the queue for the next run.
        stop_.store(true);
        thread_.join();
        queue_.RunAll();
    }

private:
    void Loop()
    {
        // Relaxed order is enough, as the flag publishes no other data and join() does the
        // synchronising.
        while (!stop_.load(std::memory_order_relaxed))
            if (queue_.RunAll() == 0) std::this_thread::yield();
    }
    Queue& queue_;
    std::atomic<bool> stop_{false};
    // Kept last because members are initialised in declaration order, and Loop reads `queue_` and
    // `stop_` as soon as the thread starts.
    std::thread thread_;
};

template <class Queue> struct Shared
{
    Queue queue;
    std::unique_ptr<Consumer<Queue>> consumer;
    uint64_t counter = 0; // written by the consumer's actions only
};

template <class Queue> void BM_Enqueue(benchmark::State& state)
{
    // One instance for each queue type, shared by all producer threads and reused by later runs.
    static Shared<Queue> shared;
    // Benchmark threads wait for each other on entering and leaving the timed loop. Thread 0 can
    // therefore start the consumer before the first enqueue and stop it after the last.
    if (state.thread_index() == 0) shared.consumer = std::make_unique<Consumer<Queue>>(shared.queue);
    uint64_t* counter = &shared.counter;
    for (auto _ : state)
        shared.queue.Enqueue([counter] { ++*counter; });
    if (state.thread_index() == 0) shared.consumer.reset();
    state.SetItemsProcessed(state.iterations());
}

// Iterations count per thread, so 16 producers enqueue 1,600,000 actions in a repetition.
constexpr int kPerThread = 100'000;

// Runs with 1, 2, 4, 8 and 16 threads. The repetitions produce the median rows that RatioReporter
// reads.
BENCHMARK(BM_Enqueue<AdsCallbackQueue>)
    ->Name("AdsCallbackQueue")
    ->ThreadRange(1, 16)
    ->Iterations(kPerThread)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();
BENCHMARK(BM_Enqueue<MutexDequeQueue>)
    ->Name("MutexDequeQueue")
    ->ThreadRange(1, 16)
    ->Iterations(kPerThread)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

std::map<int64_t, double> gAdsRate, gMutexRate; // median items per second by thread count

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
        {
            // Mean, deviation and other rows are skipped, leaving one rate per queue and thread
            // count.
            if (r.aggregate_name != "median") continue;
            const auto rate = r.counters.find("items_per_second");
            if (rate == r.counters.end()) continue;
            const std::string name = r.run_name.function_name;
            if (name == "AdsCallbackQueue")
                gAdsRate[r.threads] = rate->second.value;
            else if (name == "MutexDequeQueue")
                gMutexRate[r.threads] = rate->second.value;
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Thread counts measured for only one queue are left out, as when a filter is given. With 50
    // million a second against 10 million this prints 5.00, and the next loop inverts the same
    // pair into a time ratio of 0.20.
    for (const auto& [threads, ads] : gAdsRate)
        if (auto it = gMutexRate.find(threads); it != gMutexRate.end() && it->second > 0)
            std::printf("enqueue throughput AdsCallbackQueue / mutex+deque at %lld producer threads: %.2f\n",
                        static_cast<long long>(threads), ads / it->second);
    // Time per enqueue against the baseline's: no slower alone, five times faster under contention.
    for (const auto& [threads, target] : {std::pair<int64_t, double>{1, 1.0}, {16, 0.2}})
        if (const auto a = gAdsRate.find(threads), m = gMutexRate.find(threads);
            a != gAdsRate.end() && m != gMutexRate.end() && a->second > 0)
            std::printf("enqueue time AdsCallbackQueue / mutex+deque at %lld producers ratio %.2f (target <= %.2f)\n",
                        static_cast<long long>(threads), m->second / a->second, target);
    benchmark::Shutdown();
    return 0;
}
