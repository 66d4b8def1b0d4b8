/*
 * Checks the AdMob adapter against the sandbox SDK at two levels: some tests create AdmobMediation
 * alone, others start the core through the facade and show ads by way of AdsManager. A test
 * usually patches the sandbox units before the load it wants to shape, steps until the ad is
 * ready, shows it, and then compares the SDK trace, the analytics events and the hub counts. Retry
 * delays and the app-open pause are hosted by the facade, so the tests that rely on them build it
 * first. Hub events outlive a test, so handlers that capture locals are removed before those
 * locals go away.
 */
#include "game/TarnLib/NET/AdmobMediation.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"
#include "game/TarnLib/NET/AdmobCoreMediation.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <optional>
#include <string>
#include <vector>

namespace
{

using mediation_test::MediationWorld;
using Tarn_Library::NET::AdmobCoreMediation;
using Tarn_Library::NET::AdmobMediation;
using Tarn_Library::NET::AdsManager;
namespace Unit = mediation_test::Unit;
using Event = Tarn_Library::Common::Tarn_Event;

class AdmobMediationTest : public MediationWorld
{
protected:
    // Only the rewarded id can be chosen, which lets a test pass an empty one while the other
    // formats keep their usual units.
    std::shared_ptr<AdmobMediation> MakeAdmob(std::string idRW = Unit::AdmobRW)
    {
        return AdmobMediation::Create(Unit::AdmobFA, std::move(idRW), Unit::AdmobBN, Unit::AdmobAO, Unit::AdmobMrec);
    }

