/*
 * Drives the MAX calls against a scripted sandbox and checks the events, layouts, log lines and
 * trace entries that come back. A test subscribes to the static event lists in MaxSdkCallbacks,
 * calls MaxSdk, then steps time forward, because loads, displays and refreshes answer after the
 * delays given in JSON and not inside the call. Handlers therefore have to be added before the
 * steps that raise their events. Locals captured by reference carry the results from the handlers
 * back to the test body.
 */
#include "sdk/max/MaxSdk.h"

#include "sdk/max/MaxSdkCallbacks.h"
#include "tests/testkit/SdkWorld.h"

#include <gtest/gtest.h>
#include <thread>

using namespace sdk::max;
using zk::testkit::SdkWorld;

namespace
{

class MaxSdkTest : public SdkWorld
{
protected:
    MaxSdkTest()
    {
        // A 1080 x 1920 pixel screen at density 3 measures 360 x 640 layout units, and the banner
        // and MRec tests count on those numbers. A load takes 0.2 s, a full-screen ad shows for 1
        // s and a banner refreshes after 10 s, so the step lengths in the tests must change along
        // with these values.
        SetSandboxJson(R"({"screen": {"widthPx": 1080, "heightPx": 1920, "density": 3},
                           "max": {"defaults": {"latencySeconds": 0.2, "displaySeconds": 1, "refreshSeconds": 10,
                                                "network": "Mintegral", "revenue": 0.02}}})");
    }
};

TEST_F(MaxSdkTest, InitialisationNeedsAWellFormedKeyThatIsNeverTraced)
{
    const std::string key(86, 'k');
    // A list instead of a single flag, so that an event raised twice fails the comparison with
    // {true}.
    std::vector<bool> results;
    MaxSdkCallbacks::OnSdkInitializedEvent.Add([&](const SdkConfiguration& c)
                                               { results.push_back(c.isSuccessfullyInitialized); });
    MaxSdk::SetSdkKey(key);
    MaxSdk::InitializeSdk();
    // InitializeSdk returns before the work is done; the flag turns true in a later step.
    EXPECT_FALSE(MaxSdk::IsInitialized());
    ASSERT_TRUE(StepUntil([&] { return MaxSdk::IsInitialized(); }));
    StepFrames(1);
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(Trace().Text().find(key), std::string::npos);
    EXPECT_FALSE(log().Contains(key));
}

TEST_F(MaxSdkTest, FullScreenEventsArriveOnTheMaxWorkerInOrder)
{
    const auto mainId = std::this_thread::get_id();
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    // Both vectors grow in the same call, so events[i] ran on threads[i].
    const auto note = [&](std::string what)
    {
        events.push_back(std::move(what));
        threads.push_back(std::this_thread::get_id());
    };
    using C = MaxSdkCallbacks::Rewarded;
    C::OnAdLoadedEvent.Add([&](const std::string&, const AdInfo& i) { note("loaded:" + i.networkName); });
    C::OnAdDisplayedEvent.Add([&](const std::string&, const AdInfo& i) { note("displayed:" + i.placement); });
    C::OnAdRevenuePaidEvent.Add([&](const std::string&, const AdInfo& i)
                                { note("revenue:" + std::to_string(i.revenue)); });
    C::OnAdReceivedRewardEvent.Add([&](const std::string&, const Reward&, const AdInfo&) { note("reward"); });
    C::OnAdHiddenEvent.Add([&](const std::string&, const AdInfo&) { note("hidden"); });

    MaxSdk::LoadRewardedAd("rw");
    ASSERT_TRUE(StepUntil([] { return MaxSdk::IsRewardedAdReady("rw"); }));
    MaxSdk::ShowRewardedAd("rw", "Revice");
    // Checked before any step: the show uses up the ad at the call itself, not when the display
    // begins.
    EXPECT_FALSE(MaxSdk::IsRewardedAdReady("rw")) << "a shown ad is spent";
    // 1.5 s outlasts the 1 s display, so the hidden event falls inside this step. The revenue of
    // 0.02 reads "0.020000" because std::to_string prints six decimals.
    StepSeconds(1.5);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded:Mintegral", "displayed:Revice", "revenue:0.020000", "reward",
                                                "hidden"}));
    for (const auto id : threads)
        EXPECT_NE(id, mainId);
}

