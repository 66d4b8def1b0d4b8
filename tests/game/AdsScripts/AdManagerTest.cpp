/*
 * Checks the ad facade against the ad library and the sandboxed SDKs: which requests reach an SDK,
 * which events and log lines they leave, and when the break counter restarts. The facade tests
 * start from a world built library first, then game, then one frame. They play the SDK's part by
 * setting library flags, which take effect in the following frames. What went out is read from
 * recorded calls, the trace and the log; these grow during a test, so a test clears them or allows
 * for earlier entries. Separate fixtures cover revenue reports and app-open readiness.
 */
#include "game/AdsScripts/AdManager.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Application.h"
#include "game/AdsScripts/AppOpenManager.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/gameplay/GameManager.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxTypes.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"
#include "tests/testkit/SdkWorld.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;
using Tarn_Library::NET::AdsManager;

class GameAdFacade : public game_ads_test::GameAdsWorld
{
protected:
    GameAdFacade()
    {
        BuildLibrary();
        BuildGame();
        StepFrames(1);
    }
};

// A refused request differs from a shown one only in the SDK call: both events still go out and
// the counter still returns to 0. The rows run on in one world without a restart, so elapsed time
// and ad state carry over from row to row.
TEST_F(GameAdFacade, EveryInterstitialRequestSendsBothEventsAndRestartsTheBreakCounter)
{
    const struct
    {
        const char* placement;
        bool shown;
    } cases[] = {{"mission", true}, {"nowhere", false}, {"menu", false}}; // "menu" is inside its 30 s interval
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.placement);
        sandbox().trace().Clear();
        log().Clear();
        // The call count runs on over the rows, so only the difference belongs to this request.
        const int shownBefore = maxCore->Count("ShowFA");
        // Starting from a value other than 0 makes the restart visible even where no ad is shown.
        ads->breakAds = 42;

        ads->ShowAdUnit(c.placement);

        const std::string p = c.placement;
        // The first event carries the placement as a text parameter; the second has it in its name
        // and takes no parameter.
        EXPECT_EQ(Analytics(), (Strings{"tarn_inter_show_ready|location:text=" + p, "inter_" + p}));
        EXPECT_EQ(Echoes(), (Strings{"tarn_inter_show_ready|" + p, "inter_" + p}));
        EXPECT_EQ(ads->breakAds, 0);
        EXPECT_EQ(maxCore->Count("ShowFA") - shownBefore, c.shown ? 1 : 0);
    }
}

TEST_F(GameAdFacade, RewardedVideoCallsBackOnlyForAGrantedReward)
{
    AdsManager& library = *AdsManager::Ins();
    // The counter is never -1 in this test, so a later 0 proves that the callback ran and saw the
    // counter already restarted.
    float counterSeenByDone = -1;
    int doneCalls = 0;
    const auto done = [&]
    {
        ++doneCalls;
        counterSeenByDone = ads->breakAds;
    };

    // Refused: no ad ready.
    maxCore->rwReady = false;
    ads->breakAds = 30;
    ads->ShowRewardVideo(done, "Revice");
    library.isGetReward = true; // a stray flag must not reach a refused request's callback
    StepFrames(3);
    EXPECT_TRUE(log().Contains("Reward video is disabled"));
    EXPECT_EQ(doneCalls, 0);
    EXPECT_EQ(ads->breakAds, 30);
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 0);

    // Shown and closed without the reward.
    maxCore->rwReady = true;
    log().Clear();
    ads->ShowRewardVideo(done, "mission_reward");
    // Plays the SDK's report that the ad was closed; no reward is granted for this request.
    library.isFAHidden = true;
    StepFrames(3);
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 1);
    EXPECT_FALSE(log().Contains("Reward video is disabled"));
    EXPECT_EQ(doneCalls, 0);
    // Still the 30 set before the refused request: neither a refusal nor an ad closed without its
    // reward touches the counter.
    EXPECT_EQ(ads->breakAds, 30);

    // Shown and granted: the counter is 0 before the caller's callback runs.
    ads->ShowRewardVideo(done, "try_hero");
    EXPECT_EQ(AdsManager::LastRewardedPos, "try_hero");
    library.isGetReward = true;
    StepFrames(1);
    EXPECT_EQ(doneCalls, 1);
    EXPECT_EQ(counterSeenByDone, 0);
    EXPECT_EQ(ads->breakAds, 0);

    // A granted reward without a callback still restarts the counter.
    ads->breakAds = 12;
    // The callback is an empty function here. The grant has to restart the counter without calling
    // it, since calling an empty std::function throws.
    ads->ShowRewardVideo({}, "try_hero");
    library.isGetReward = true;
    StepFrames(1);
    EXPECT_EQ(ads->breakAds, 0);
}

