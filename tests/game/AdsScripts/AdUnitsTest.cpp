/*
 * Drives the ad units and the AdManager facade against sandboxed MAX, AdMob, Adjust and analytics
 * SDKs and checks what reaches them. Two plain tests cover pure functions, the parsing of AdMob
 * ids and the placing of an MREC. The others share a fixture that writes a key file, builds the
 * facade and hands each test a world to step. A test sets fill through PatchSandbox, steps
 * simulated time until a condition holds, then reads calls and callbacks back from the trace.
 * Order matters: StartMax comes before a test makes its own MAX unit, and fill changes before the
 * load meant to see it.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"
#include "game/AdsScripts/AdCompare.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/AppOpenManager.h"
#include "game/AdsScripts/BannerCompare.h"
#include "game/AdsScripts/InterstitialConpare.h"
#include "game/AdsScripts/MRECCompare.h"
#include "game/AdsScripts/MRECManager.h"
#include "game/AdsScripts/NativeOverlay.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "game/AdsScripts/RewardCompare.h"
#include "sdk/admob/BannerView.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <fstream>

namespace
{

using mediation_test::MediationWorld;
using nlohmann::json;
using sdk::max::MaxSdk;
using sdk::max::MaxSdkCallbacks;
namespace Unit = mediation_test::Unit;

// ---- GetAdmobIds --------------------------------------------------------------------------------------------

TEST(AdCompareIds, AdmobIdsAreSortedByEcpmAndMalformedTextGivesNone)
{
    // The input order a, b, c differs from the expected b (1.5), c (2.0), a (3.0), so a parser
    // that merely kept the input order would fail here.
    const auto ids = AdCompare::GetAdmobIds(
        R"([{"Adunit": "a", "Ecpm": 3.0}, {"Adunit": "b", "Ecpm": 1.5}, {"Adunit": "c", "Ecpm": 2.0}])");
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[0].id, "b");
    EXPECT_EQ(ids[1].id, "c");
    EXPECT_EQ(ids[2].id, "a");
    EXPECT_DOUBLE_EQ(ids[0].value, 1.5);
    // Comparison and equality look at the value, not the id: 1.5 against 2.0 gives -1, and "x"
    // equals "y" because both hold 2.0.
    EXPECT_EQ(ids[0].CompareTo(ids[1]), -1);
    EXPECT_TRUE((GAID{"x", 2.0} == GAID{"y", 2.0}));

    // A bad field inside an object costs that field, not the entry. The text "high" becomes 0 and
    // the absent Adunit becomes an empty id, so -1 sorts ahead of 0 and the nameless entry comes
    // first.
    const auto partial = AdCompare::GetAdmobIds(R"([{"Adunit": "a", "Ecpm": "high"}, {"Ecpm": -1}])");
    ASSERT_EQ(partial.size(), 2u);
    EXPECT_EQ(partial[0].id, "");
    EXPECT_EQ(partial[1].id, "a");
    EXPECT_DOUBLE_EQ(partial[1].value, 0);

    // Damage to the list itself gives an empty result instead of a partial one: the fourth text
    // holds a usable object, yet the bare 1 beside it discards both.
    for (const char* bad : {"", "[", "{}", "[1, {\"Adunit\": \"a\"}]", "null", "\"text\""})
        EXPECT_TRUE(AdCompare::GetAdmobIds(bad).empty()) << bad;
}

// ---- MREC placement -----------------------------------------------------------------------------------------

TEST(MrecPlacement, CentredOnAScreenPointInDensityUnitsRoundedHalfToEven)
{
    struct Case
    {
        float x, y, density, safeHeight;
        float left, top;
    };
    // The first row by hand: 540 / 2 - 150 = 120 from the left, and (1920 - 960) / 2 - 125 = 355
    // from the top, where 150 and 125 are half of a 300 by 250 MREC. The input y therefore counts
    // upwards from the bottom while the result counts downwards. The halves 120.5 and 121.5 both
    // go to the even neighbour, which rounding half up would not do for 120.5.
    const Case cases[] = {
        {540, 960, 2, 1920, 120, 355}, {541, 960, 2, 1920, 120, 355}, // 120.5 -> 120
        {543, 960, 2, 1920, 122, 355},                                // 121.5 -> 122
        {540, 959, 2, 1920, 120, 356},                                // 355.5 -> 356
        {540, 957, 2, 1920, 120, 356},                                // 356.5 -> 356
    };
    for (const Case& c : cases)
    {
        const engine::Vector2 place = MRECCompare::PlacementFor({c.x, c.y}, c.density, c.safeHeight);
        EXPECT_FLOAT_EQ(place.x, c.left) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(place.y, c.top) << c.x << ", " << c.y;
    }
}

// ---- Units on the stand-ins ----------------------------------------------------------------------------------

class AdUnitsTest : public MediationWorld
{
protected:
    // The steps depend on each other: the key file has to exist before the options name it, and
    // the options have to be in place before BuildFacade and AdManager run.
    AdUnitsTest()
    {
        const auto keys = dataDir() / "unit-keys.json";
        // The stream is a temporary, destroyed at the semicolon, so the file is flushed and closed
        // before the next statement passes its path on.
        std::ofstream(keys) << json{{"maxSdkKey", mediation_test::MaxSdkKey},
                                    {"units",
                                     {{"maxBanner", Unit::MaxBN},
                                      {"maxInterstitial", Unit::MaxFA},
                                      {"maxRewarded", Unit::MaxRW},
                                      {"maxMrec", Unit::MaxMrec},
                                      {"maxAppOpen", Unit::MaxAO},
                                      {"admobBanner", Unit::AdmobBN},
                                      {"admobAppOpen", Unit::AdmobAO}}}}
                                   .dump();
        SetOptions([&](sdk::sandbox::SandboxOptions& o) { o.settingsFile = keys.string(); });
        PatchSandbox({{"fullscreenPausesApp", false}});
        BuildFacade();
        game = &Make("Admanager").AddComponent<AdManager>();
    }

    // The key goes in before InitializeSdk, and the helper returns once MAX reports itself
    // initialised. A failed ASSERT leaves only this helper, not the calling test, so later
    // failures in a test may stem from here.
    void StartMax()
    {
        MaxSdk::SetSdkKey(mediation_test::MaxSdkKey);
        MaxSdk::InitializeSdk();
        ASSERT_TRUE(StepUntil([] { return MaxSdk::IsInitialized(); }, 2));
    }

    // Each call builds a new query, so a count taken again after stepping includes calls made in
    // between.
    zk::testkit::TraceQuery MaxCalls(const char* name) { return Trace().Sdk("max").Calls().Name(name); }

    // Points at the component made in the constructor and does not own it. The preview test, which
    // restarts the world, makes its own AdManager and leaves this pointer alone.
    AdManager* game = nullptr;
};

// The wait doubles with each failure in a row, 2, 4 and 8 seconds for attempts 1, 2 and 3, and a
// successful load puts the counter back to 0. The fourth failure therefore waits 2 seconds again,
// not 16.
TEST_F(AdUnitsTest, FailedFullScreenLoadsRetryAfterTwoFourEightThenTwoAfterALoad)
{
    PatchSandbox({{"max", {{"units", {{Unit::MaxFA, {{"fill", 0}}}}}}}});
    StartMax();
    auto unit = std::make_shared<InterstitialConpare>();
    unit->Init(Unit::MaxFA);
    // A lambda rather than a stored query, because the StepUntil conditions need the count as it
    // is on each check.
    const auto failed = [&] { return Trace().Sdk("max").Callbacks().Name("Interstitial.OnAdLoadFailedEvent"); };
    ASSERT_TRUE(StepUntil([&] { return failed().Count() == 3; }, 30));
    EXPECT_EQ(unit->retryAttempt, 3);
    // Fill comes back during the 8 second wait after the third failure, so the fourth request is
    // the one that succeeds. The 20 second limit covers that wait and the load.
    PatchSandbox({{"max", {{"units", {{Unit::MaxFA, {{"fill", 1}}}}}}}});
    ASSERT_TRUE(StepUntil([&] { return unit->CanShowAds(); }, 20));
    StepFrames(2);
    EXPECT_EQ(unit->retryAttempt, 0);
    // Fill has to drop before Show, since closing the ad starts the reload. The ad already loaded
    // can still be shown.
    PatchSandbox({{"max", {{"units", {{Unit::MaxFA, {{"fill", 0}}}}}}}});
    unit->Show(); // its close reloads, and that load fails
    ASSERT_TRUE(StepUntil([&] { return failed().Count() == 4; }, 10));
    // Three seconds outlast the 2 second retry, so the request that ends the fourth gap is in the
    // trace before the gaps are measured.
    StepSeconds(3);
    const std::vector<double> gaps = RetryGaps("max", "LoadInterstitial", failed());
    const std::vector<double> expected = {2, 4, 8, 2};
    ASSERT_EQ(gaps.size(), expected.size());
    for (size_t i = 0; i < gaps.size(); ++i)
    {
        // The bounds are lopsided on purpose: a retry may come slightly late, as time moves in
        // whole frames, but hardly early. The 1e-3 only absorbs floating-point error.
        EXPECT_GE(gaps[i], expected[i] - 1e-3) << i;
        EXPECT_LT(gaps[i], expected[i] + 0.1) << i;
    }
    // The show reported through the catalogue, with the facade's (empty) placement, and stamped ads_time.
    EXPECT_EQ(Analytics("tarn_inter_show").Count(), 1u);
    EXPECT_EQ(Analytics("tarn_inter_finish").Count(), 1u);
    EXPECT_GT(game->ads_time, 0);
}

// Unlike the interstitial, the MREC unit keeps its attempt count after a successful load, so the
// count stays at 2 here.
TEST_F(AdUnitsTest, TheMrecRetryCounterNeverResets)
{
    PatchSandbox({{"max", {{"units", {{Unit::MaxMrec, {{"fill", 0}}}}}}}});
    StartMax();
    auto mrec = std::make_shared<MRECCompare>();
    mrec->Init(Unit::MaxMrec);
    const auto failed = [&] { return Trace().Sdk("max").Callbacks().Name("MRec.OnAdLoadFailedEvent"); };
    ASSERT_TRUE(StepUntil([&] { return failed().Count() == 2; }, 30));
    // Two failures have happened and the 4 second wait is running, so the third CreateMRec finds
    // an ad. That call also closes the second gap, which is why two failures give two gaps.
    PatchSandbox({{"max", {{"units", {{Unit::MaxMrec, {{"fill", 1}}}}}}}});
    ASSERT_TRUE(StepUntil([&] { return mrec->CanShowAds(); }, 10));
    EXPECT_EQ(mrec->mrecRetryAttempt, 2);
    const std::vector<double> gaps = RetryGaps("max", "CreateMRec", failed());
    ASSERT_EQ(gaps.size(), 2u);
    EXPECT_NEAR(gaps[0], 2, 0.1);
    EXPECT_NEAR(gaps[1], 4, 0.1);
    EXPECT_EQ(Analytics("tarn_mrec_failed").Count(), 2u);
}

TEST_F(AdUnitsTest, PreviewKeepsTheMaxBannerOffAndOnlyTheAdmobOneShows)
{
    // One fixture serves both passes. Restart begins each with an empty trace, which lets the
    // counts below be 1 or 0 per pass instead of running totals.
    for (const int preview : {0, 1})
    {
        SCOPED_TRACE(preview);
        Restart();
        BuildFacade();
        Make("Admanager").AddComponent<AdManager>();
        // Set before MAX starts and before Init, so that the flag is already there when the banner
        // unit decides whether to create a MAX banner.
        RemoteConfigControl::GetInstance()->preview = preview;
        StartMax();
        auto banner = std::make_shared<BannerCompare>();
        banner->Init(Unit::MaxBN);
        banner->RequestAdmob();
        // With preview 0 both networks must be loaded before Show, otherwise the test would not
        // exercise the choice between them. With preview 1 no MAX banner is created, so waiting
        // for one would time out.
        ASSERT_TRUE(StepUntil([&] { return banner->isAdmobLoaded && (preview == 1 || banner->isMaxLoaded); }, 5));
        EXPECT_EQ(MaxCalls("CreateBanner").Count(), preview == 0 ? 1u : 0u);
        if (preview == 0)
        {
            EXPECT_EQ(MaxCalls("SetBannerExtraParameter")[0].data["key"], "adaptive_banner");
        }
        // Show picks a single network. In pass 0 that is MAX, and the loaded AdMob banner is given
        // up; in pass 1 AdMob shows and stays loaded.
        banner->Show();
        EXPECT_EQ(MaxCalls("ShowBanner").Count(), preview == 0 ? 1u : 0u);
        // The MAX banner drops a loaded AdMob one; else the AdMob one shows.
        EXPECT_EQ(banner->isAdmobLoaded, preview == 1);
        EXPECT_EQ(Trace().Sdk("admob").Calls().Name("BannerView.Show").Count(), preview == 1 ? 1u : 0u);
        EXPECT_EQ(Analytics("ad_banner_show_ready").Count(), 1u);
        // A banner failure does not retry.
        StepSeconds(5);
        EXPECT_EQ(Trace().Sdk("admob").Calls().Name("BannerView.LoadAd").Count(), 1u);
    }
}

TEST_F(AdUnitsTest, ShowWithActionRunsTheCallbackOncePerRewardedShow)
{
    StartMax();
    auto reward = std::make_shared<RewardCompare>();
    reward->Init("t-unknown-rw");
    PatchSandbox({{"max", {{"units", {{"t-unknown-rw", {{"fill", 0}}}}}}}});
    int runs = 0;
    bool onMain = true;
    // With no ad to show, the action is neither run nor kept for later. The shared counter proves
    // it: had this action run at any time, the final check for exactly 1 would fail.
    reward->ShowWithAction([&] { ++runs; });
    EXPECT_FALSE(reward->actionDone);
    EXPECT_TRUE(MaxCalls("ShowRewarded").Empty());

    reward = std::make_shared<RewardCompare>();
    reward->Init(Unit::MaxRW);
    ASSERT_TRUE(StepUntil([&] { return reward->CanShowAds(); }, 5));
    reward->ShowWithAction(
        [&]
        {
            ++runs;
            // Once false, the flag stays false, so a single run off the main thread is enough to
            // fail the check at the end.
            onMain = onMain && engine::IsMainThread();
        });
    EXPECT_EQ(MaxCalls("ShowRewarded").Count(), 1u);
    ASSERT_TRUE(StepUntil([&] { return runs == 1; }, 5));
    // The flag is down again once the action has run, which leaves the unit ready for another
    // show.
    EXPECT_FALSE(reward->actionDone);
    // A second reward notice for the same show pays nothing more.
    MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent.Raise(Unit::MaxRW, sdk::max::Reward{"coin", 1},
                                                             sdk::max::AdInfo{});
    // The extra frames give a wrongly queued second run time to arrive before the count is
    // checked.
    StepFrames(3);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(onMain);
    ASSERT_TRUE(StepUntil([&] { return Analytics("tarn_rw_finish").Count() == 1; }, 5));
}

TEST_F(AdUnitsTest, InitSdkMakesTheUnitsOnItsScheduleAndTheFacadeUsesThem)
{
    game->InitSDK();
    ASSERT_NE(game->bannerView, nullptr); // made at once, so the AdMob start-up has a unit to request on
    ASSERT_TRUE(StepUntil([&] { return !MaxCalls("CreateBanner").Empty(); }, 2));
    // The schedule is measured from the first CreateBanner, not from InitSDK, so the time the SDK
    // takes to start does not shift the expected offsets: interstitial after 1 second, rewarded
    // and MREC after 3.
    const double start = MaxCalls("CreateBanner")[0].t;
    // Waiting for the MREC unit, among the last on the schedule, means the earlier calls can be
    // indexed with [0] below.
    ASSERT_TRUE(StepUntil([&] { return game->MRECView != nullptr; }, 5));
    ASSERT_EQ(MaxCalls("LoadInterstitial").Count(), 1u);
    EXPECT_NEAR(MaxCalls("LoadInterstitial")[0].t - start, 1, 0.05);
    EXPECT_NEAR(MaxCalls("LoadRewarded")[0].t - start, 3, 0.05);
    EXPECT_NEAR(MaxCalls("CreateMRec")[0].t - start, 3, 0.05);
    EXPECT_EQ(MaxCalls("LoadAppOpen").Count(), 1u);
    EXPECT_EQ(MaxCalls("SetSdkKey")[0].data["wellFormed"], true);
    EXPECT_TRUE(game->isAdmobInit);
    EXPECT_EQ(Trace().Sdk("admob").Calls().Name("BannerView.LoadAd").Count(), 1u);
    EXPECT_EQ(Trace().Sdk("admob").Calls().Name("AppOpenAd.Load").Count(), 1u);

    // The facade's unit-present branches.
    ASSERT_TRUE(StepUntil([&] { return game->IsReady() && game->IsReadySkip() && game->MRECView->CanShowAds(); }, 5));
    engine::SceneObject& target = Make("Target");
    // Showing at a scene object also sends the MREC a position, hence one UpdateMRecPosition
    // beside the one ShowMRec.
    game->ShowMREC("any", &target);
    EXPECT_EQ(log().Count("MREC ad is available. Showing ad..."), 1);
    EXPECT_EQ(MaxCalls("ShowMRec").Count(), 1u);
    EXPECT_EQ(MaxCalls("UpdateMRecPosition").Count(), 1u);
    game->HideMREC();
    EXPECT_EQ(MaxCalls("HideMRec").Count(), 1u);
    EXPECT_FALSE(game->MRECView->isShowingMrecMax);
    ASSERT_TRUE(StepUntil([] { return AppOpenManager::IsReady(); }, 5));
    const auto analytics = Trace().Sdk("analytics");
    // Ad callbacks may start on other threads, so this checks that each recorded analytics call
    // was made on the main one.
    for (const auto& e : analytics.Entries())
        EXPECT_EQ(e.thread, "main") << e.line;
}

TEST_F(AdUnitsTest, AMaxAppOpenAdSlowsTheGameThenRestoresScaleAndStep)
{
    StartMax();
    AppOpenManager& holder = AppOpenManager::Instance();
    holder.SubscribeMaxHandlers();
    // A refused show has a side effect: it starts the load that the next line waits for. It is
    // also the first of the two LoadAppOpen calls counted at the end.
    EXPECT_FALSE(holder.ShowAdIfReady()); // not ready: loads
    ASSERT_TRUE(StepUntil([] { return MaxSdk::IsAppOpenAdReady(Unit::MaxAO); }, 3));
    // The step is expected to end at the fixed 0.02, not at the value found before the ad.
    // Starting from 0.004 tells the two apart; starting from 0.02 would pass either way.
    engine::Time::SetFixedDeltaTime(0.004f); // a slow-motion step left behind
    EXPECT_TRUE(holder.ShowAdIfReady());
    ASSERT_TRUE(StepUntil([] { return engine::Time::timeScale() == 0.01f; }, 2));
    ASSERT_TRUE(StepUntil([] { return engine::Time::timeScale() == 1; }, 3));
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_GT(game->ads_time, 0);
    EXPECT_EQ(MaxCalls("LoadAppOpen").Count(), 2u); // reloaded once hidden
}

} // namespace

namespace
{

TEST_F(AdUnitsTest, TheOverlaySampleLoadsSquareRendersAtTheCentreAndForwardsItsButtons)
{
    auto& overlay = Make("Overlay").AddComponent<NativeOverlay>();
    EXPECT_EQ(overlay._adUnitId, sdk::admob::TestAdUnits::NativeOverlay);
    // LoadAd is held back until the log shows that AdMob has been initialised.
    ASSERT_TRUE(StepUntil([&] { return log().Count("Init admob") == 1; }, 2));
    overlay.LoadAd();
    ASSERT_TRUE(StepUntil([&] { return overlay.OverlayAd() != nullptr; }, 3));
    const auto load = Trace().Sdk("admob").Calls().Name("NativeOverlayAd.Load");
    ASSERT_EQ(load.Count(), 1u);
    // Render, hide, show and destroy need the loaded ad, so they follow the wait above. Destroying
    // clears the pointer, and each step has to log its line exactly once.
    overlay.RenderAd();
    overlay.HideAd();
    overlay.ShowAd();
    overlay.DestroyAd();
    EXPECT_EQ(overlay.OverlayAd(), nullptr);
    for (const char* line : {"Loading native overlay ad.", "Rendering Native Overlay ad.", "Hiding Native Overlay ad.",
                             "Showing Native Overlay ad.", "Destroying native overlay ad."})
        EXPECT_EQ(log().Count(line), 1) << line;
    const auto render = Trace().Sdk("admob").Calls().Name("NativeOverlayAd.RenderTemplate");
    ASSERT_EQ(render.Count(), 1u);
    EXPECT_EQ(render[0].data["position"], static_cast<int>(sdk::admob::AdPosition::Center));
}

TEST_F(AdUnitsTest, TheMrecWrapperReportsItsRevenueThroughTheFacade)
{
    StartMax();
    auto mrec = std::make_shared<MRECManager>();
    mrec->InitializeMRecAds(Unit::MaxMrec, 10, 20);
    mrec->Show();
    // Show is called straight after initialisation, without waiting for a load, so the revenue
    // report arrives some frames later. Adjust is polled first, and the analytics impression is
    // checked once that has come through.
    ASSERT_TRUE(StepUntil([&] { return !Trace().Sdk("adjust").Calls().Name("TrackAdRevenue").Empty(); }, 5));
    EXPECT_EQ(MaxCalls("CreateMRec").Count(), 1u);
    EXPECT_EQ(MaxCalls("ShowMRec").Count(), 1u);
    EXPECT_EQ(Analytics("ad_impression").Count(), 1u);
}

} // namespace
