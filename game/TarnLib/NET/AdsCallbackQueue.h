#pragma once
// First-in-first-out queue of actions that SDK callbacks leave for the main thread. Any number of threads may
// enqueue at once (lock-free: one atomic exchange per action, so each producer's actions keep their order); one
// thread at a time, the main thread, takes and runs them. An action may enqueue further actions while it runs.

#include <atomic>
#include <cstddef>
#include <functional>

namespace Tarn_Library::NET
{

class AdsCallbackQueue
{
public:
    using Action = std::function<void()>;

    AdsCallbackQueue();
    ~AdsCallbackQueue();
    AdsCallbackQueue(const AdsCallbackQueue&) = delete;
    AdsCallbackQueue& operator=(const AdsCallbackQueue&) = delete;

    // Appends an action; an empty one is ignored. Safe from any thread.
    void Enqueue(Action action);

    // ---- Consumer side: the main thread ------------------------------------------------------------------------
    // Takes the oldest action; false when none has arrived yet.
    bool TryDequeue(Action& out);
    // Takes the oldest action and runs it; false when there was none.
    bool RunOne();
    // Runs actions until none is left, also those enqueued meanwhile; returns how many ran. For tests and shutdown:
    // the game's frame drains one action per frame.
    std::size_t RunAll();
    // No action has arrived that was not taken yet.
    bool IsEmpty() const;
    // Drops every waiting action without running it.
    void Clear();

private:
    struct Node
    {
        std::atomic<Node*> next{nullptr};
        Action action;
    };

    alignas(64) std::atomic<Node*> head_; // newest node; producers swap themselves in here
    alignas(64) Node* tail_;              // consumer only: the node before the oldest waiting one
    Node stub_;
};

} // namespace Tarn_Library::NET
