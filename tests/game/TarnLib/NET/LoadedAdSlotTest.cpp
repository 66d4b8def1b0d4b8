#include "game/TarnLib/NET/LoadedAdSlot.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace
{

using Tarn_Library::NET::LoadedAdSlot;

// An ad whose close writes to it, so a reader still holding a freed ad shows up under the sanitizers.
struct Ad
{
    explicit Ad(int n) : unit("unit-" + std::to_string(n)), serial(n) {}
    ~Ad() { serial = -1; }
    bool CanShowAd() const { return serial >= 0 && !unit.empty(); }
    std::string unit;
    int serial;
};

// The SDK thread closes and replaces the ad (load, close, reload) while the main thread asks whether it is ready.
TEST(LoadedAdSlot, AnAdClosedOnAnotherThreadDuringReadinessQueriesStaysLiveForItsReader)
{
    LoadedAdSlot<Ad> slot;
    slot.store(std::make_shared<Ad>(0));
    std::atomic<bool> reading{false};
    std::atomic<bool> done{false};
    std::thread sdk(
        [&]
        {
            while (!reading.load())
                std::this_thread::yield();
            for (int i = 1; i <= 5000; ++i)
            {
                slot.exchange(nullptr); // closed: freed here unless the main thread still holds it
                slot.store(std::make_shared<Ad>(i));
            }
            done = true;
        });
    int queries = 0;
    int notReady = 0;
    do
    {
        const auto ad = slot.load();
        ++queries;
        reading = true;
        notReady += ad == nullptr || !ad->CanShowAd();
    } while (!done.load());
    sdk.join();
    EXPECT_LE(notReady, queries);
    ASSERT_NE(slot.load(), nullptr);
    EXPECT_EQ(slot.load()->serial, 5000);
}

} // namespace
