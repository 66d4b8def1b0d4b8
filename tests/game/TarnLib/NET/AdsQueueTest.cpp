/*
 * Checks how ad results reach the main thread: the facade's frame update runs a rewarded
 * continuation, then an interstitial callback, then one action from the shared queue. Most facade
 * tests raise the flags or enqueue actions as an adapter would, step frames and compare the
 * recorded order. One test drains the queue directly while many threads fill it. The last two use
 * a queue of their own, without a facade, to check clearing, counting and order across its storage
 * blocks.
 */
#include "engine/core/Threads.h"
#include "game/TarnLib/NET/AdsCallbackQueue.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <atomic>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Tarn_Library::NET::AdsCallbackQueue;
using Tarn_Library::NET::AdsManager;
using Strings = std::vector<std::string>;

constexpr const char* Formats = R"({"interstitial": {"isEnable": true}, "rewarded": {"isEnable": true}})";

// Starts the facade with both full-screen formats ready, so that a show is accepted and leaves its
// continuation pending.
class AdsQueue : public ads_test::AdsWorld
{
protected:
    AdsManager& Facade()
    {
        WriteSettings(AwakeSettings("{}", Formats));
        AdsManager& facade = BuildFacade();
        maxCore->faReady = true;
        maxCore->rwReady = true;
        return facade;
    }
    // Order in which the noted callbacks ran, shared by the callbacks made with Note.
    Strings ran;
    // Copies the text but captures the fixture by pointer, so the callback may not run after the
    // fixture is gone.
    std::function<void()> Note(std::string what)
    {
        return [this, what] { ran.push_back(what); };
    }
};

// Both flags are handled within one frame, but the queue gives up a single action per frame, which
// spreads a burst of callbacks over several frames.
TEST_F(AdsQueue, EachFrameRunsRewardThenInterstitialDoneThenOneQueuedAction)
{
    AdsManager& facade = Facade();
    ASSERT_TRUE(AdsManager::ShowRewardVideo("Revice", Note("reward")));
    // The formats here list no placements, so the tests use the break ad name, which needs no
    // entry.
    AdsManager::ShowInterstitial("tarn_break_ads", Note("fa done"));
    AdsManager::AdsEnqueueCallback(Note("queued 1"));
    AdsManager::AdsEnqueueCallback(Note("queued 2"));
    // An empty action takes no slot. Otherwise a frame would be spent on it and the queue would
    // not be empty at the end.
    AdsManager::AdsEnqueueCallback({}); // ignored
    // Raised before the reward flag although it runs after it: the order comes from the frame
    // update, not from who reported first.
    facade.isFAHidden = true;
    facade.isGetReward = true;

    StepFrames(1);
    EXPECT_EQ(ran, (Strings{"reward", "fa done", "queued 1"}));
    StepFrames(1);
    EXPECT_EQ(ran, (Strings{"reward", "fa done", "queued 1", "queued 2"}));
    StepFrames(1);
    EXPECT_EQ(ran.size(), 4u);
    EXPECT_TRUE(AdsManager::AdsThreadCallback.IsEmpty());
}

// A scene load can bring a second facade into the same frame. If it drained the static queue as
// well, two actions would run in the first frame and the limit of one would be broken.
TEST_F(AdsQueue, ADuplicateFacadeFromASceneLoadRunsNoQueuedAction)
{
    AdsManager& facade = Facade();
    AdsManager::AdsEnqueueCallback(Note("queued 1"));
    AdsManager::AdsEnqueueCallback(Note("queued 2"));
    ASSERT_TRUE(BuildFromJson(R"({"objects": [{"name": "Ads again", "components": [{"type": "AdsManager"}]}]})"));
    StepFrames(1);
    EXPECT_EQ(ran, Strings{"queued 1"});
    EXPECT_EQ(AdsManager::Ins(), &facade);
    StepFrames(1);
    EXPECT_EQ(ran, (Strings{"queued 1", "queued 2"}));
}

