#pragma once
// First-in-first-out queue of actions that SDK callbacks leave for the main thread. Any number of threads may
// enqueue at once (lock-free: one atomic exchange per action, so each producer's actions keep their order); one
// thread at a time, the main thread, takes and runs them. An action may enqueue further actions while it runs.
// Taken nodes go back to the queue's spare list; a producer takes the whole list at once into a cache of its own
// thread, so a steady stream allocates nothing.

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
    class ThreadCache;

    Node* NewNode();
    // Consumer side: keeps a taken node for reuse, handing them to the spare list in batches.
    void Recycle(Node* node);
    void FlushRecycled();

    alignas(64) std::atomic<Node*> head_; // newest node; producers swap themselves in here
    alignas(64) Node* tail_;              // consumer only: the node before the oldest waiting one
    Node* recycled_ = nullptr;            // consumer only: taken nodes not yet on the spare list
    Node* recycledLast_ = nullptr;
    int recycledCount_ = 0;
    Node stub_;
    alignas(64) std::atomic<Node*> spare_{nullptr}; // taken nodes, linked by `next`; producers take all at once
};

} // namespace Tarn_Library::NET
