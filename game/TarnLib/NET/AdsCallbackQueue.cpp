#include "game/TarnLib/NET/AdsCallbackQueue.h"

#include <utility>

namespace Tarn_Library::NET
{

// Spare nodes of the calling thread, from any queue (a node is plain memory once taken); freed when the thread
// ends.
class AdsCallbackQueue::ThreadCache
{
public:
    ~ThreadCache()
    {
        while (Node* node = Pop())
            delete node;
    }
    Node* Pop()
    {
        Node* const node = first_;
        if (node) first_ = node->next.exchange(nullptr, std::memory_order_relaxed);
        return node;
    }
    // Takes a list linked by `next`.
    void Adopt(Node* list) { first_ = list; }
    static ThreadCache& Mine()
    {
        thread_local ThreadCache cache;
        return cache;
    }

private:
    Node* first_ = nullptr;
};

namespace
{
template <class Node> void DeleteList(Node* node)
{
    while (node)
        delete std::exchange(node, node->next.load(std::memory_order_relaxed));
}
} // namespace

AdsCallbackQueue::AdsCallbackQueue() : head_(&stub_), tail_(&stub_) {}

AdsCallbackQueue::~AdsCallbackQueue()
{
    Clear();
    if (tail_ != &stub_) delete tail_;
    DeleteList(recycled_);
    DeleteList(spare_.exchange(nullptr, std::memory_order_acquire));
}

AdsCallbackQueue::Node* AdsCallbackQueue::NewNode()
{
    ThreadCache& cache = ThreadCache::Mine();
    if (Node* node = cache.Pop()) return node;
    // Taking the whole list at once leaves no other producer a node to race for.
    if (Node* list = spare_.exchange(nullptr, std::memory_order_acquire))
    {
        cache.Adopt(list);
        return cache.Pop();
    }
    return new Node;
}

void AdsCallbackQueue::Recycle(Node* node)
{
    constexpr int kBatch = 64; // one exchange on the shared list per batch
    node->next.store(recycled_, std::memory_order_relaxed);
    if (!recycled_) recycledLast_ = node;
    recycled_ = node;
    if (++recycledCount_ >= kBatch) FlushRecycled();
}

void AdsCallbackQueue::FlushRecycled()
{
    if (!recycled_) return;
    Node* first = spare_.load(std::memory_order_relaxed);
    do
        recycledLast_->next.store(first, std::memory_order_relaxed);
    while (!spare_.compare_exchange_weak(first, recycled_, std::memory_order_release, std::memory_order_relaxed));
    recycled_ = recycledLast_ = nullptr;
    recycledCount_ = 0;
}

void AdsCallbackQueue::Enqueue(Action action)
{
    if (!action) return;
    Node* const node = NewNode();
    node->action = std::move(action);
    // Swapping the head orders this action after every earlier one of the same thread; linking the previous
    // node publishes it to the consumer (until then the consumer sees the queue end just before it).
    Node* const previous = head_.exchange(node, std::memory_order_acq_rel);
    previous->next.store(node, std::memory_order_release);
}

bool AdsCallbackQueue::TryDequeue(Action& out)
{
    Node* const tail = tail_;
    Node* const next = tail->next.load(std::memory_order_acquire);
    if (next == nullptr) return false;
    out = std::move(next->action);
    next->action = nullptr;
    tail_ = next; // `next` is the new placeholder in front of the queue
    if (tail != &stub_) Recycle(tail);
    return true;
}

bool AdsCallbackQueue::RunOne()
{
    Action action;
    if (!TryDequeue(action)) return false;
    action();
    return true;
}

std::size_t AdsCallbackQueue::RunAll()
{
    std::size_t ran = 0;
    while (RunOne())
        ++ran;
    return ran;
}

bool AdsCallbackQueue::IsEmpty() const
{
    return tail_->next.load(std::memory_order_acquire) == nullptr;
}

void AdsCallbackQueue::Clear()
{
    Action dropped;
    while (TryDequeue(dropped))
        dropped = nullptr;
}

} // namespace Tarn_Library::NET