    // The AdMob core of the facade, started with every format of RulesText.
    AdmobCoreMediation& StartAdmobCore()
    {
        return StartCore<AdmobCoreMediation>(mediation_test::NetworkText(1), mediation_test::RulesText());
    }
};

// One row describes a full-screen format to the shared tests: member pointers drive the adapter,
// and the strings are the names to look for in the records. sdkLoad is the call in the SDK trace,
// adFormat the analytics value, unit the sandbox key to patch, and hub the prefix of the hub
// counters.
struct FullScreenCase
{
    const char* name;
    void (AdmobMediation::*initialize)();
    bool (AdmobMediation::*ready)() const;
    void (AdmobMediation::*show)();
    const char* sdkLoad;
    const char* adFormat;
    const char* unit;
    const char* hub;
};

const FullScreenCase FullScreenCases[] = {
    {"interstitial", &AdmobMediation::InitializeInterstitial, &AdmobMediation::IsInterstitialReady,
     &AdmobMediation::ShowInterstitial, "InterstitialAd.Load", "INTER", Unit::AdmobFA, "Admob.Interstitial"},
    {"rewarded", &AdmobMediation::InitializeRewarded, &AdmobMediation::IsRWReady, &AdmobMediation::ShowRewarded,
     "RewardedAd.Load", "REWARDED", Unit::AdmobRW, "Admob.Rewarded"},
    {"app-open", &AdmobMediation::InitializeAppOpen, &AdmobMediation::IsAppOpenReady, &AdmobMediation::ShowAppOpen,
     "AppOpenAd.Load", "APPOPEN", Unit::AdmobAO, "Admob.AppOpen"},
};

// ---- Loading -----------------------------------------------------------------------------------------------------

// Each full-screen format loading once: FullScreenLoadMediationTest.

TEST_F(AdmobMediationTest, AnEmptyUnitIdNeverInitialisesItsFormat)
{
    BuildFacade();
    const auto admob = MakeAdmob("");
    admob->InitializeRewarded();
    // Long enough for a load or a first retry to show up, had one been started.
    StepSeconds(3);
    EXPECT_FALSE(admob->IsRWReady());
    EXPECT_TRUE(Trace().Sdk("admob").Calls().Name("RewardedAd.Load").Empty());
    // Skipping the format is silent: an empty id is not logged as an error.
    EXPECT_TRUE(log().Lines().empty());
}

TEST_F(AdmobMediationTest, FailedLoadsBackOffUpToSixtyFourSecondsAndTheCounterNeverResets)
{
    for (const FullScreenCase& c : FullScreenCases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        // The hub counts are compared with the failures in the trace at the end of each pass, so
        // both must start from zero for each format.
        hub.Clear();
        // A fill of 0 makes each load of this unit fail, which sets off the back-off.
        PatchSandbox({{"admob", {{"units", {{c.unit, {{"fill", 0}}}}}}}});
        BuildFacade();
        const auto admob = MakeAdmob();
        ((*admob).*c.initialize)();
        // Queries the trace anew on each call, because the number of failures grows while the test
        // steps.
        const auto failed = [&] { return Trace().Sdk("admob").Callbacks().Name(c.sdkLoad).Where("loaded", false); };
        // Seven failures have six waits between them: 2 + 4 + 8 + 16 + 32 + 64 = 126 seconds,
        // within the limit of 200.
        ASSERT_TRUE(StepUntil([&] { return failed().Count() == 7; }, 200));

        // The next load fills; the one after it (started by the close of the shown ad) fails again.
        PatchSandbox({{"admob", {{"units", {{c.unit, {{"fill", 1}}}}}}}});
        // The retry after the seventh failure is 64 seconds away, so the limit has to be above
        // that.
        ASSERT_TRUE(StepUntil([&] { return ((*admob).*c.ready)(); }, 70));
        // The fill is taken away before the show, because the close starts the next load at once
        // and that load has to be the eighth failure.
        PatchSandbox({{"admob", {{"units", {{c.unit, {{"fill", 0}}}}}}}});
        ((*admob).*c.show)();
        ASSERT_TRUE(StepUntil([&] { return failed().Count() == 8; }, 10));
        // Lets the 64 seconds after the eighth failure pass, so that its retry exists and the gap
        // can be measured.
        StepSeconds(70);

        const std::vector<double> gaps = RetryGaps("admob", c.sdkLoad, failed());
        // The wait after failure n is 2 to the power of n, capped at 64: failure 3 gives 8, and
        // failure 7 would give 128 but gives 64. The eighth entry is the point of the test: a load
        // and a show have succeeded in between, and the wait is still 64 and not 2.
        const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64, 64};
        // Fatal, because the loop below indexes gaps up to the length of expected. More gaps are
        // allowed, as a further retry may fit into the stepped time.
        ASSERT_GE(gaps.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
        {
            EXPECT_GE(gaps[i], expected[i] - 1e-3) << "failure " << i + 1; // scaled time is a float sum of frames
            EXPECT_LT(gaps[i], expected[i] + 0.1) << "failure " << i + 1;
        }
        const auto requests = Analytics("ad_request");
        for (const auto& r : requests.Entries())
        {
            EXPECT_EQ(Param(r, "ad_format"), c.adFormat);
            // A failed load has no network that served it, so its request event carries an empty
            // source.
            if (Param(r, "is_load") == "0")
            {
                EXPECT_EQ(Param(r, "ad_source"), "");
            }
        }
        // Each failed load seen in the SDK trace must have reached the hub exactly once.
        EXPECT_EQ(hub.Count(std::string(c.hub) + ".OnAdLoadFailed"), static_cast<int>(failed().Count()));
    }
}

// ---- Showing -----------------------------------------------------------------------------------------------------

TEST_F(AdmobMediationTest, AShownInterstitialReportsRevenueAndRunsItsDoneCallbackTheFrameAfterItsClose)
{
    // 0.0015 in currency units is 1500 micros, the form in which the value is checked further
    // down. The currency is not the usual one, so a hard-coded currency would be noticed.
    PatchSandbox({{"admob", {{"units", {{Unit::AdmobFA, {{"revenue", 0.0015}, {"currency", "EUR"}}}}}}}});
    AdmobCoreMediation& core = StartAdmobCore();
    ASSERT_TRUE(StepUntil([&] { return core.IsFAReady(); }, 5));
    StepFrames(3);

    // No real frame has the number -1, so a close event that never came cannot satisfy the
    // comparison with doneFrames.
    int closedFrame = -1;
    const auto token = Event::AdmobMediation::Interstitial::OnAdFullScreenContentClosed.Add(
        [&](const std::string&) { closedFrame = engine::Time::frameCount(); });
    // A list and not a single number, so that a second run of the callback would be noticed.
    std::vector<int> doneFrames;
    bool doneOnMain = false;
    AdsManager::ShowInterstitial("mission",
                                 [&]
                                 {
                                     doneFrames.push_back(engine::Time::frameCount());
                                     doneOnMain = engine::IsMainThread();
                                 });
    ASSERT_TRUE(StepUntil([&] { return !doneFrames.empty(); }, 5));
    // Extra time in which a repeated callback would show up and the reload after the close can
    // finish; IsFAReady is expected to be true again below.
    StepSeconds(2);
    Event::AdmobMediation::Interstitial::OnAdFullScreenContentClosed.Remove(token);

    ASSERT_EQ(doneFrames.size(), 1u);
    EXPECT_TRUE(doneOnMain);
    // The close event and the done callback are one frame apart: a close in frame N gives the
    // callback in frame N + 1.
    EXPECT_EQ(doneFrames[0], closedFrame + 1);
    EXPECT_EQ(hub.Count("Common.CallFullScreenAd"), 1);
    for (const char* e :
         {"OnAdFullScreenContentOpened", "OnAdImpressionRecorded", "OnAdPaid", "OnAdFullScreenContentClosed"})
        EXPECT_EQ(hub.Count(std::string("Admob.Interstitial.") + e), 1) << e;

    const auto impressions = Analytics("ad_impression");
    ASSERT_EQ(impressions.Count(), 1u);
    EXPECT_EQ(Param(impressions[0], "ad_format"), "INTER");
    EXPECT_EQ(Param(impressions[0], "ad_source"), "AdMob Network");
    EXPECT_EQ(Param(impressions[0], "placement"), "mission");
    EXPECT_EQ(Param(impressions[0], "is_show"), "1");
    EXPECT_EQ(Param(impressions[0], "currency"), "EUR");
    // The expected value repeats the single-precision division and then widens it. A plain 0.0015
    // in double precision differs by more than EXPECT_DOUBLE_EQ tolerates.
    EXPECT_DOUBLE_EQ(Value(impressions[0]), static_cast<double>(1500 / 1000000.0f)); // micros in single precision
    const auto revenue = Trace().Sdk("adjust").Calls().Name("TrackAdRevenue");
    ASSERT_EQ(revenue.Count(), 1u);
    EXPECT_EQ(revenue[0].data["source"], "admob_sdk");
    EXPECT_EQ(revenue[0].data["placement"], "mission");

    EXPECT_GT(AdsManager::Ins()->LastTimeAd.load(), 0.0f);
    EXPECT_EQ(AdsManager::GetInterstitialCount(), 0) << "the AdMob side counts nothing";
    // One load from the start and one from the close. A third would mean that the reload was
    // started twice.
    EXPECT_EQ(Trace().Sdk("admob").Calls().Name("InterstitialAd.Load").Count(), 2u) << "the close reloads";
    EXPECT_TRUE(core.IsFAReady());
    ExpectThreadsSound();
}

TEST_F(AdmobMediationTest, AWatchedRewardedAdRunsTheRewardAndRaisesItsHubEventOnTheMainThread)
{
    // Five is a value that the test can recognise, so the amount must have travelled from the
    // unit's settings to the hub event.
    PatchSandbox({{"admob", {{"units", {{Unit::AdmobRW, {{"rewardType", "coins"}, {"rewardAmount", 5}}}}}}}});
    AdmobCoreMediation& core = StartAdmobCore();
    ASSERT_TRUE(StepUntil([&] { return core.IsRWReady(); }, 5));

    double amount = 0;
    const auto token = Event::AdmobMediation::Rewarded::OnPlayerReceivedReward.Add(
        [&](const std::string&, const sdk::admob::Reward& reward) { amount = reward.amount; });
    int rewards = 0;
    // A run on the main thread adds 1 and a run elsewhere adds 100, so a total of 1 proves both a
    // single run and the right thread.
    EXPECT_TRUE(AdsManager::ShowRewardVideo("Revice", [&] { rewards += engine::IsMainThread() ? 1 : 100; }));
    StepSeconds(3);
    Event::AdmobMediation::Rewarded::OnPlayerReceivedReward.Remove(token);

    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(amount, 5);
    EXPECT_EQ(hub.Count("Admob.Rewarded.OnPlayerReceivedReward"), 1);
    const auto impressions = Analytics("ad_impression");
    ASSERT_EQ(impressions.Count(), 1u);
    EXPECT_EQ(Param(impressions[0], "ad_format"), "REWARDED");
    // The placement is passed on letter for letter, including its spelling.
    EXPECT_EQ(Param(impressions[0], "placement"), "Revice");
    // As with interstitials, an ad shown through this side leaves the facade's counter at 0, and
    // no user property is written.
    EXPECT_EQ(AdsManager::GetRewardCount(), 0);
    EXPECT_TRUE(Trace().Sdk("analytics").Name("SetUserProperty").Empty());
    ExpectThreadsSound();
}

TEST_F(AdmobMediationTest, AFailedShowReportsAZeroImpressionAndReloadsAtOnce)
{
    for (const FullScreenCase& c : FullScreenCases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        hub.Clear();
        // The load still succeeds and only the show fails, so the ready check below passes first.
        PatchSandbox({{"admob", {{"units", {{c.unit, {{"showFailProbability", 1}}}}}}}});
        BuildFacade();
        const auto admob = MakeAdmob();
        ((*admob).*c.initialize)();
        ASSERT_TRUE(StepUntil([&] { return ((*admob).*c.ready)(); }, 5));
        // Half speed differs from both the paused scale 0 and the normal scale 1, so the last
        // check can tell an untouched scale from one that was set.
        engine::Time::SetTimeScale(0.5f);
        ((*admob).*c.show)();
        StepFrames(5);

        // Cuts the call name at ".Load" to get the prefix of the callbacks: "InterstitialAd.Load"
        // has it at index 14, which leaves "InterstitialAd".
        const std::string sdkName(c.sdkLoad, std::string_view(c.sdkLoad).find(".Load"));
        const auto failure = Trace().Sdk("admob").Callbacks().Name(sdkName + ".OnAdFullScreenContentFailed");
        ASSERT_EQ(failure.Count(), 1u);
        const auto loads = Trace().Sdk("admob").Calls().Name(c.sdkLoad);
        ASSERT_EQ(loads.Count(), 2u);
        // Trace times are compared instead of frames: the second load follows the failure within a
        // microsecond, so no back-off delay lies between them.
        EXPECT_LT(loads[1].t - failure[0].t, 1e-6) << "the reload starts in the SDK callback";
        const auto impressions = Analytics("ad_impression");
        ASSERT_EQ(impressions.Count(), 1u);
        EXPECT_EQ(Param(impressions[0], "ad_format"), c.adFormat);
        EXPECT_EQ(Param(impressions[0], "is_show"), "0");
        EXPECT_EQ(Param(impressions[0], "currency"), "");
        // The failed show is still reported as an impression, marked by is_show "0", with no
        // currency and no revenue.
        EXPECT_EQ(Value(impressions[0]), 0.0);
        EXPECT_EQ(hub.Count(std::string(c.hub) + ".OnAdFullScreenContentFailed"), 1);
        // An ad that never appeared must not count as the last ad shown, nor leave the
        // interstitial marked as hidden.
        EXPECT_EQ(AdsManager::Ins()->LastTimeAd.load(), 0.0f);
        EXPECT_FALSE(AdsManager::Ins()->isFAHidden.load());
        // The app-open pause ends as after a close: scale 1 whatever it was; the others leave the scale alone.
        EXPECT_EQ(engine::Time::timeScale(), c.initialize == &AdmobMediation::InitializeAppOpen ? 1.0f : 0.5f);
        ExpectThreadsSound();
    }
}

TEST_F(AdmobMediationTest, AnAppOpenAdPausesTheGameUntilItClosesAndThenBlocksForFiveSeconds)
{
    AdmobCoreMediation& core = StartAdmobCore();
    AdmobMediation& admob = *core.admobMediation;
    // Unusual starting values, with the fixed step at 0.02 times the scale. They show that the end
    // of the pause sets 1 and 0.02 and does not bring back what was there before.
    engine::Time::SetTimeScale(0.02f);
    engine::Time::SetFixedDeltaTime(0.0004f);
    admob.ShowAppOpen(); // nothing loaded yet: nothing changes
    EXPECT_EQ(engine::Time::timeScale(), 0.02f);
    EXPECT_FALSE(admob.IsOpenAdsJustClosed());

    ASSERT_TRUE(StepUntil([&] { return core.IsAOReady(); }, 5));
    AdsManager::LastAppOpenPos = "resume_app";
    core.ShowOpenApp();
    // Checked without stepping a frame: the pause and the block both begin inside the show call,
    // not when the ad opens or closes.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(admob.IsOpenAdsJustClosed());
    EXPECT_FALSE(core.IsAOReady());

    // Empty until the close, because a plain 0 could not be told from the paused scale that is
    // expected.
    std::optional<float> scaleAtClose;
    const auto token = Event::AdmobMediation::AppOpen::OnAdFullScreenContentClosed.Add(
        [&](const std::string&) { scaleAtClose = engine::Time::timeScale(); });
    ASSERT_TRUE(StepUntil([&] { return scaleAtClose.has_value(); }, 5));
    EXPECT_EQ(*scaleAtClose, 0.0f) << "paused until the close continuation has run";
    StepFrames(1);
    Event::AdmobMediation::AppOpen::OnAdFullScreenContentClosed.Remove(token);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::Time::fixedDeltaTime(), 0.02f);

