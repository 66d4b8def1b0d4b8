#include "game/TarnLib/NET/AdsCallbackQueue.h"

#include <utility>

namespace Tarn_Library::NET
{

AdsCallbackQueue::AdsCallbackQueue() : head_(&stub_), tail_(&stub_) {}

AdsCallbackQueue::~AdsCallbackQueue()
{
    Clear();
    if (tail_ != &stub_) delete tail_;
}

void AdsCallbackQueue::Enqueue(Action action)
{
    if (!action) return;
    Node* const node = new Node;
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
    if (tail != &stub_) delete tail;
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
