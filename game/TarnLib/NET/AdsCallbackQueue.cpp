/*
 * Carries actions from any number of producer threads to one consumer. Enqueue claims a slot,
 * stores the action and then raises the slot's ready flag; TryDequeue walks the slots in claim
 * order and stops at the first flag still down. Blocks circulate: the consumer retires an emptied
 * one to the spare stack, from which LinkNextBlock takes the next tail block. The consumer calls
 * share head_ and headIndex_ without a lock, so they must not overlap.
 */
#include "game/TarnLib/NET/AdsCallbackQueue.h"

#include <cstdlib>
#include <thread>
#include <utility>

namespace Tarn_Library::NET
{

namespace
{
static_assert(sizeof(void*) == 8, "the claim word packs an address and an index into 64 bits");
}

std::uint64_t AdsCallbackQueue::ClaimWord(Block* block, std::uint64_t index)
{
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    if (address >> kIndexShift != 0) std::abort(); // user-space addresses leave the top 16 bits clear
    // The shift binds tighter than the or, so ClaimWord(block, 1) is the address plus kOneIndex,
    // and each later add of kOneIndex raises only the index.
    return address | index << kIndexShift;
}

AdsCallbackQueue::Block* AdsCallbackQueue::BlockOf(std::uint64_t word)
{
    return reinterpret_cast<Block*>(static_cast<std::uintptr_t>(word & (kOneIndex - 1)));
}

AdsCallbackQueue::AdsCallbackQueue() : head_(new Block)
{
    tail_.store(ClaimWord(head_, 0), std::memory_order_relaxed);
}

AdsCallbackQueue::~AdsCallbackQueue()
{
    Clear();
    // Clear may have moved blocks to the spares, so both lists are freed. The exchange reads the
    // link before delete destroys the block holding it.
    for (Block* block = head_; block != nullptr;)
        delete std::exchange(block, block->next.load(std::memory_order_relaxed));
    while (Block* block = PopSpare())
        delete block;
}

void AdsCallbackQueue::Enqueue(Action action)
{
    if (!action) return;
    for (;;)
    {
        // Acquire: the block's slots were emptied by the consumer and handed over through the spare and the link.
        const std::uint64_t word = tail_.fetch_add(kOneIndex, std::memory_order_acquire);
        const std::uint64_t index = word >> kIndexShift;
        // With 512 slots, index 511 fills the last slot, 512 makes this producer the linker, and
        // 513 or more must wait and claim again.
        if (index < kSlotsPerBlock)
        {
            Slot& slot = BlockOf(word)->slots[index];
            slot.action = std::move(action);
            // Release pairs with the consumer's acquire load, so a raised flag guarantees that the
            // whole action is visible.
            slot.ready.store(true, std::memory_order_release);
            if (index == kSlotsPerBlock / 2) PrepareSpare();
            return;
        }
        if (index == kSlotsPerBlock)
        {
            LinkNextBlock(BlockOf(word), std::move(action));
            return;
        }
        AwaitNextBlock(word);
    }
}

void AdsCallbackQueue::LinkNextBlock(Block* full, Action&& action) noexcept
{
    Block* next = PopSpare();
    if (next == nullptr) next = new Block;
    next->slots[0].action = std::move(action);
    next->slots[0].ready.store(true, std::memory_order_relaxed);
    full->next.store(next, std::memory_order_release); // the consumer moves on once `full` is empty
    // Starts at 1 because slot 0 is already filled. The store also discards the indices that
    // waiting producers added to the old word.
    tail_.store(ClaimWord(next, 1), std::memory_order_release);
}

void AdsCallbackQueue::AwaitNextBlock(std::uint64_t word) const
{
    for (;;)
    {
        const std::uint64_t now = tail_.load(std::memory_order_relaxed);
        // The same address with a free index is that block linked again later: claim in it.
        if (BlockOf(now) != BlockOf(word) || now >> kIndexShift < kSlotsPerBlock) return;
        std::this_thread::yield();
    }
}

void AdsCallbackQueue::PushSpare(Block* block)
{
    Block* top = spares_.load(std::memory_order_relaxed);
    // A failed exchange reloads top, so the link has to be written again before each attempt.
    do
        block->next.store(top, std::memory_order_relaxed);
    while (!spares_.compare_exchange_weak(top, block, std::memory_order_release, std::memory_order_relaxed));
}

AdsCallbackQueue::Block* AdsCallbackQueue::PopSpare()
{
    Block* top = spares_.load(std::memory_order_acquire);
    while (top != nullptr && !spares_.compare_exchange_weak(top, top->next.load(std::memory_order_relaxed),
                                                            std::memory_order_acquire, std::memory_order_acquire))
    {
    }
    if (top == nullptr) return nullptr;
    // The link must be null before reuse, or TryDequeue would take the old spare link for a
    // following block.
    top->next.store(nullptr, std::memory_order_relaxed);
    return top;
}

void AdsCallbackQueue::PrepareSpare()
{
    if (spares_.load(std::memory_order_relaxed) == nullptr) PushSpare(new Block);
}

void AdsCallbackQueue::Retire(Block* block)
{
    // Every slot was taken and the link read: no producer touches the block any more (one still waiting on the
    // claim word only compares its address).
    PushSpare(block);
}

bool AdsCallbackQueue::TryDequeue(Action& out)
{
    if (headIndex_ == kSlotsPerBlock)
    {
        Block* const next = head_->next.load(std::memory_order_acquire);
        if (next == nullptr) return false;
        Retire(std::exchange(head_, next));
        headIndex_ = 0;
    }
    Slot& slot = head_->slots[headIndex_];
    // A slot claimed but not yet filled holds back later ones that are ready, which keeps the
    // claim order.
    if (!slot.ready.load(std::memory_order_acquire)) return false;
    out = std::move(slot.action);
    // A moved-from std::function has an unspecified value; clearing it releases any captures
    // before the slot is reused.
    slot.action = nullptr;
    slot.ready.store(false, std::memory_order_relaxed);
    ++headIndex_;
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
    // A linked block holds an action in its first slot already.
    if (headIndex_ == kSlotsPerBlock) return head_->next.load(std::memory_order_acquire) == nullptr;
    return !head_->slots[headIndex_].ready.load(std::memory_order_acquire);
}

void AdsCallbackQueue::Clear()
{
    Action dropped;
    while (TryDequeue(dropped))
        dropped = nullptr;
}

} // namespace Tarn_Library::NET