// The slot has to be emptied before its callback runs. Clearing it afterwards would erase the
// continuation that the running callback has just stored.
TEST_F(AdsQueue, AContinuationThatStartsAnotherShowKeepsTheNewOne)
{
    AdsManager& facade = Facade();
    ASSERT_TRUE(AdsManager::ShowRewardVideo("try_hero",
                                            [&]
                                            {
                                                ran.push_back("reward 1");
                                                AdsManager::ShowRewardVideo("Revice", Note("reward 2"));
                                            }));
    AdsManager::ShowInterstitial("tarn_break_ads",
                                 [&]
                                 {
                                     ran.push_back("done 1");
                                     AdsManager::ShowInterstitial("tarn_break_ads", Note("done 2"));
                                 });
    facade.isGetReward = true;
    facade.isFAHidden = true;
    StepFrames(1);
    EXPECT_EQ(ran, (Strings{"reward 1", "done 1"}));
    // Both new continuations are still waiting: the flags were used up by the first pair, so they
    // need a fresh report each.
    EXPECT_TRUE(facade.rwAction);
    EXPECT_TRUE(facade.faAction);

    facade.isGetReward = true;
    facade.isFAHidden = true;
    StepFrames(1);
    EXPECT_EQ(ran, (Strings{"reward 1", "done 1", "reward 2", "done 2"}));
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 2);
    EXPECT_EQ(maxCore->Count("ShowFA"), 2);
}

// An action queued from inside another goes to the back. "second" was queued before "outer" ran,
// so it comes ahead of "inner", and each takes a frame.
TEST_F(AdsQueue, ADrainedActionMayQueueMoreAndEachWaitsForItsOwnFrame)
{
    Facade();
    AdsManager::AdsEnqueueCallback(
        [&]
        {
            ran.push_back("outer");
            AdsManager::AdsEnqueueCallback(Note("inner"));
        });
    AdsManager::AdsEnqueueCallback(Note("second"));
    StepFrames(1);
    EXPECT_EQ(ran, Strings{"outer"});
    StepFrames(1);
    EXPECT_EQ(ran, (Strings{"outer", "second"}));
    StepFrames(1);
    EXPECT_EQ(ran, (Strings{"outer", "second", "inner"}));
}

TEST_F(AdsQueue, FlagsAndCallbacksFromAnSdkThreadRunOnTheMainThread)
{
    AdsManager& facade = Facade();
    // A plain bool is enough because the reward continuation writes it on the main thread.
    bool rewardOnMain = false;
    std::atomic<bool> callbackOnMain{false};
    ASSERT_TRUE(AdsManager::ShowRewardVideo("Revice", [&] { rewardOnMain = engine::IsMainThread(); }));
    std::thread sdk(
        [&]
        {
            facade.LastTimeAd = 12.5f;
            facade.isGetReward = true;
            AdsManager::AdsEnqueueCallback([&] { callbackOnMain = engine::IsMainThread(); });
        });
    // Joined before the frame is stepped, so the writes made by the thread are complete and one
    // frame is enough to see both callbacks.
    sdk.join();
    StepFrames(1);
    EXPECT_TRUE(rewardOnMain);
    EXPECT_TRUE(callbackOnMain);
    EXPECT_FLOAT_EQ(facade.LastTimeAd, 12.5f);
}

