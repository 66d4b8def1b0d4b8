/*
 * Runs the MAX adapter against a sandboxed SDK and checks what reaches the trace, the log, the
 * hub, analytics and the ad counters. Some tests start the whole MAX core and show ads through
 * AdsManager; others build a bare MaxMediation on the facade and call a single format. Load
 * answers, retries and queued callbacks arrive as frames are stepped, so a test steps until a
 * condition holds and only then inspects the trace. Sandbox settings such as fill are patched
 * before the load or show they are meant to affect.
 */
#include "game/TarnLib/NET/MaxMediation.h"

#include "engine/core/Threads.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/MaxCoreMediation.h"
#include "sdk/max/MaxSdk.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <string>
#include <vector>

namespace
{

using mediation_test::MediationWorld;
using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::MaxCoreMediation;
using Tarn_Library::NET::MaxMediation;
namespace Unit = mediation_test::Unit;

// Adds two ways in to the shared world: MakeMax gives a bare adapter whose formats the test starts
// itself, StartMaxCore a running core that starts them. Tests that use MakeMax call BuildFacade
// first.
class MaxMediationTest : public MediationWorld
{
protected:
    // Only the rewarded and app-open ids can be replaced; the interstitial, banner and MREC ids
    // are fixed.
    static std::shared_ptr<MaxMediation> MakeMax(std::string idRW = Unit::MaxRW, std::string idAO = Unit::MaxAO)
    {
        return MaxMediation::Create(Unit::MaxFA, std::move(idRW), Unit::MaxBN, std::move(idAO), Unit::MaxMrec);
    }

