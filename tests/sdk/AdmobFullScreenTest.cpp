/*
 * Drives interstitial and rewarded ads through load, show and close in a sandbox whose fill,
 * latency, display time and revenue come from JSON. Load answers on the AdMob worker thread, never
 * inside the call, so tests step frames until a callback has set a local. Showing an ad pauses the
 * app by default and raises opened, impression and paid; after the display time, or a scripted
 * close, the pause ends and closed follows. Callbacks write to locals by reference, so those must
 * outlive the answers.
 */
#include "engine/core/Component.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/admob/MobileAds.h"
#include "tests/testkit/SdkWorld.h"

#include <gtest/gtest.h>
#include <thread>

using namespace sdk::admob;
using zk::testkit::SdkWorld;

namespace
{

// Records OnApplicationPause notices in order.
class PauseProbe : public engine::Behaviour
{
public:
    std::vector<bool> notices;
    void OnApplicationPause(bool paused) override { notices.push_back(paused); }
};

class AdmobFullScreenTest : public SdkWorld
{
protected:
    // These tests count the frames of a hold: callbacks are awaited by the frame that delivers them.
    AdmobFullScreenTest()
    {
        SetOptions([](sdk::sandbox::SandboxOptions& o) { o.delivery = sdk::sandbox::Delivery::Worker; });
    }
    // Steps frames until the load is answered, and gives null when it failed. The callback writes
    // to locals of this method, so returning earlier would leave it with dangling references.
    std::shared_ptr<InterstitialAd> LoadInterstitial(const std::string& unit)
    {
        std::shared_ptr<InterstitialAd> ad;
        bool answered = false;
        InterstitialAd::Load(unit, {},
                             [&](std::shared_ptr<InterstitialAd> a, std::optional<LoadAdError>)
                             {
                                 ad = std::move(a);
                                 answered = true;
                             });
        // EXPECT and not ASSERT, because ASSERT returns without a value and so compiles only in
        // void functions.
        EXPECT_TRUE(StepUntil([&] { return answered; }));
        return ad;
    }
};

TEST_F(AdmobFullScreenTest, InitializeAndLoadAnswerOnTheAdmobWorkerThread)
{
    const auto mainId = std::this_thread::get_id();
    std::thread::id initThread, loadThread;
    bool initDone = false, loadDone = false;
    MobileAds::Initialize(
        [&](const InitializationStatus& status)
        {
            initThread = std::this_thread::get_id();
            // An empty adapter map leaves the flag false, so the wait below would fail rather than
            // pass with no status.
            initDone = !status.adapterStatusMap.empty();
        });
    InterstitialAd::Load("unit-a", {},
                         [&](std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)
                         {
                             loadThread = std::this_thread::get_id();
                             loadDone = true;
                         });
    EXPECT_FALSE(initDone) << "answers never arrive inside the call";
    ASSERT_TRUE(StepUntil([&] { return initDone && loadDone; }));
    EXPECT_NE(initThread, mainId);
    EXPECT_EQ(initThread, loadThread) << "one AdMob worker thread";
    EXPECT_EQ(Trace().Sdk("admob").Callbacks().Name("InterstitialAd.Load")[0].thread, "admob-worker");
}

TEST_F(AdmobFullScreenTest, FillFollowsTheSeededSandbox)
{
    SetSandboxJson(R"({"admob": {"defaults": {"fill": 0.5, "latencySeconds": [0.1, 0.2],
                        "errors": [{"code": 3, "message": "No fill."}, {"code": 2, "message": "Network error."}]}}})");
    // Loads go one at a time, each awaited, so the random draws happen in a fixed order and two
    // runs can be compared.
    const auto run = [this]
    {
        std::vector<std::string> outcomes;
        for (int i = 0; i < 12; ++i)
        {
            std::string outcome;
            InterstitialAd::Load("unit-a", {},
                                 [&](std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> e)
                                 { outcome = ad ? "fill" : std::to_string(e->GetCode()) + ":" + e->GetMessage(); });
            // An unanswered load is not reported here; it leaves an empty outcome, which the check
            // of permitted strings refuses.
            StepUntil([&] { return !outcome.empty(); });
            outcomes.push_back(outcome);
        }
        return outcomes;
    };
    const auto first = run();
    EXPECT_NE(std::count(first.begin(), first.end(), "fill"), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), "fill"), 12);
    for (const auto& o : first)
        EXPECT_TRUE(o == "fill" || o == "3:No fill." || o == "2:Network error.") << o;

    Restart(); // same seed, fresh sandbox
    EXPECT_EQ(run(), first);
}