TEST_F(GameAdFacade, BannerGoesToTheLibraryAndAppOpenDoesNothing)
{
    ads->ShowBanner();
    ads->HideBanner();
    // The manager is one shared instance, so an ad it may still hold is dropped first; otherwise
    // the readiness check at the end could answer for that ad.
    AppOpenManager::Instance().appOpenAd.reset();
    ads->ShowOpenAds();
    // The list is the whole history: two calls from the set-up, then the banner pair. The app-open
    // request adds nothing to it.
    EXPECT_EQ(maxCore->calls, (Strings{"InitStats", "InitializeMediation(1,1,0,1,0)", "ShowBanner", "HiddenBanner"}));
    EXPECT_FALSE(AppOpenManager::IsReady());
}

// An MREC unit that can show and records what the facade asks of it.
class ShowableMrec : public MRECCompare
{
public:
    std::vector<std::string> calls;
    // This answer makes the facade forward its requests; with the base's answer it logs a refusal
    // instead.
    bool CanShowAds() override { return true; }
    // The two overloads leave different texts, so a test can tell which one the facade chose and
    // whether a camera came along.
    void ShowMrec(engine::SceneObject* target, engine::Camera* camera) override
    {
        calls.push_back(target->name() + (camera != nullptr ? " with camera" : " without camera"));
    }
    void ShowMrec(engine::SceneObject* target) override { calls.push_back(target->name()); }
    void HideMrec() override { calls.push_back("hide"); }
};

TEST_F(GameAdFacade, MrecAndReadinessAnswerFromTheUnitsWhenThereAreAny)
{
    engine::SceneObject& target = Make("Slot");
    ads->ShowMREC("language", &target);
    ads->HideMREC();
    // With no unit set, showing and hiding each log the refusal, which makes two.
    EXPECT_EQ(log().Count("No MREC ad available at the moment."), 2);
    EXPECT_FALSE(ads->IsReady());
    EXPECT_FALSE(ads->IsReadySkip());

    // Units answering as the base does still refuse.
    ads->MRECView = std::make_shared<MRECCompare>();
    ads->rewardView = std::make_shared<RewardCompare>();
    ads->interView = std::make_shared<InterstitialConpare>();
    ads->HideMREC();
    // The count runs on from the two above; hiding with a base unit adds the third.
    EXPECT_EQ(log().Count("No MREC ad available at the moment."), 3);
    EXPECT_FALSE(ads->IsReady());
    EXPECT_FALSE(ads->IsReadySkip());

    auto unit = std::make_shared<ShowableMrec>();
    ads->MRECView = unit;
    ads->ShowMREC("language", &target);
    // Passing a camera argument picks the longer overload even when it is null, so this call is
    // recorded as without camera and not as the plain name.
    ads->ShowMREC("language", &target, nullptr);
    ads->HideMREC();
    EXPECT_EQ(unit->calls, (Strings{"Slot", "Slot without camera", "hide"}));
    EXPECT_EQ(log().Count("MREC ad is available. Showing ad..."), 2);
    EXPECT_EQ(log().Count("MREC ad is available. Hiding ad..."), 1);
}

// The ad falls due at ads_time plus the remote interval, 5 + 20 = 25 s. After 24.5 s that is not
// reached, after 25.5 s it is. The interval alone would already have passed at the first check, so
// the test also shows that ads_time counts.
TEST_F(GameAdFacade, ForceAdsAreDueOnceTheRemoteIntervalHasPassed)
{
    remote->ads_time = 20;
    ads->ads_time = 5;
    StepSeconds(24.5);
    EXPECT_FALSE(ads->CanShowForceAds());
    StepSeconds(1);
    EXPECT_TRUE(ads->CanShowForceAds());
}