    // The MAX core of the facade, started with every format of RulesText.
    MaxCoreMediation& StartMaxCore()
    {
        // Network text 0 goes with the MAX core, as 1 does with the AdMob core, so the text and
        // the template argument have to be changed together.
        return StartCore<MaxCoreMediation>(mediation_test::NetworkText(0), mediation_test::RulesText());
    }
};

// The SDK callbacks set isFAHidden, isGetReward and LastTimeAd on the worker while frames run (not awaited); the
// main thread reads them every frame and runs each continuation once, on itself.
TEST_F(MaxMediationTest, FlagsSetByCallbacksWhileFramesRunReachTheMainThreadOnce)
{
    // Set before the core starts, so that the callbacks of the first loads already overlap with
    // running frames.
    SetOptions([](sdk::sandbox::SandboxOptions& o) { o.delivery = sdk::sandbox::Delivery::Overlapping; });
    MaxCoreMediation& core = StartMaxCore();
    ASSERT_TRUE(StepUntil([&] { return core.IsFAReady() && core.IsRWReady(); }, 5));
    // Each run of a continuation appends whether it was on the main thread. Comparing with {true}
    // at the end therefore checks two things at once: exactly one run, and on the right thread.
    std::vector<bool> done;
    std::vector<bool> rewards;
    AdsManager::ShowInterstitial("mission", [&] { done.push_back(engine::IsMainThread()); });
    float lastTimeAd = 0;
    ASSERT_TRUE(StepUntil(
        [&]
        {
            // Read on every frame, before the test for the continuation, so the main thread reads
            // the value while the worker may be storing it. The last value read belongs to the
            // frame in which the continuation was seen, and the check below needs it to be stamped
            // by then.
            lastTimeAd = AdsManager::Ins()->LastTimeAd.load();
            return !done.empty();
        },
        10));
    EXPECT_GT(lastTimeAd, 0.0f);
    ASSERT_TRUE(StepUntil([&] { return core.IsRWReady(); }, 10));
    EXPECT_TRUE(AdsManager::ShowRewardVideo("Revice", [&] { rewards.push_back(engine::IsMainThread()); }));
    ASSERT_TRUE(StepUntil([&] { return !rewards.empty(); }, 10));
    // A further second of frames gives a duplicate continuation time to show up before the counts
    // are compared.
    StepSeconds(1);
    EXPECT_EQ(done, std::vector<bool>{true});
    EXPECT_EQ(rewards, std::vector<bool>{true});
    EXPECT_GT(AdsManager::Ins()->LastTimeAd.load(), lastTimeAd) << "the rewarded close stamps it again";
    ExpectThreadsSound();
}

// One row per full-screen format. The member pointers let a single test body start, poll and show
// any of them, while the strings name the same format in the SDK trace (sdkLoad, failedLoad), in
// analytics (adFormat) and in the sandbox settings (unit). A row that mixes two formats would wait
// for events that its own calls do not cause.
struct FullScreenCase
{
    const char* name;
    void (MaxMediation::*initialize)();
    bool (MaxMediation::*ready)() const;
    void (MaxMediation::*show)();
    const char* sdkLoad;
    const char* failedLoad;
    const char* adFormat;
    const char* unit;
};

const FullScreenCase FullScreenCases[] = {
    {"interstitial", &MaxMediation::InitializeInterstitial, &MaxMediation::IsInterstitialReady,
     &MaxMediation::ShowInterstitial, "LoadInterstitial", "Interstitial.OnAdLoadFailedEvent", "INTER", Unit::MaxFA},
    {"rewarded", &MaxMediation::InitializeRWAds, &MaxMediation::IsRWReady, &MaxMediation::ShowRewarded, "LoadRewarded",
     "Rewarded.OnAdLoadFailedEvent", "REWARDED", Unit::MaxRW},
    {"app-open", &MaxMediation::InitializeAOAds, &MaxMediation::IsAOReady, &MaxMediation::ShowAppOpen, "LoadAppOpen",
     "AppOpen.OnAdLoadFailedEvent", "APPOPEN", Unit::MaxAO},
};

// ---- Loading -----------------------------------------------------------------------------------------------------

// Each full-screen format loading once: FullScreenLoadMediationTest.

TEST_F(MaxMediationTest, EmptyUnitIdsAreNeverRequestedAndNeverReady)
{
    BuildFacade();
    const auto max = MaxMediation::Create("", "", Unit::MaxBN, "", Unit::MaxMrec);
    max->InitializeInterstitial();
    max->InitializeRWAds();
    max->InitializeAOAds();
    StepSeconds(2);
    EXPECT_FALSE(max->IsInterstitialReady());
    EXPECT_FALSE(max->IsRWReady());
    EXPECT_FALSE(max->IsAOReady());
    // The whole MAX trace can be required to be empty because InitMediation is not called here and
    // the banner and MREC, which do have ids, are not initialized.
    EXPECT_TRUE(Trace().Sdk("max").Calls().Empty());
}

// The delay doubles with each failure in a row and stops growing at 64 s. The eighth failure comes
// after a successful load, so its delay of 2 s, not 64 s, shows that success reset the counter.
TEST_F(MaxMediationTest, FailedLoadsBackOffUpToSixtyFourSecondsAndASuccessfulLoadStartsOverAtTwo)
{
    for (const FullScreenCase& c : FullScreenCases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        PatchSandbox({{"max", {{"units", {{c.unit, {{"fill", 0}}}}}}}});
        BuildFacade();
        const auto max = MakeMax();
        ((*max).*c.initialize)();
        const auto failed = [&] { return Trace().Sdk("max").Callbacks().Name(c.failedLoad); };
        // Six retries lie before the seventh failure: 2 + 4 + 8 + 16 + 32 + 64 = 126 s plus the
        // load times, which fits in the 200 s limit.
        ASSERT_TRUE(StepUntil([&] { return failed().Count() == 7; }, 200));

        // Patched while the seventh delay is running, so the retry at its end is the load that
        // fills. That delay is 64 s, hence a limit of 70 s.
        PatchSandbox({{"max", {{"units", {{c.unit, {{"fill", 1}}}}}}}});
        ASSERT_TRUE(StepUntil([&] { return ((*max).*c.ready)(); }, 70));
        // Fill goes back to 0 before the show, because the reload follows the close without
        // another chance to patch it.
        PatchSandbox({{"max", {{"units", {{c.unit, {{"fill", 0}}}}}}}});
        ((*max).*c.show)(); // its close reloads, and that load fails
        ASSERT_TRUE(StepUntil([&] { return failed().Count() == 8; }, 10));
        // The retry comes 2 s after the eighth failure. Without these 3 s it would not be in the
        // trace and the last gap could not be measured.
        StepSeconds(3);

        const std::vector<double> gaps = RetryGaps("max", c.sdkLoad, failed());
        const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64, 2};
        ASSERT_EQ(gaps.size(), expected.size());
        for (size_t i = 0; i < gaps.size(); ++i)
        {
            // A retry may not come early, apart from rounding, and may come up to 0.1 s late,
            // since time advances in frames.
            EXPECT_GE(gaps[i], expected[i] - 1e-3) << "failure " << i + 1;
            EXPECT_LT(gaps[i], expected[i] + 0.1) << "failure " << i + 1;
        }
        int failures = 0;
        const auto requests = Analytics("ad_request");
        for (const auto& r : requests.Entries())
        {
            // The successful load also sends an ad_request, so only entries with is_load 0 are
            // counted as failures.
            if (Param(r, "is_load") != "0") continue;
            ++failures;
            EXPECT_EQ(Param(r, "ad_format"), c.adFormat);
            EXPECT_EQ(Param(r, "ad_source"), "");
        }
        // Compared with the trace's own count, not with 8, so the check holds however many
        // failures the last three seconds add.
        EXPECT_EQ(failures, static_cast<int>(failed().Count()));
    }
}