TEST_F(AdmobFullScreenTest, FillZeroFailsEveryLoadButTestUnitsAlwaysFill)
{
    SetSandboxJson(R"({"admob": {"defaults": {"fill": 0}}})");
    int failures = 0, fills = 0;
    for (int i = 0; i < 5; ++i)
    {
        InterstitialAd::Load("real-unit", {}, [&](auto ad, auto) { ad ? ++fills : ++failures; });
        InterstitialAd::Load(TestAdUnits::Interstitial, {}, [&](auto ad, auto) { ad ? ++fills : ++failures; });
    }
    // Five rounds of two loads give ten answers; with fill 0, only the five test-unit loads can be
    // filled.
    ASSERT_TRUE(StepUntil([&] { return failures + fills == 10; }));
    EXPECT_EQ(failures, 5);
    EXPECT_EQ(fills, 5);
}

TEST_F(AdmobFullScreenTest, ShowRunsItsEventsHoldsTheGameAndClosesAfterTheDisplayTime)
{
    SetSandboxJson(R"({"admob": {"defaults": {"displaySeconds": 2, "revenue": 0.0015, "currency": "EUR"}}})");
    auto& probe = Make("probe").AddComponent<PauseProbe>();
    // One frame lets the launch notice arrive so it can be cleared, leaving the probe with nothing
    // but the notices of the ad.
    StepFrames(1);
    probe.notices.clear(); // the launch notice
    auto ad = LoadInterstitial("unit-a");
    ASSERT_TRUE(ad);
    ASSERT_TRUE(ad->CanShowAd());

    std::vector<std::string> events;
    std::vector<bool> pausedAtEvent;
    AdValue paid;
    ad->OnAdFullScreenContentOpened.Add([&] { events.push_back("opened"); });
    ad->OnAdImpressionRecorded.Add([&] { events.push_back("impression"); });
    ad->OnAdPaid.Add(
        [&](const AdValue& v)
        {
            paid = v;
            events.push_back("paid");
        });
    ad->OnAdFullScreenContentClosed.Add(
        [&]
        {
            events.push_back("closed");
            // True only if the probe already holds pause and then resume, {true, false}, when
            // closed is raised.
            pausedAtEvent.push_back(probe.notices.size() == 2 && !probe.notices[1]);
        });
    ad->Show();
    EXPECT_FALSE(ad->CanShowAd());
    StepFrames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid"}));
    // Micros are millionths of the currency unit: 0.0015 x 1,000,000 = 1500.
    EXPECT_EQ(paid.valueMicros, 1500);
    EXPECT_EQ(paid.currencyCode, "EUR");
    EXPECT_TRUE(engine().isPaused());
    EXPECT_EQ(probe.notices, std::vector<bool>{true});
    EXPECT_TRUE(sandbox().FullscreenShowing());

    StepSeconds(1.5);
    EXPECT_TRUE(engine().isPaused()) << "held for its display time";
    // 1.5 + 1.0 = 2.5 s in total, past the 2 s display time.
    StepSeconds(1.0);
    EXPECT_FALSE(engine().isPaused());
    EXPECT_EQ(events.back(), "closed");
    EXPECT_EQ(pausedAtEvent, std::vector<bool>{true}) << "resume notice just before the closed callback";
}

TEST_F(AdmobFullScreenTest, ScriptedCloseEndsTheHoldAtOnce)
{
    SetSandboxJson(R"({"admob": {"defaults": {"displaySeconds": 60}}})");
    auto ad = LoadInterstitial("unit-a");
    bool closed = false;
    ad->OnAdFullScreenContentClosed.Add([&] { closed = true; });
    ad->Show();
    // A few frames open the ad; the 60 s display time is far off, so only the scripted close can
    // end the hold.
    StepFrames(3);
    ASSERT_TRUE(engine().isPaused());
    EXPECT_TRUE(sandbox().CloseFullscreenAd());
    StepFrames(1);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(engine().isPaused());
    EXPECT_FALSE(sandbox().CloseFullscreenAd()) << "nothing left to close";
}

