/*
 * Tests how a callback list behaves when listeners are added, removed and raised from several
 * threads at once, from inside a listener, and after an owner is destroyed. Flags shared between
 * threads are atomic, and threads are joined before the locals they capture go out of scope.
 */
#include "sdk/sandbox/CallbackList.h"

#include "tests/testkit/TestWorld.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using sdk::sandbox::CallbackList;
using zk::testkit::TestWorld;

namespace
{

class CallbackListTest : public TestWorld
{
};

TEST_F(CallbackListTest, MainThreadSubscriptionsDuringWorkerRaisesAreSafe)
{
    CallbackList<int> list;
    std::atomic<long> sum{0};
    std::atomic<bool> stop{false};
    std::thread raiser(
        [&]
        {
            for (int i = 0; i < 20000 && !stop; ++i)
                list.Raise(1);
        });
    for (int i = 0; i < 2000; ++i)
    {
        // The sum is not checked, since how many raises meet a live listener depends on timing.
        const auto token = list.Add([&](int v) { sum += v; });
        list.Remove(token);
    }
    stop = true;
    raiser.join();
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(CallbackListTest, RemoveWaitsForARunningCallOnAnotherThread)
{
    CallbackList<> list;
    std::atomic<bool> entered{false}, release{false}, finished{false};
    const auto token = list.Add(
        [&]
        {
            entered = true;
            while (!release)
                std::this_thread::yield();
            finished = true;
        });
    std::thread raiser([&] { list.Raise(); });
    while (!entered)
        std::this_thread::yield();
    // Remove blocks this thread until the listener ends, so another thread must release it; the 20
    // ms delay gives Remove time to begin first.
    std::thread releaser(
        [&]
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            release = true;
        });
    list.Remove(token);
    EXPECT_TRUE(finished) << "Remove returned while the listener still ran";
    raiser.join();
    releaser.join();
}

TEST_F(CallbackListTest, AListenerMayRemoveItselfAndOwnerBoundListenersDieWithTheirOwner)
{
    CallbackList<> list;
    int self = 0, owned = 0;
    sdk::sandbox::CallbackToken token = 0;
    // The token is declared first so the listener can capture it by reference and read the id
    // assigned here.
    token = list.Add(
        [&]
        {
            ++self;
            list.Remove(token);
        });
    auto& owner = Make("owner");
    list.Add(owner, [&] { ++owned; });
    list.Raise();
    engine::Destroy(owner);
    StepFrames(1);
    list.Raise();
    EXPECT_EQ(self, 1);
    EXPECT_EQ(owned, 1);
    EXPECT_EQ(list.Count(), 0u);
}

} // namespace