// With 16 producers of 100,000 actions each, 1,600,000 callbacks pass through while the main
// thread drains. Order is promised per producer; nothing is checked about how the producers
// interleave.
TEST_F(AdsQueue, ManyProducersEachCallbackRunsOnceInProducerOrderOnTheMainThread)
{
    constexpr int kProducers = 16;
#if defined(__SANITIZE_THREAD__)
    constexpr int kPerProducer = 10'000; // the thread sanitizer slows every atomic and allocation down
#else
    constexpr int kPerProducer = 100'000;
#endif
    Facade();
    // Needs no lock: the producers just enqueue, and the lists are touched when the callbacks run.
    // The same holds for offMain.
    std::vector<std::vector<int>> seen(kProducers); // main thread only
    for (auto& s : seen)
        s.reserve(kPerProducer);
    int offMain = 0;
    // Start gate: each producer spins until all 16 are running, so that their enqueues overlap
    // instead of following one another.
    std::atomic<int> started{0};

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back(
            [&, p]
            {
                started.fetch_add(1);
                while (started.load() < kProducers)
                    std::this_thread::yield();
                for (int i = 0; i < kPerProducer; ++i)
                    AdsManager::AdsEnqueueCallback(
                        [&seen, &offMain, p, i]
                        {
                            offMain += engine::IsMainThread() ? 0 : 1;
                            seen[static_cast<size_t>(p)].push_back(i);
                        });
            });

    size_t total = 0;
    const size_t expected = static_cast<size_t>(kProducers) * kPerProducer;
    while (total < expected)
    {
        // Zero means the producers are behind at the moment, not that they have finished, so the
        // loop goes by the total and yields.
        const size_t ran = AdsManager::AdsThreadCallback.RunAll(); // drain-all instead of one per frame
        total += ran;
        if (ran == 0) std::this_thread::yield();
    }
    for (auto& t : producers)
        t.join();
    // Lets the facade's own drain run as well, so a leftover or doubled action would lengthen a
    // list checked below.
    StepFrames(2);

    EXPECT_EQ(total, expected);
    EXPECT_EQ(offMain, 0);
    for (int p = 0; p < kProducers; ++p)
    {
        const auto& got = seen[static_cast<size_t>(p)];
        ASSERT_EQ(got.size(), static_cast<size_t>(kPerProducer)) << "producer " << p;
        // Value i at index i rules out lost, repeated and swapped actions in one test.
        for (int i = 0; i < kPerProducer; ++i)
            ASSERT_EQ(got[static_cast<size_t>(i)], i) << "producer " << p;
    }
    EXPECT_TRUE(AdsManager::AdsThreadCallback.IsEmpty());
}

TEST(AdsCallbackQueueTest, ClearDropsWaitingActionsAndRunAllRunsWhatRunningActionsAdd)
{
    AdsCallbackQueue queue;
    int dropped = 0;
    queue.Enqueue([&] { ++dropped; });
    queue.Enqueue([&] { ++dropped; });
    // Clear discards the actions without calling them; dropped must still be 0 at the end.
    queue.Clear();
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.RunOne());

    std::vector<int> order;
    queue.Enqueue(
        [&]
        {
            order.push_back(1);
            queue.Enqueue([&] { order.push_back(3); });
        });
    queue.Enqueue([&] { order.push_back(2); });
    // The count includes the action added while draining. It was appended behind the second one,
    // so it runs last and the order is 1, 2, 3.
    EXPECT_EQ(queue.RunAll(), 3u);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(dropped, 0);

    queue.Enqueue([] {}); // left for the destructor to free
}

TEST(AdsCallbackQueueTest, OrderHoldsAcrossBlockEndsAndReusedBlocks)
{
    AdsCallbackQueue queue;
    // Taken from the queue itself, so the edge cases stay at the block ends if the size changes.
    constexpr int kBlock = static_cast<int>(AdsCallbackQueue::kSlotsPerBlock);
    std::vector<int> order;
    int enqueued = 0;
    // Numbers the actions across all calls. The capture takes the number when the action is
    // queued, so running in order must give 0, 1, 2 and so on.
    const auto enqueue = [&](int count)
    {
        for (int i = 0; i < count; ++i)
            queue.Enqueue([&order, value = enqueued++] { order.push_back(value); });
    };
    // Exactly one block, emptied: the consumer waits at its end with nothing linked after it.
    enqueue(kBlock);
    EXPECT_EQ(queue.RunAll(), static_cast<size_t>(kBlock));
    EXPECT_TRUE(queue.IsEmpty());
    EXPECT_FALSE(queue.RunOne());
    // Each round spills into a further block and takes only part, so emptied blocks come back into use.
    for (int round = 0; round < 6; ++round)
    {
        // Each round adds kBlock + 7 and takes kBlock / 2, so the backlog grows and the read and
        // write positions cross block ends at shifting offsets. With an even kBlock, kBlock / 2 +
        // 7 actions stay behind per round, or 3 * kBlock + 42 after six.
        enqueue(kBlock + 7);
        for (int i = 0; i < kBlock / 2; ++i)
            ASSERT_TRUE(queue.RunOne()) << "round " << round;
        EXPECT_FALSE(queue.IsEmpty());
    }
    queue.RunAll();
    EXPECT_TRUE(queue.IsEmpty());
    std::vector<int> expected(static_cast<size_t>(enqueued));
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(order, expected);
}

} // namespace