// The reload begins in the hide callback, off the main thread, but its request event has to go
// through the main-thread queue. The test delays that queue to tell the time of the call from the
// time of the queued raise.
TEST_F(MaxMediationTest, AReloadStartedOnTheSdkThreadIsTimedFromItsCallAndRaisesItsRequestOnTheMainThread)
{
    MaxCoreMediation& core = StartMaxCore();
    ASSERT_TRUE(StepUntil([&] { return core.IsFAReady(); }, 5));
    StepFrames(3);
    AdsManager::ShowInterstitial("mission");
    StepFrames(2); // shown: the game is paused until the ad hides
    // A backlog of a quarter second in the queue holds the queued request raise back, though not beyond the
    // reload's answer after 0.5 s: the load is still timed from its call.
    for (int i = 0; i < 15; ++i)
        AdsManager::AdsEnqueueCallback([] {});
    // The first request belongs to the start-up load and the second to the reload after the close.
    ASSERT_TRUE(StepUntil([&] { return Analytics("ad_request", Unit::MaxFA).size() == 2; }, 10));

    const auto requests = Analytics("ad_request", Unit::MaxFA);
    const int loadTime = std::stoi(Param(requests[1], "load_time"));
    // The answer takes 500 ms and is seen at most one frame of about 17 ms later, hence 517.
    // Timing from the delayed raise would lose up to a quarter second and fall below 500.
    EXPECT_GE(loadTime, 500);
    EXPECT_LE(loadTime, 517);
    const auto reloads = Trace().Sdk("max").Calls().Name("LoadInterstitial");
    ASSERT_EQ(reloads.Count(), 2u);
    // Confirms the premise of the test: a reload called from the main thread would make the timing
    // check prove nothing about the hand-over.
    EXPECT_NE(reloads[1].thread, "main");
    EXPECT_EQ(hub.Count("Max.Interstitial.OnAdRequest"), 2);
    EXPECT_EQ(log().Count("[FA Max] Request: t-max-fa"), 2);
    ExpectThreadsSound();
}

// ---- Showing -----------------------------------------------------------------------------------------------------

TEST_F(MaxMediationTest, AWatchedRewardedAdCountsPaysAndRewardsOnTheMainThread)
{
    // The revenue and network set here are the values expected below in the impression, in the
    // Adjust call and in the log. They are patched before the core starts, so the first rewarded
    // load already carries them.
    PatchSandbox({{"max", {{"units", {{Unit::MaxRW, {{"revenue", 0.02}, {"network", "Mintegral"}}}}}}}});
    MaxCoreMediation& core = StartMaxCore();
    ASSERT_TRUE(StepUntil([&] { return core.IsRWReady(); }, 5));

    std::vector<bool> rewards;
    EXPECT_TRUE(AdsManager::ShowRewardVideo("Revice", [&] { rewards.push_back(engine::IsMainThread()); }));
    StepSeconds(3);

    EXPECT_EQ(rewards, std::vector<bool>{true});
    EXPECT_EQ(AdsManager::GetRewardCount(), 1);
    // A single property overall also shows that a rewarded ad leaves the interstitial count
    // unreported.
    const auto property = Trace().Sdk("analytics").Name("SetUserProperty");
    ASSERT_EQ(property.Count(), 1u);
    EXPECT_EQ(property[0].data["name"], "reward_count");
    EXPECT_EQ(property[0].data["value"], "1");
    const auto impressions = Analytics("ad_impression");
    ASSERT_EQ(impressions.Count(), 1u);
    EXPECT_EQ(Param(impressions[0], "ad_format"), "REWARDED");
    EXPECT_EQ(Param(impressions[0], "ad_source"), "Mintegral");
    EXPECT_EQ(Param(impressions[0], "placement"), "Revice");
    EXPECT_EQ(Param(impressions[0], "currency"), "USD");
    EXPECT_DOUBLE_EQ(Value(impressions[0]), 0.02);
    const auto revenue = Trace().Sdk("adjust").Calls().Name("TrackAdRevenue");
    ASSERT_EQ(revenue.Count(), 1u);
    EXPECT_EQ(revenue[0].data["source"], "applovin_max_sdk");
    EXPECT_DOUBLE_EQ(revenue[0].data["revenue"].get<double>(), 0.02);
    // The log gives revenue per thousand impressions: 0.02 * 1000 = 20. Analytics and Adjust
    // receive the plain 0.02.
    EXPECT_EQ(log().Count("[RW Max] Revenue Paid: 20 | Network: Mintegral"), 1);
    EXPECT_GT(AdsManager::Ins()->LastTimeAd.load(), 0.0f);
    // One load from start-up and one after the close.
    EXPECT_EQ(Trace().Sdk("max").Calls().Name("LoadRewarded").Count(), 2u) << "the hidden ad reloads";
    ExpectThreadsSound();
}

