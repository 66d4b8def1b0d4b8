#pragma once
// First-in-first-out queue of actions that SDK callbacks leave for the main thread. Any number of threads may
// enqueue at once; one thread at a time, the main thread, takes and runs them. An action may enqueue further
// actions while it runs.
//
// Actions wait in blocks of slots linked from oldest to newest. A producer claims its slot with one atomic add on a
// word that holds both the newest block and its next free index, so it touches no block before it owns a slot in
// it. Claims fall in one order: each producer's actions keep theirs, and an action enqueued after another one's
// Enqueue returned runs after it. The producer that finds the newest block full links the next one from the spare
// blocks; producers arriving meanwhile wait for the link and claim again. The producer of a block's middle slot
// makes sure a spare is ready, so the link allocates nothing while others wait. There is no fixed capacity: a
// backlog grows block by block and no action is dropped. Emptied blocks stay as spares until the queue goes (it
// keeps what its largest backlog needed), so a steady stream allocates nothing.

#include <atomic>
#include <cstddef>
#include <cstdint>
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

    static constexpr std::uint32_t kSlotsPerBlock = 512;

private:
    struct Slot
    {
        Action action;
        std::atomic<bool> ready{false};
    };
    struct Block
    {
        Slot slots[kSlotsPerBlock];
        alignas(64) std::atomic<Block*> next{nullptr};
    };

    // The claim word: the block's address in the low bits, the next index to claim in the top 16.
    static constexpr int kIndexShift = 48;
    static constexpr std::uint64_t kOneIndex = std::uint64_t{1} << kIndexShift;
    static std::uint64_t ClaimWord(Block* block, std::uint64_t index);
    static Block* BlockOf(std::uint64_t word);

    // Producer that took the index one past the end of `full`: links the next block with `action` in its first slot.
    void LinkNextBlock(Block* full, Action&& action) noexcept;
    // Spare blocks, linked by `next`. Any thread pushes; only the producer linking the next block pops, one at a
    // time, so a popped block cannot come back meanwhile.
    void PushSpare(Block* block);
    Block* PopSpare();
    void PrepareSpare();
    // Producer that took an index further past the end: waits until the claim word moves on from `word`'s block.
    void AwaitNextBlock(std::uint64_t word) const;
    // Consumer: an emptied block joins the spares.
    void Retire(Block* block);

    alignas(64) std::atomic<std::uint64_t> tail_; // claim word of the newest block
    alignas(64) Block* head_;                     // consumer only: block of the oldest waiting action
    std::uint32_t headIndex_ = 0;                 // consumer only: its slot
    alignas(64) std::atomic<Block*> spares_{nullptr};
};

} // namespace Tarn_Library::NET