TEST_F(GameAdFacade, OneFacadePersistsAndEveryCreationSetsTheFrameRate)
{
    // Set to 30 first, so the 60 read below can only come from the second facade. It is read
    // before any frame is stepped, which means that adding the component sets the rate even though
    // this duplicate is about to go.
    engine::Application::SetTargetFrameRate(30);
    engine::SceneObject& second = Make("Second");
    second.AddComponent<AdManager>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // One frame later the duplicate is gone, while the first facade is still the instance.
    StepFrames(1);
    EXPECT_EQ(AdManager::instance(), ads);
    EXPECT_EQ(engine::FindAll<AdManager>().size(), 1u);
    EXPECT_EQ(AdManager::GetInstance(), ads);

    // The first facade survives a scene load.
    WriteFile("scenes/Other.json", R"({"objects": [{"name": "Other"}]})");
    ASSERT_TRUE(LoadScene("Other"));
    StepFrames(1);
    EXPECT_EQ(AdManager::instance(), ads);
    // The game manager went with the old scene, which shows that the load did clear scene objects
    // and the facade outlived it.
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameAdFacade, OnDemandFacadeIsANewObjectNamedAdmanager)
{
    engine::Destroy(&ads->gameObject());
    // The frame lets the destruction take effect, so the instance is null before a new facade is
    // asked for.
    StepFrames(1);
    ASSERT_EQ(AdManager::instance(), nullptr);
    AdManager* made = AdManager::GetInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "Admanager");
    EXPECT_EQ(made->ads_time, -100);
    // Asking again returns the facade just made instead of building another.
    EXPECT_EQ(AdManager::GetInstance(), made);
}

// ---- Revenue reports -------------------------------------------------------------------------------------------

class RevenueReports : public game_ads_test::GameAdsWorld
{
};