TEST_F(MaxSdkTest, ReadyIsFalseForEmptyOrUnknownUnits)
{
    EXPECT_FALSE(MaxSdk::IsInterstitialReady(""));
    EXPECT_FALSE(MaxSdk::IsAppOpenAdReady("never-loaded"));
    // Asking whether an ad is ready must not start a load as a side effect.
    EXPECT_TRUE(Trace().Calls().Name("LoadInterstitial").Empty());
}

TEST_F(MaxSdkTest, ShowingAnAdThatIsNotReadyFailsToDisplay)
{
    std::vector<std::string> failures;
    // The unit, error code and network are joined into one string. No ad was loaded, so the
    // network name is empty and the text ends in a bare "|".
    MaxSdkCallbacks::AppOpen::OnAdDisplayFailedEvent.Add(
        [&](const std::string& unit, const ErrorInfo& e, const AdInfo& info)
        { failures.push_back(unit + "|" + ToString(e.code) + "|" + info.networkName); });
    MaxSdk::ShowAppOpenAd("ao");
    StepFrames(2);
    EXPECT_EQ(failures, std::vector<std::string>{"ao|FullscreenAdNotReady|"});
    // A show that fails must not leave the game paused, since no hidden event would follow to
    // resume it.
    EXPECT_FALSE(engine().isPaused());
}

TEST_F(MaxSdkTest, LoadFailuresCarryTheSandboxErrorAndAReloadFromTheCallbackWorks)
{
    // A fill of 0 makes every load of this unit fail with the scripted error.
    SetSandboxJson(R"({"max": {"units": {"fa": {"fill": 0, "latencySeconds": 0.2,
                        "errors": [{"code": -1009, "message": "No network"}]}}}})");
    std::vector<std::string> errors;
    MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent.Add(
        [&](const std::string& unit, const ErrorInfo& e)
        {
            errors.push_back(ToString(e.code) + ":" + e.message);
            // The push comes first, so sizes 1 and 2 reload and size 3 stops the chain. Three
            // loads of 0.2 s fit well within the 2 s stepped below.
            if (errors.size() < 3) MaxSdk::LoadInterstitial(unit); // re-entrant, on the worker
        });
    MaxSdk::LoadInterstitial("fa");
    StepSeconds(2);
    EXPECT_EQ(errors, std::vector<std::string>(3, "NoNetwork:No network"));
}