    // Reloaded at once, yet blocked for 5 s of game time.
    StepSeconds(4.5);
    // The two checks differ on purpose: the adapter says whether an ad is loaded, while the core
    // also takes the block after an app-open into account.
    EXPECT_TRUE(admob.IsAppOpenReady());
    EXPECT_FALSE(core.IsAOReady());
    // 4.5 + 0.6 = 5.1 seconds, just past the 5 second block.
    StepSeconds(0.6);
    EXPECT_TRUE(core.IsAOReady());
    EXPECT_GT(AdsManager::Ins()->LastTimeAd.load(), 0.0f);
    EXPECT_EQ(Param(Analytics("ad_impression")[0], "placement"), "resume_app");
    ExpectThreadsSound();
}

TEST_F(AdmobMediationTest, ASecondAppOpenWithinTheBlockIsBlockedFiveSecondsFromItsOwnClose)
{
    AdmobCoreMediation& core = StartAdmobCore();
    AdmobMediation& admob = *core.admobMediation;
    // Counts closes, so that the test can wait for the first and the second one separately.
    int closes = 0;
    const auto token =
        Event::AdmobMediation::AppOpen::OnAdFullScreenContentClosed.Add([&](const std::string&) { ++closes; });
    ASSERT_TRUE(StepUntil([&] { return core.IsAOReady(); }, 5));
    core.ShowOpenApp();
    ASSERT_TRUE(StepUntil([&] { return closes == 1; }, 5));
    StepSeconds(2);
    ASSERT_TRUE(admob.IsAppOpenReady());
    // Shown through the adapter, which does not apply the block; the core reports not ready at
    // this point.
    admob.ShowAppOpen(); // within the first close's 5 s
    ASSERT_TRUE(StepUntil([&] { return closes == 2; }, 5));
    Event::AdmobMediation::AppOpen::OnAdFullScreenContentClosed.Remove(token);
    // By now at least 6.5 seconds have passed since the first close, so its clear would already
    // have run, but only 4.5 since the second.
    StepSeconds(4.5);
    EXPECT_TRUE(admob.IsOpenAdsJustClosed()) << "the first close's clear was cancelled";
    EXPECT_FALSE(core.IsAOReady());
    // 5.1 seconds after the second close, its own clear has run and the core is ready again.
    StepSeconds(0.6);
    EXPECT_FALSE(admob.IsOpenAdsJustClosed());
    EXPECT_TRUE(core.IsAOReady());
}