// Follows an interstitial from the show call to its close: the continuation, the hub event, the
// counter, the time stamp and the impression must all come from one ad.
TEST_F(MaxMediationTest, AHiddenInterstitialRunsItsDoneCallbackAndCountsItsRevenue)
{
    MaxCoreMediation& core = StartMaxCore();
    ASSERT_TRUE(StepUntil([&] { return core.IsFAReady(); }, 5));
    int done = 0;
    AdsManager::ShowInterstitial("mission", [&] { ++done; });
    // The continuation must wait for the ad to close; running it inside ShowInterstitial would let
    // the game go on underneath the ad.
    EXPECT_EQ(done, 0);
    StepSeconds(3);

    EXPECT_EQ(done, 1);
    EXPECT_EQ(hub.Count("Common.CallFullScreenAd"), 1);
    EXPECT_EQ(AdsManager::GetInterstitialCount(), 1);
    const auto property = Trace().Sdk("analytics").Name("SetUserProperty");
    ASSERT_EQ(property.Count(), 1u);
    EXPECT_EQ(property[0].data["name"], "inter_count");
    const auto hidden = Trace().Sdk("max").Callbacks().Name("Interstitial.OnAdHiddenEvent");
    ASSERT_EQ(hidden.Count(), 1u);
    // Stamped on the callback's thread: at the delivering frame, or with overlapping delivery up to a frame later.
    EXPECT_GE(AdsManager::Ins()->LastTimeAd.load(), hidden[0].t - 1e-3);
    EXPECT_LE(AdsManager::Ins()->LastTimeAd.load(), hidden[0].t + kFrame + 1e-3);
    EXPECT_EQ(Param(Analytics("ad_impression")[0], "placement"), "mission");
    ExpectThreadsSound();
}

// ShowAppOpen passes the request to the SDK even when nothing is loaded. The SDK answers with a
// display failure, and the adapter's handler then starts a load.
TEST_F(MaxMediationTest, ShowingAnAppOpenAdThatIsNotLoadedFailsToDisplayAndReloadsAtOnce)
{
    BuildFacade();
    const auto max = MakeMax();
    max->InitializeAOAds();
    max->ShowAppOpen(); // no readiness test
    StepFrames(3);
    const auto failed = Trace().Sdk("max").Callbacks().Name("AppOpen.OnAdDisplayFailedEvent");
    ASSERT_EQ(failed.Count(), 1u);
    const auto loads = Trace().Sdk("max").Calls().Name("LoadAppOpen");
    // The first load is the one from InitializeAOAds, which has not been answered yet; the second
    // comes from the failure handler.
    ASSERT_EQ(loads.Count(), 2u);
    // Both times are from the same trace, so a difference of practically zero means that a display
    // failure reloads without the back-off used for failed loads.
    EXPECT_LT(loads[1].t - failed[0].t, 1e-6);
    EXPECT_TRUE(Analytics("ad_impression").Empty()) << "the SDK named no network";
    EXPECT_EQ(log().Count("[AO Max] Failed to display with error code: FullscreenAdNotReady"), 1);

    // A loaded app-open ad pays an impression and counts nothing.
    ASSERT_TRUE(StepUntil([&] { return max->IsAOReady(); }, 5));
    max->ShowAppOpen();
    StepSeconds(3);
    // The total is still one, so the failed attempt above has added no impression later either.
    EXPECT_EQ(Analytics("ad_impression").Count(), 1u);
    EXPECT_EQ(AdsManager::GetInterstitialCount(), 0);
    EXPECT_EQ(AdsManager::GetRewardCount(), 0);
    EXPECT_TRUE(Trace().Sdk("analytics").Name("SetUserProperty").Empty());
}

