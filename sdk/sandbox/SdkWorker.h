#pragma once
// One SDK callback thread, as an ad network or service keeps on a phone. The sandbox hands it one delivery at a
// time and waits for it (Run), so callbacks run on this thread in a reproducible order relative to frames.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace sdk::sandbox
{

class SdkWorker
{
public:
    explicit SdkWorker(std::string name);
    ~SdkWorker(); // finishes the job in progress, drops the rest, joins
    SdkWorker(const SdkWorker&) = delete;
    SdkWorker& operator=(const SdkWorker&) = delete;

    // Runs job on the worker thread and returns when it has finished (inline when called on the worker itself).
    // A job that throws is logged; the worker goes on.
    void Run(std::function<void()> job);
    // Queues job and returns at once (the overlapping delivery mode).
    void Post(std::function<void()> job);
    // Returns once every job queued so far has finished (at once on the worker itself).
    void WaitIdle();

    const std::string& name() const { return name_; }
    std::thread::id threadId() const { return thread_.get_id(); }
    // The name of the SDK worker running the calling thread, or empty off the SDK workers.
    static const std::string& CurrentName();

private:
    void Loop();

    const std::string name_;
    std::mutex mutex_; // guards queue_, doneSeq_ and stopping_
    std::condition_variable wake_, done_;
    std::deque<std::pair<unsigned long long, std::function<void()>>> queue_;
    unsigned long long nextSeq_ = 0, doneSeq_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

// Runs fn, logging instead of letting an exception leave the SDK.
void RunGuarded(const std::function<void()>& fn, const char* where);

} // namespace sdk::sandbox
