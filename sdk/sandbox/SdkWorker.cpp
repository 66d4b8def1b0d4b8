/*
 * Runs jobs one at a time, in the order queued, on a single named thread. Post queues a job and
 * returns, Run waits until its job is done, and WaitIdle waits for what was queued before it. Each
 * job takes a rising number under the mutex, and the loop publishes the last finished number,
 * which is what waiters compare with.
 */
#include "sdk/sandbox/SdkWorker.h"

#include "engine/core/Log.h"

#include <exception>

namespace sdk::sandbox
{

namespace
{
// Set once by each worker's loop, so it stays empty on threads that are not workers.
thread_local std::string tWorkerName;
}

// An exception leaving a thread's function would end the process, so it stops here and is logged.
void RunGuarded(const std::function<void()>& fn, const char* where)
{
    try
    {
        fn();
    }
    catch (const std::exception& e)
    {
        engine::Log::Errorf("[SDK] a callback on {} threw: {}", where, e.what());
    }
    catch (...)
    {
        engine::Log::Errorf("[SDK] a callback on {} threw", where);
    }
}

SdkWorker::SdkWorker(std::string name) : name_(std::move(name)), thread_([this] { Loop(); }) {}

SdkWorker::~SdkWorker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // Jobs not yet started are dropped; one already running finishes before the join returns.
        queue_.clear();
    }
    wake_.notify_all();
    done_.notify_all();
    thread_.join();
}

const std::string& SdkWorker::CurrentName()
{
    return tWorkerName;
}

void SdkWorker::Run(std::function<void()> job)
{
    // A job that calls Run on its own worker would wait for itself forever, so it runs in place,
    // ahead of anything queued.
    if (std::this_thread::get_id() == thread_.get_id())
    {
        RunGuarded(job, name_.c_str());
        return;
    }
    std::unique_lock lock(mutex_);
    if (stopping_) return;
    const unsigned long long seq = ++nextSeq_;
    queue_.emplace_back(seq, std::move(job));
    wake_.notify_one();
    done_.wait(lock, [&] { return doneSeq_ >= seq || stopping_; });
}

void SdkWorker::Post(std::function<void()> job)
{
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    queue_.emplace_back(++nextSeq_, std::move(job));
    wake_.notify_one();
}

void SdkWorker::WaitIdle()
{
    if (std::this_thread::get_id() == thread_.get_id()) return;
    std::unique_lock lock(mutex_);
    // Jobs posted after this point are not waited for.
    const unsigned long long seq = nextSeq_;
    done_.wait(lock, [&] { return doneSeq_ >= seq || stopping_; });
}

void SdkWorker::Loop()
{
    tWorkerName = name_;
    std::unique_lock lock(mutex_);
    for (;;)
    {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        auto [seq, job] = std::move(queue_.front());
        queue_.pop_front();
        // Unlocked while the job runs, so the job and other threads can queue more work.
        lock.unlock();
        RunGuarded(job, name_.c_str());
        // Destroys the job's captures before it is reported done, and outside the lock.
        job = nullptr;
        lock.lock();
        doneSeq_ = seq;
        done_.notify_all();
    }
}

} // namespace sdk::sandbox
