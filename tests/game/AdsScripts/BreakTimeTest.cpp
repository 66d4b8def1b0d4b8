/*
 * Tests the counter that decides when an ad break is due. Each test sets the stored "FirstTut"
 * value, steps simulated time and reads two pieces of shared state: the elapsed seconds in
 * breakAds on the ads object and the isReady flag on the break timer. Together they cover when
 * counting starts, the limit, pausing, and the two ways the count returns to zero, a break ad and
 * another interstitial request.
 */
#include "game/AdsScripts/BreakTime.h"

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"

#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

class BreakTimeCounter : public game_ads_test::GameAdsWorld
{
protected:
    // The ad library is built before the game objects, and one frame passes before a test changes
    // any state.
    BreakTimeCounter()
    {
        BuildLibrary();
        BuildGame();
        StepFrames(1);
    }
    // The time scale is global to the engine, so a case that left it at 0 would otherwise leak
    // into later tests.
    ~BreakTimeCounter() override { engine::Time::SetTimeScale(1); }

    // Steps frames until the break is due; the number of frames, or -1 after `maxFrames`.
    int FramesUntilDue(int maxFrames)
    {
        for (int frame = 1; frame <= maxFrames; ++frame)
        {
            // Read before the step, because the step that makes the break due also moves the count
            // past the limit.
            const float before = ads->breakAds;
            StepFrames(1);
            if (!breakTime->isReady) continue;
            lastBefore = before;
            return frame;
        }
        return -1;
    }
    // Holds the count one frame before the break fell due. It is written only when FramesUntilDue
    // finds a break, so it means nothing after a result of -1.
    float lastBefore = 0;
};

TEST_F(BreakTimeCounter, StandsStillUntilTheFirstTutorialIsDone)
{
    // Only the value 1 lets the count run. Both 0 and 2 hold it at zero for 90 seconds, well past
    // the 61 after which a later test finds the break due.
    for (const int firstTut : {0, 2})
    {
        SCOPED_TRACE(firstTut);
        engine::PlayerPrefs::SetInt("FirstTut", firstTut);
        StepSeconds(90);
        EXPECT_EQ(ads->breakAds, 0);
        EXPECT_FALSE(breakTime->isReady);
    }
}

TEST_F(BreakTimeCounter, DueOnTheFirstFrameAboveBreakTimeWhateverTheTimeScale)
{
    // Scale 0 still has to reach 60 seconds, which is possible only if the counter uses unscaled
    // time.
    const struct
    {
        float timeScale;
        int breakTime;
    } cases[] = {{1, 60}, {0.02f, 60}, {0, 60}, {1, 3}, {1, -5}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << ", break_time " << c.breakTime);
        engine::PlayerPrefs::SetInt("FirstTut", 1);
        engine::Time::SetTimeScale(c.timeScale);
        remote->break_time = c.breakTime;
        // The cases share one world, so count and flag are put back by hand.
        ads->breakAds = 0;
        breakTime->isReady = false;

        // 4200 frames are 70 seconds at 60 frames a second, enough for the longest case.
        const int frames = FramesUntilDue(60 * 70);
        ASSERT_GT(frames, 0);
        EXPECT_GT(ads->breakAds, static_cast<float>(c.breakTime));
        if (c.breakTime < 0)
        {
            EXPECT_EQ(frames, 1); // no range check: due as soon as counting starts
            continue;
        }
        // At or below the limit one frame earlier and above it now: together these pin the first
        // frame past the limit.
        EXPECT_LE(lastBefore, static_cast<float>(c.breakTime));
        EXPECT_NEAR(frames * kFrame, c.breakTime, 2 * kFrame);
    }
}

TEST_F(BreakTimeCounter, PauseHoldsTheCounterUntilResume)
{
    engine::PlayerPrefs::SetInt("FirstTut", 1);
    StepSeconds(10);
    const float counted = ads->breakAds;
    EXPECT_NEAR(counted, 10, 2 * kFrame);
    breakTime->Pause();
    // Seventy seconds would be enough to make the break due if the pause leaked. After Resume the
    // count goes on from about 10 to about 20 rather than starting over.
    StepSeconds(70);
    EXPECT_EQ(ads->breakAds, counted);
    EXPECT_FALSE(breakTime->isReady);
    breakTime->Resume();
    StepSeconds(10);
    EXPECT_NEAR(ads->breakAds, counted + 10, 2 * kFrame);
}

TEST_F(BreakTimeCounter, BreakAdsShowAndCloseInOneFrameBypassingThePlacementRules)
{
    engine::PlayerPrefs::SetInt("FirstTut", 1);
    StepSeconds(61); // "tarn_break_ads" has no placement entry and the last request was never
    ASSERT_TRUE(breakTime->isReady);
    // Dropping what the first 61 seconds recorded lets the checks below compare whole lists.
    sandbox().trace().Clear();
    const int frame = engine::Time::frameCount();

    breakTime->ShowBreakAds();

    // An unchanged frame number shows that the show and the close both ran inside the call,
    // without waiting for a step.
    EXPECT_EQ(engine::Time::frameCount(), frame);
    EXPECT_EQ(Analytics(),
              (Strings{"break_time_show|break_time_id:text=", "tarn_inter_show_ready|location:text=tarn_break_ads",
                       "inter_tarn_break_ads", "break_time_close|break_time_id:text="}));
    EXPECT_EQ(Echoes(), (Strings{"break_time_show Break Time Id: ", "tarn_inter_show_ready|tarn_break_ads",
                                 "inter_tarn_break_ads", "break_time_close Break Time Id: "}));
    EXPECT_EQ(maxCore->Count("ShowFA"), 1);
    EXPECT_EQ(ads->breakAds, 0);
    StepFrames(1);
    EXPECT_FALSE(breakTime->isReady);
}

TEST_F(BreakTimeCounter, AnotherInterstitialRequestRestartsTheCount)
{
    engine::PlayerPrefs::SetInt("FirstTut", 1);
    StepSeconds(50);
    ads->ShowAdUnit("menu");
    // The two stretches add up to 100 seconds, yet the count reads 50, because the "menu" request
    // set it back to zero.
    StepSeconds(50);
    EXPECT_FALSE(breakTime->isReady);
    EXPECT_NEAR(ads->breakAds, 50, 2 * kFrame);
}

} // namespace