// ---- Start-up ----------------------------------------------------------------------------------------------------

TEST_F(AdmobMediationTest, StartUpCompletesOnceOnTheMainThread)
{
    BuildFacade();
    const auto first = MakeAdmob();
    // Each entry is one completion, and its value says whether it ran on the main thread. The two
    // callbacks that must not run push false, so a stray call changes both length and content.
    std::vector<bool> completions;
    first->InitMediation([&] { completions.push_back(engine::IsMainThread()); });
    first->InitMediation([&] { completions.push_back(false); }); // asked before: nothing
    ASSERT_TRUE(StepUntil([] { return AdmobMediation::IsInitComplete(); }, 2));
    StepFrames(2);
    const auto second = MakeAdmob();
    second->InitMediation([&] { completions.push_back(false); }); // the SDK has started: nothing
    StepSeconds(1);

    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(Trace().Sdk("admob").Calls().Name("MobileAds.Initialize").Count(), 1u);
    // Ins() follows the adapter created last, even though the first one started the SDK.
    EXPECT_EQ(AdmobMediation::Ins(), second);
    Restart();
    EXPECT_FALSE(AdmobMediation::IsInitComplete()) << "a new device starts with the SDK not started";
}

TEST_F(AdmobMediationTest, TheTestSwitchUsesThePublishedTestUnitsWithTheBannerUnitForTheMrec)
{
    // Made before the adapter, because the ids are already the test units when MakeAdmob returns.
    Make("Setup").AddComponent<Tarn_Library::Common::Tarn_SETUP>().useAdmobTestID = true;
    const auto admob = MakeAdmob();
    namespace test = sdk::admob::TestAdUnits;
    EXPECT_EQ(admob->idFA, test::Interstitial);
    EXPECT_EQ(admob->idRW, test::Rewarded);
    EXPECT_EQ(admob->idBN, test::Banner);
    EXPECT_EQ(admob->idAO, test::AppOpen);
    EXPECT_EQ(admob->idMrec, test::Banner);
}