// Each impression is offered to both sinks, and each sink applies its own bounds. For MAX, 0
// reaches Adjust alone, 0.5 is still accepted by both and 0.6 by neither. AdMob amounts come in
// micros: 1500 / 1000000 = 0.0015.
TEST_F(RevenueReports, BoundsDecideWhichSinkHearsOfAnImpression)
{
    sdk::max::AdInfo info;
    info.adUnitIdentifier = "unit-7";
    info.adFormat = "INTER";
    info.networkName = "AppLovin Exchange";
    // Builds a sender that the loop runs later, once the trace is cleared. The sender copies the
    // revenue but refers to info, so info has to live as long as the cases do.
    const auto max = [&](double revenue)
    {
        return [&info, revenue]
        {
            AdManager::SendAdjustRevenueMAX(revenue, "unit-7", "mission", "AppLovin Exchange");
            AdManager::SendFirebaseRevenueMAX(revenue, info);
        };
    };
    const auto admob = [](double micros)
    {
        return [micros]
        {
            AdManager::SendAdjustRevenueAdmob(micros, "EUR");
            AdManager::SendFirebaseRevenueAdmob(micros, "EUR");
        };
    };
    // The middle part of a JSON object with its commas; source and revenue are put before it and
    // the unit after it in the last check.
    const std::string maxRecord = R"(,"currency":"USD","network":"AppLovin Exchange","placement":"mission",)";
    const std::string maxEvent = "ad_impression|ad_platform:text=AppLovin|ad_source:text=AppLovin Exchange|"
                                 "ad_unit_name:text=unit-7|ad_format:text=INTER|value:double=";
    const struct
    {
        const char* name;
        std::function<void()> send;
        Strings adjust; // source, revenue
        Strings analytics;
    } cases[] = {
        {"MAX 0 reaches Adjust only", max(0), {"applovin_max_sdk 0.0"}, {}},
        {"MAX 0.5 reaches both", max(0.5), {"applovin_max_sdk 0.5"}, {maxEvent + "0.5|currency:text=USD"}},
        {"MAX 0.6 reaches neither", max(0.6), {}, {}},
        {"AdMob 0 reaches Adjust only", admob(0), {"admob_sdk 0.0"}, {}},
        {"AdMob 1500 micros reaches both",
         admob(1500),
         {"admob_sdk 0.0015"},
         {"ad_impression|value:double=0.0015|currency:text=EUR|ad_platform:text=Admob|ad_source:text=Admob"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sandbox().trace().Clear();
        c.send();
        Strings adjust;
        const auto records = Trace().Sdk("adjust").Name("TrackAdRevenue");
        // The revenue is compared as JSON text, where a double keeps its fraction: zero reads 0.0,
        // while an integer in the record would read 0 and fail.
        for (const auto& e : records.Entries())
            adjust.push_back(e.data["source"].get<std::string>() + " " + e.data["revenue"].dump());
        EXPECT_EQ(adjust, c.adjust);
        EXPECT_EQ(Analytics(), c.analytics);
    }
    // The MAX record carries the unit, placement and network; AdMob's only its amount and currency.
    sandbox().trace().Clear();
    // The first pair of parentheses builds the sender, the second runs it.
    max(0.25)();
    // 2000000 micros are 2.0. That is above the MAX amount of 0.6 that was dropped, yet it is
    // still recorded for Adjust, so the upper bound seen for MAX does not hold here.
    admob(2000000)();
    const auto records = Trace().Sdk("adjust").Name("TrackAdRevenue");
    ASSERT_EQ(records.Count(), 2u);
    // Both sides are compared as parsed JSON, so the order of the keys does not matter.
    EXPECT_EQ(records[0].data, nlohmann::json::parse(R"({"source":"applovin_max_sdk","revenue":0.25)" + maxRecord +
                                                     R"("unit":"unit-7"})"));
    EXPECT_EQ(records[1].data, nlohmann::json::parse(R"({"source":"admob_sdk","revenue":2.0,"currency":"EUR",
        "network":"","placement":"","unit":""})"));
}

} // namespace

namespace
{

// The keys file of the repository's example and ads that always fill.
class AppOpenReadiness : public zk::testkit::SdkWorld
{
protected:
    AppOpenReadiness()
    {
        // The settings file supplies the MAX app-open unit that readiness depends on. With the
        // sandbox values set after it, loads succeed after 0.1 s, so a test has to step time
        // before an ad is ready.
        SetOptions([](sdk::sandbox::SandboxOptions& o)
                   { o.settingsFile = std::string(ZK_SOURCE_DIR) + "/data/settings.example.json"; });
        SetSandboxJson(R"({"max": {"defaults": {"fill": 1, "latencySeconds": 0.1}},
                           "admob": {"defaults": {"fill": 1, "latencySeconds": 0.1}}})");
        AppOpenManager::Instance().appOpenAd.reset();
    }
    // The manager is shared beyond this fixture, so its ad is dropped at both ends and cannot
    // change the answer in another test.
    ~AppOpenReadiness() override { AppOpenManager::Instance().appOpenAd.reset(); }
};

TEST_F(AppOpenReadiness, ReadyWhenTheKeysFileMaxUnitOrTheAdmobAdCanShow)
{
    EXPECT_FALSE(AppOpenManager::IsReady());

    // Another MAX app-open unit does not count.
    sdk::max::MaxSdk::LoadAppOpenAd("another-unit");
    // Waiting until the other unit is ready shows that the refusal below is about which unit it is
    // and not about a load still running.
    ASSERT_TRUE(StepUntil([] { return sdk::max::MaxSdk::IsAppOpenAdReady("another-unit"); }));
    EXPECT_FALSE(AppOpenManager::IsReady());

    // The AdMob ad counts while it can show.
    std::mutex mutex;
    std::shared_ptr<sdk::admob::AppOpenAd> loaded;
    sdk::admob::AppOpenAd::Load("sandbox-admob-appopen", {},
                                [&](std::shared_ptr<sdk::admob::AppOpenAd> ad, std::optional<sdk::admob::LoadAdError>)
                                {
                                    // The waiting loop takes the same lock, so the pointer is
                                    // handed over whole even if the callback runs on another
                                    // thread.
                                    std::lock_guard lock(mutex);
                                    loaded = std::move(ad);
                                });
    ASSERT_TRUE(StepUntil(
        [&]
        {
            std::lock_guard lock(mutex);
            return loaded != nullptr;
        }));
    AppOpenManager::Instance().appOpenAd = loaded;
    EXPECT_TRUE(AppOpenManager::IsReady());
    loaded->Show();
    EXPECT_FALSE(AppOpenManager::IsReady()) << "a shown ad is spent";
    StepSeconds(10);

    // The keys file's MAX unit.
    const std::string unit = AppOpenManager::MaxAppOpenId();
    // Checked before use, as the load and the log search below say nothing without a real unit id.
    ASSERT_FALSE(unit.empty());
    sdk::max::MaxSdk::LoadAppOpenAd(unit);
    // The AdMob ad held by the manager is spent by now, so readiness can come only from the MAX
    // unit.
    ASSERT_TRUE(StepUntil([] { return AppOpenManager::IsReady(); }));
    EXPECT_FALSE(log().Contains(unit)) << "the unit id is never logged";
}

} // namespace
