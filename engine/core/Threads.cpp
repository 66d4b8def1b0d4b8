/*
 * Runs queued functions on a pool of four worker threads, and keeps the identity of the main
 * thread and the queue of functions posted to it. RunTask hands its wrapped work to EnqueueWork,
 * which passes it to one shared pool whose workers take it in queue order. One mutex guards the
 * pool's queue and counters, a separate one the posted functions.
 */
#include "engine/core/Threads.h"

#include "engine/core/Log.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <vector>

namespace engine
{
namespace
{

// Starts as the thread of the first call, so SetMainThread must run before another thread asks.
std::atomic<std::thread::id>& MainId()
{
    static std::atomic<std::thread::id> id{std::this_thread::get_id()};
    return id;
}

// A small fixed pool for worker tasks.
class WorkerPool
{
public:
    // Workers leave only once the queue is empty, so work already queued still runs before the
    // joins return.
    ~WorkerPool()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_)
            t.join();
    }

    void Enqueue(std::function<void()> work)
    {
        {
            std::lock_guard lock(mutex_);
            if (threads_.empty())
                for (int i = 0; i < 4; ++i)
                    threads_.emplace_back([this] { Run(); });
            queue_.push_back(std::move(work));
        }
        wake_.notify_one();
    }

    void Drain()
    {
        std::unique_lock lock(mutex_);
        // Must not be reached from inside a worker task: its own busy_ count would keep the wait
        // from ending.
        idle_.wait(lock, [this] { return queue_.empty() && busy_ == 0; });
    }

private:
    void Run()
    {
        for (;;)
        {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                work = std::move(queue_.front());
                queue_.pop_front();
                // Counted under the same lock as the pop, so Drain cannot see an empty queue while
                // this task is unaccounted for.
                ++busy_;
            }
            // Runs unlocked so that tasks can overlap and enqueue more. An exception escaping here
            // would end the process, which is why RunTask catches inside the work.
            work();
            {
                std::lock_guard lock(mutex_);
                --busy_;
            }
            idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    int busy_ = 0;
    bool stopping_ = false;
};

WorkerPool& Pool()
{
    static WorkerPool pool;
    return pool;
}

} // namespace

bool IsMainThread()
{
    return std::this_thread::get_id() == MainId().load();
}
void SetMainThread()
{
    MainId().store(std::this_thread::get_id());
}

void AssertMainThread(const char* what)
{
#ifndef NDEBUG
    if (!IsMainThread())
    {
        Log::Errorf("{} called off the main thread", what);
        std::abort();
    }
#else
    (void)what;
#endif
}

namespace detail
{
void EnqueueWork(std::function<void()> work)
{
    Pool().Enqueue(std::move(work));
}

void ReportTaskFailure(const char* what)
{
    Log::Errorf("a worker task threw: {}", what);
}

std::mutex& PostMutex()
{
    static std::mutex m;
    return m;
}
// Hold PostMutex while touching the returned vector.
std::vector<std::function<void()>>& PostQueue()
{
    static std::vector<std::function<void()>> q;
    return q;
}
} // namespace detail

void PostToMain(std::function<void()> fn)
{
    std::lock_guard lock(detail::PostMutex());
    detail::PostQueue().push_back(std::move(fn));
}

void DrainWorkers()
{
    Pool().Drain();
}

} // namespace engine