TEST_F(AdmobMediationTest, WithoutAFacadeTheBackOffAndThePauseAreSkippedWithAnError)
{
    // Only the interstitial unit is left without fill, so one test covers a failed load and an
    // app-open ad that can be shown.
    PatchSandbox({{"admob", {{"units", {{Unit::AdmobFA, {{"fill", 0}}}}}}}});
    const auto admob = MakeAdmob();
    admob->InitializeInterstitial();
    admob->InitializeAppOpen();
    StepSeconds(1);
    AdsManager::AdsThreadCallback.RunAll(); // nothing drains the queue without the facade
    EXPECT_EQ(log().Count("[FA Admob] reload: no AdsManager to host it; skipped"), 1);

    // The load itself does not need the facade; only the retry delay and the pause do.
    ASSERT_TRUE(admob->IsAppOpenReady());
    admob->ShowAppOpen();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "no routine would end the pause";
    EXPECT_EQ(log().Count("[AO Admob] app-open pause: no AdsManager to host it; skipped"), 1);
}

// ---- Debug texts ---------------------------------------------------------------------------------------------------

TEST_F(AdmobMediationTest, DebugTextsDescribeValuesAndResponses)
{
    EXPECT_EQ(AdmobMediation::GetAdRev(nullptr), "AdValue is null");
    const sdk::admob::AdValue value{1500, "USD", sdk::admob::AdValuePrecision::Estimated};
    // 1500 micros print as 0.0015, with two leading spaces and no space before the currency.
    EXPECT_EQ(AdmobMediation::GetAdRev(&value), "  Revenue: 0.0015USD");

    EXPECT_EQ(AdmobMediation::GetInfoAd(nullptr), "AdInfo is null");
    // A response without a loaded adapter is not the same as no response at all, and the two get
    // different texts.
    const sdk::admob::ResponseInfo empty("r1", std::nullopt, {});
    EXPECT_EQ(AdmobMediation::GetInfoAd(&empty), "AdapterResponseInfo is null");

    sdk::admob::AdapterResponseInfo a;
    a.adapterClassName = "Adapter";
    a.adSourceId = "1";
    a.adSourceName = "AdMob Network";
    a.adSourceInstanceId = "2";
    a.adSourceInstanceName = "default";
    a.adUnitMapping = std::map<std::string, std::string>{{"key", "value"}};
    a.latencyMillis = 250;
    const sdk::admob::ResponseInfo served("r2", a, {a});
    EXPECT_EQ(AdmobMediation::GetInfoAd(&served), "=== Adapter Response Info ===\nAdapterClassName: Adapter\n"
                                                  "AdSourceId: 1\nAdSourceName: AdMob Network\n"
                                                  "AdSourceInstanceId: 2\nAdSourceInstanceName: default\n"
                                                  "AdUnitMapping:\n  key => value\nLatencyMillis: 250\n"
                                                  "AdError: null\nToString(): " +
                                                      a.ToString());
    // With the optional mapping missing, the heading stays and "null" takes the place of the
    // pairs.
    a.adUnitMapping.reset();
    // Of the error's code, domain and message, only the message appears on the AdError line.
    a.adError = sdk::admob::AdError(3, "d", "No fill.");
    const sdk::admob::ResponseInfo bare("r3", a, {a});
    const std::string text = AdmobMediation::GetInfoAd(&bare);
    EXPECT_NE(text.find("AdUnitMapping:\n  null\n"), std::string::npos);
    EXPECT_NE(text.find("AdError: No fill.\n"), std::string::npos);
}

} // namespace