// ---- Start-up ----------------------------------------------------------------------------------------------------

TEST_F(MaxMediationTest, StartUpHandsOverTheKeyWithoutTracingItAndCompletesOnceOnTheMainThread)
{
    BuildFacade();
    const auto first = MakeMax();
    std::vector<bool> completions;
    // Only this completion may run. The two others push false, so a run of either would change
    // both the length and the contents of the list.
    first->InitMediation([&] { completions.push_back(engine::IsMainThread()); });
    first->InitMediation([&] { completions.push_back(false); });
    ASSERT_TRUE(StepUntil([] { return MaxMediation::IsInitComplete(); }, 2));
    StepFrames(2);
    // A different adapter object, asked after the SDK has started: its completion is dropped too,
    // so the guard is shared by the instances and not held in each one.
    MakeMax()->InitMediation([&] { completions.push_back(false); });
    StepSeconds(1);

    EXPECT_EQ(completions, std::vector<bool>{true});
    const auto key = Trace().Sdk("max").Calls().Name("SetSdkKey");
    ASSERT_EQ(key.Count(), 1u);
    // The trace records whether the key was well formed instead of the key itself, and the two
    // searches below check that its text appears in neither the trace nor the log.
    EXPECT_EQ(key[0].data["wellFormed"], true);
    EXPECT_EQ(Trace().Sdk("max").Calls().Name("InitializeSdk").Count(), 1u);
    EXPECT_EQ(Trace().Text().find(mediation_test::MaxSdkKey), std::string::npos);
    EXPECT_FALSE(log().Contains(mediation_test::MaxSdkKey));
    // The started flag is static and would outlive the adapters, so a restart has to clear it for
    // later tests.
    Restart();
    EXPECT_FALSE(MaxMediation::IsInitComplete()) << "a new device starts with the SDK not started";
}

// ---- Debug texts ---------------------------------------------------------------------------------------------------

TEST_F(MaxMediationTest, DebugTextsDescribeAdAndErrorInfos)
{
    // Both helpers accept a null pointer and return a fixed text, so a callback can log without
    // testing its argument first.
    EXPECT_EQ(MaxMediation::GetInfoAd(nullptr), "AdInfo is null");
    EXPECT_EQ(MaxMediation::GetInfoError(nullptr), "ErrorInfo is null");

    sdk::max::AdInfo info;
    info.adUnitIdentifier = "u";
    info.adFormat = "INTER";
    info.networkName = "AppLovin";
    info.networkPlacement = "np";
    info.placement = "mission";
    info.creativeIdentifier = "c1";
    // The text shows eCPM, which is revenue times 1000: 0.0025 becomes 2.5.
    info.revenue = 0.0025;
    info.revenuePrecision = "exact";
    info.latencyMillis = 420;
    info.dspName = "dsp";
    EXPECT_EQ(MaxMediation::GetInfoAd(&info),
              "AdUnitId: u\n  AdFormat: INTER\n  NetworkName: AppLovin\n  NetworkPlacement: np\n  Placement: mission\n"
              "  CreativeId: c1\n  eCPM: 2.5\n  RevenuePrecision: exact\n  LatencyMillis: 420\n  DspName: dsp\n"
              "  WaterfallInfo: null");

    sdk::max::ErrorInfo error;
    error.code = sdk::max::ErrorCode::NoFill;
    error.message = "No Fill";
    error.mediatedNetworkErrorCode = 204;
    error.mediatedNetworkErrorMessage = "none";
    error.adLoadFailureInfo = "info";
    error.latencyMillis = 31;
    // Set here but left unset in the ad info above, which covers both forms: the waterfall's own
    // ToString, and the word null.
    error.waterfallInfo = sdk::max::WaterfallInfo{"W", "T", {}, 31};
    EXPECT_EQ(MaxMediation::GetInfoError(&error),
              "Code: NoFill\n  Message: No Fill\n  MediatedNetworkErrorCode: 204\n  MediatedNetworkErrorMessage: none\n"
              "  AdLoadFailureInfo: info\n  LatencyMillis: 31\n  WaterfallInfo: " +
                  error.waterfallInfo->ToString());
}

} // namespace