TEST_F(AdmobFullScreenTest, WithoutFullscreenPauseTheFramesGoOn)
{
    SetSandboxJson(R"({"fullscreenPausesApp": false, "admob": {"defaults": {"displaySeconds": 1}}})");
    auto ad = LoadInterstitial("unit-a");
    bool closed = false;
    ad->OnAdFullScreenContentClosed.Add([&] { closed = true; });
    ad->Show();
    // Taken after Show, so the difference counts frames run while the ad is up; a hold would keep
    // the count low. The 1.1 s also covers the 1 s display time.
    const int before = engine().time().frameCount;
    StepSeconds(1.1);
    EXPECT_TRUE(closed);
    EXPECT_GT(engine().time().frameCount - before, 60) << "no frame was held";
}

TEST_F(AdmobFullScreenTest, ASecondShowOrAShowDuringAnotherAdFailsToOpen)
{
    auto first = LoadInterstitial("unit-a");
    auto second = LoadInterstitial("unit-b");
    std::vector<std::string> failures;
    first->OnAdFullScreenContentFailed.Add([&](const AdError& e) { failures.push_back("first:" + e.GetMessage()); });
    second->OnAdFullScreenContentFailed.Add([&](const AdError& e) { failures.push_back("second:" + e.GetMessage()); });
    first->Show();
    second->Show(); // while the first is about to show
    StepFrames(2);
    // Closing the first ad and stepping on clears the screen, so its second Show fails for being
    // spent and not for another ad showing.
    sandbox().CloseFullscreenAd();
    StepFrames(2);
    first->Show(); // spent
    StepFrames(2);
    EXPECT_EQ(failures, (std::vector<std::string>{"second:Another full-screen ad is already showing.",
                                                  "first:The ad has already been shown."}));
}

TEST_F(AdmobFullScreenTest, RewardedPaysTheRewardBeforeClosed)
{
    SetSandboxJson(R"({"admob": {"defaults": {"rewardType": "coins", "rewardAmount": 25, "displaySeconds": 1}}})");
    std::shared_ptr<RewardedAd> ad;
    RewardedAd::Load("rw", {}, [&](auto a, auto) { ad = a; });
    ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
    std::vector<std::string> order;
    ad->OnAdFullScreenContentClosed.Add([&] { order.push_back("closed"); });
    // The cast drops the decimals, so 25 coins becomes "coins:25".
    ad->Show([&](const Reward& r) { order.push_back(r.type + ":" + std::to_string(static_cast<int>(r.amount))); });
    StepSeconds(1.5);
    EXPECT_EQ(order, (std::vector<std::string>{"coins:25", "closed"}));
}

TEST_F(AdmobFullScreenTest, CallbacksMayLoadAndDestroyReentrantly)
{
    SetSandboxJson(R"({"admob": {"defaults": {"fill": 0, "latencySeconds": 0.5}}})");
    int failures = 0;
    // A named std::function lets the callback call load again; it must stay alive until the last
    // answer, which the 3 s step ensures.
    std::function<void()> load = [&]
    {
        InterstitialAd::Load("unit-a", {},
                             [&](auto, auto error)
                             {
                                 // Failures 1 and 2 reload and the third stops: three loads at 0.5
                                 // s take about 1.5 s of the 3 s stepped.
                                 if (error && ++failures < 3) load(); // reload from the worker
                             });
    };
    load();
    StepSeconds(3);
    EXPECT_EQ(failures, 3);

    SetSandboxJson(R"({"admob": {"defaults": {"displaySeconds": 0}}})");
    auto ad = LoadInterstitial("unit-a");
    int closed = 0;
    // Destroys the ad from inside its own event, while the list that called this listener is still
    // being raised.
    ad->OnAdFullScreenContentOpened.Add([&] { ad->Destroy(); });
    ad->OnAdFullScreenContentClosed.Add([&] { ++closed; });
    ad->Show();
    StepSeconds(1);
    EXPECT_EQ(closed, 0) << "a destroyed ad raises nothing more";
    EXPECT_FALSE(engine().isPaused()) << "its hold still ends";
}

} // namespace