TEST_F(MaxSdkTest, SubscribingAndUnsubscribingDuringARaiseIsSafeAndOrdered)
{
    std::vector<std::string> calls;
    // Captured by reference because the token exists only after the first handler has been added.
    // It is set before any load, so the handler reads the real value.
    sdk::sandbox::CallbackToken second = 0;
    auto& list = MaxSdkCallbacks::Interstitial::OnAdLoadedEvent;
    list.Add(
        [&](const std::string&, const AdInfo&)
        {
            calls.push_back("first");
            list.Remove(second); // not yet reached: skipped
            // A handler added during a raise waits for the next one. The first raise gives first,
            // third; the second gives first, third, late. The second raise also adds another
            // "late", which does not run in it.
            list.Add([&](const std::string&, const AdInfo&) { calls.push_back("late"); });
        });
    second = list.Add([&](const std::string&, const AdInfo&) { calls.push_back("second"); });
    list.Add([&](const std::string&, const AdInfo&) { calls.push_back("third"); });
    MaxSdk::LoadInterstitial("fa");
    StepSeconds(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    MaxSdk::LoadInterstitial("fa");
    StepSeconds(0.5);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third", "first", "third", "late"}));
}

TEST_F(MaxSdkTest, BannerLoadsHiddenRefreshesAndPaysOnlyWhileShown)
{
    // After 0.5 s the banner has loaded once but earned nothing. Showing it pays for that load,
    // and the 10 s refresh then brings the second load and the second payment.
    int loaded = 0, paid = 0;
    MaxSdkCallbacks::Banner::OnAdLoadedEvent.Add([&](const std::string&, const AdInfo&) { ++loaded; });
    MaxSdkCallbacks::Banner::OnAdRevenuePaidEvent.Add([&](const std::string&, const AdInfo&) { ++paid; });
    MaxSdk::CreateBanner("bn", BannerPosition::BottomCenter);
    MaxSdk::SetBannerExtraParameter("bn", "adaptive_banner", "true");
    StepSeconds(0.5);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(paid, 0) << "hidden until shown";
    const auto layout = MaxSdk::GetBannerLayout("bn");
    EXPECT_FLOAT_EQ(layout.width, 360);
    EXPECT_FLOAT_EQ(layout.height, 56);
    // The layout is in density-independent units with y at the top edge, so a bottom banner starts
    // at 640 - 56 = 584.
    EXPECT_FLOAT_EQ(layout.y, 640 - 56);
    MaxSdk::ShowBanner("bn");
    StepFrames(2);
    EXPECT_EQ(paid, 1);
    StepSeconds(10.5);
    EXPECT_EQ(loaded, 2) << "auto refresh raises loaded again";
    EXPECT_EQ(paid, 2);

    MaxSdk::CreateBanner("bn", BannerPosition::TopCenter); // replaces
    StepSeconds(0.5);
    EXPECT_EQ(loaded, 3);
    // The old banner was visible, but its replacement starts hidden again and needs its own
    // ShowBanner.
    EXPECT_FALSE(MaxSdk::GetBannerLayout("bn").visible);
    MaxSdk::DestroyBanner("bn");
    // 30 s covers three refresh periods, so a refresh timer that outlived the banner would raise
    // the count.
    StepSeconds(30);
    EXPECT_EQ(loaded, 3);
}

TEST_F(MaxSdkTest, MrecIsPlacedCentredOrAtItsPosition)
{
    MaxSdk::CreateMRec("mrec", AdViewPosition::Centered);
    auto l = MaxSdk::GetMRecLayout("mrec");
    // Centring splits the free space in half: (360 - 300) / 2 = 30 across and (640 - 250) / 2 =
    // 195 down.
    EXPECT_FLOAT_EQ(l.x, 30);
    EXPECT_FLOAT_EQ(l.y, 195);
    MaxSdk::UpdateMRecPosition("mrec", 55.7f, 288.7f);
    l = MaxSdk::GetMRecLayout("mrec");
    // Explicit coordinates come back unrounded, and moving the view leaves its width at 300.
    EXPECT_FLOAT_EQ(l.x, 55.7f);
    EXPECT_FLOAT_EQ(l.width, 300);
    MaxSdk::UpdateMRecPosition("mrec", AdViewPosition::TopLeft);
    EXPECT_FLOAT_EQ(MaxSdk::GetMRecLayout("mrec").y, 0);
    EXPECT_FLOAT_EQ(MaxSdkUtils::GetScreenDensity(), 3);
    MaxSdk::ShowMRec("unknown");
    EXPECT_TRUE(log().Contains("no MRec was created"));
}

TEST_F(MaxSdkTest, ExpandedAndCollapsedFollowAClick)
{
    // A click probability of 1 takes chance out of the test. After 1 s the click and the expansion
    // have arrived; the collapse follows within the next 2 s.
    SetSandboxJson(R"({"max": {"defaults": {"latencySeconds": 0.1, "clickProbability": 1, "displaySeconds": 2}}})");
    std::vector<std::string> events;
    MaxSdkCallbacks::MRec::OnAdClickedEvent.Add([&](const std::string&, const AdInfo&) { events.push_back("click"); });
    MaxSdkCallbacks::MRec::OnAdExpandedEvent.Add([&](const std::string&, const AdInfo&)
                                                 { events.push_back("expand"); });
    MaxSdkCallbacks::MRec::OnAdCollapsedEvent.Add([&](const std::string&, const AdInfo&)
                                                  { events.push_back("collapse"); });
    MaxSdk::CreateMRec("mrec", 0, 0);
    MaxSdk::ShowMRec("mrec");
    StepSeconds(1);
    EXPECT_EQ(events, (std::vector<std::string>{"click", "expand"}));
    StepSeconds(2);
    EXPECT_EQ(events.back(), "collapse");
}

} // namespace
