/*
 * Checks when app-open ads are shown at launch and on return from the background. A typical test
 * writes settings, builds the facade, adds the AppOpenCaller trigger and starts mediation on MAX
 * (0) or AdMob (1), then steps simulated time and counts the shows recorded in the sandbox traces.
 * The launch tests cover the stored first-launch key, the wait limit and its clock. The resume
 * tests cover the ignored first return, the block after a full-screen ad and the action that skips
 * one resume. Static fields and stored preferences outlive a single case, so they are reset
 * between cases where a result depends on them.
 */
#include "game/TarnLib/NET/AppOpenCaller.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using mediation_test::MediationWorld;
using mediation_test::NetworkText;
using Tarn_Library::Common::Tarn_Event;
using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::AppOpenCaller;
using Tarn_Library::NET::EOAAction;
namespace Unit = mediation_test::Unit;

// The trailing space belongs to the expected text, because the test compares whole strings.
constexpr const char* ResumeText = "[AO AD] Show open ads when resume ";

// These fields are static and would carry over from one test to the next. The fixture resets them
// on construction and destruction, and loops over cases do so again after Restart.
void ResetStatics()
{
    AppOpenCaller::firstTimeOpenApp = true;
    AppOpenCaller::OpenAdAction = EOAAction::NONE;
    AppOpenCaller::ignoreAppOpenAction = false;
}

class AppOpenCallerTest : public MediationWorld
{
protected:
    AppOpenCallerTest() { ResetStatics(); }
    ~AppOpenCallerTest() override { ResetStatics(); }

    // Settings, the facade, the trigger and the ads started on core `typeMediation`.
    AppOpenCaller& Launch(const nlohmann::json& settings, int typeMediation = 1, bool showWhenResume = true)
    {
        // The trigger is attached before mediation starts, so it is already present for the launch
        // flow. TheFirstForegroundNoticeIsTheLaunchAndShowsNothing adds it late on purpose and
        // therefore does not use this helper.
        WriteSettings(settings);
        BuildFacade();
        AppOpenCaller& caller = Make("Triggers").AddComponent<AppOpenCaller>();
        StartMediation(NetworkText(typeMediation), Rules(showWhenResume));
        return caller;
    }
    static nlohmann::json Rules(bool showWhenResume)
    {
        // Starts from the shared rules and overrides this one flag, so a case that differs in it
        // differs in nothing else.
        nlohmann::json rules = mediation_test::RulesText();
        rules["openApp"]["isShowWhenResume"] = showWhenResume;
        return rules;
    }
    // The app goes to the background and comes back.
    void PauseResume()
    {
        // One frame is stepped after each request, so the pause and the resume fall in separate
        // frames instead of cancelling out.
        engine().RequestPause(true);
        StepFrames(1);
        engine().RequestPause(false);
        StepFrames(1);
    }
    // App-open shows asked of either network.
    size_t AppOpenShows()
    {
        // Adding up both networks lets a test count shows without knowing which one served them. A
        // test that cares about the network queries its trace directly.
        return Trace().Sdk("admob").Calls().Name("AppOpenAd.Show").Count() +
               Trace().Sdk("max").Calls().Name("ShowAppOpen").Count();
    }
    bool StatusSeen(const std::string& text) const
    {
        // Compares the whole text, so an expected status must match to the last character.
        return std::find(status.ao.begin(), status.ao.end(), text) != status.ao.end();
    }
    void AppOpenLatency(double seconds)
    {
        // Changes the latency of the AdMob app-open unit alone. Call it before Launch, so that the
        // first load already runs with the new value.
        PatchSandbox({{"admob", {{"units", {{Unit::AdmobAO, {{"latencySeconds", seconds}}}}}}}});
    }

    // Subscribed for the fixture's whole life, so texts raised while Launch is still running are
    // caught too.
    ads_test::StatusLog status;
};

// ---- Launch ----------------------------------------------------------------------------------------------------

TEST_F(AppOpenCallerTest, LaunchAppOpenFollowsTheSettingsAndTheFirstLaunchKey)
{
    const nlohmann::json on = {{"useAppOpenWhenLaunch", true}, {"waitAppOpenTimer", 5}};
    nlohmann::json ignoreFirst = on;
    ignoreFirst["ignoreAppOpenFirstTime"] = true;
    // The third and fourth cases share their settings and differ in the stored key alone: an
    // ignored first launch shows nothing, while the next launch with the same settings shows one
    // ad.
    const struct
    {
        const char* name;
        nlohmann::json settings;
        bool launchedBefore;
        const char* status; // "" = no launch status
        size_t shows;
    } cases[] = {
        {"first launch", on, false, "\U0001F3AC Show AO AdMob When Launch, First time: True", 1},
        {"later launch", on, true, "\U0001F3AC Show AO AdMob When Launch, First time: False", 1},
        {"first launch ignored", ignoreFirst, false, "[AO AD] Ignore First Time!", 0},
        {"later launch after an ignored first", ignoreFirst, true,
         "\U0001F3AC Show AO AdMob When Launch, First time: False", 1},
        {"launch app-open off", {{"useAppOpenWhenLaunch", false}, {"waitAppOpenTimer", 5}}, false, "", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        ResetStatics();
        status.Clear();
        AdsManager::LastAppOpenPos.clear();
        // Each run leaves the first-launch key set. Without this wipe, the "first launch ignored"
        // case would run as a later launch and show an ad.
        engine::PlayerPrefs::DeleteAll();
        if (c.launchedBefore) engine::PlayerPrefs::SetInt(AppOpenCaller::FirstTimeKey, 1);

        Launch(c.settings);
        // Three seconds stay below the 5 s wait limit, so a show counted afterwards was made in
        // time.
        StepSeconds(3);

        // The key is expected in all cases, even when the launch ad is ignored or switched off.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(AppOpenCaller::FirstTimeKey, 0), 1);
        EXPECT_EQ(AppOpenShows(), c.shows);
        EXPECT_EQ(AdsManager::LastAppOpenPos, c.shows ? "open_app" : "");
        if (*c.status != '\0')
        {
            EXPECT_TRUE(StatusSeen(c.status));
        }
        EXPECT_FALSE(StatusSeen("[AO AD] Ignore First Time!") && c.shows > 0);
    }
}

TEST_F(AppOpenCallerTest, AnAdLaterThanTheLimitIsNeverShownAtLaunch)
{
    // The ad takes 6 s against a limit of 5 s, and 8 s are stepped. The timeout therefore comes
    // first, and the ad then arrives inside the tested time without being shown.
    AppOpenLatency(6);
    Launch({{"useAppOpenWhenLaunch", true}, {"waitAppOpenTimer", 5}});
    StepSeconds(8);
    EXPECT_TRUE(StatusSeen("Time out, wait time : 5s"));
    EXPECT_TRUE(log().Contains("\u23F3 App Open Admob timeout"));
    EXPECT_EQ(AppOpenShows(), 0u);
    EXPECT_TRUE(AdsManager::IsOpenAppReady()) << "the ad did arrive, too late";
}

TEST_F(AppOpenCallerTest, TheLaunchWaitCountsGameTimeAndGoesThroughAdmobOnEitherCore)
{
    // Measured in real time, the 1 s limit would run out before the 2 s load, so a show proves
    // that the wait follows scaled time. The core is MAX (0), yet the show must appear in AdMob's
    // trace.
    AppOpenLatency(2);
    Launch({{"useAppOpenWhenLaunch", true}, {"waitAppOpenTimer", 1}}, 0);
    StepFrames(1);
    engine::Time::SetTimeScale(0.25f); // 2 s of real time are 0.5 s of game time
    StepSeconds(3);
    engine::Time::SetTimeScale(1);
    EXPECT_EQ(Trace().Sdk("admob").Calls().Name("AppOpenAd.Show").Count(), 1u);
    EXPECT_EQ(Trace().Sdk("max").Calls().Name("ShowAppOpen").Count(), 0u);
}

TEST_F(AppOpenCallerTest, WithoutAnAdmobAdapterTheLaunchAppOpenStops)
{
    WriteSettings({{"useAppOpenWhenLaunch", true}, {"waitAppOpenTimer", 5}});
    AdsManager& facade = BuildFacade();
    Make("Triggers").AddComponent<AppOpenCaller>();
    StartMediation(NetworkText(1), Rules(true));
    // The trigger sits on its own "Triggers" object, so it outlives the facade and has to finish
    // the launch without an adapter. The first-launch key must still be written.
    engine::Destroy(&facade.gameObject()); // the cores and their adapters go with it
    StepSeconds(3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(AppOpenCaller::FirstTimeKey, 0), 1);
    EXPECT_EQ(AppOpenShows(), 0u);
    EXPECT_FALSE(StatusSeen("Time out, wait time : 5s")) << "the wait stops at once";
}

// ---- Resume ----------------------------------------------------------------------------------------------------

TEST_F(AppOpenCallerTest, TheFirstForegroundNoticeIsTheLaunchAndShowsNothing)
{
    WriteSettings();
    BuildFacade();
    StartMediation(NetworkText(1), Rules(true));
    StepSeconds(1); // the engine's launch notice has gone by without a trigger
    // With an ad known to be ready, the missing show after the first return can only come from the
    // trigger ignoring that return.
    ASSERT_TRUE(AdsManager::IsOpenAppReady());
    Make("Triggers").AddComponent<AppOpenCaller>();

    PauseResume();
    EXPECT_EQ(AppOpenShows(), 0u);
    EXPECT_EQ(log().Count("Ignore launch app, On Application Pause"), 1);

    PauseResume();
    EXPECT_EQ(AppOpenShows(), 1u);
    EXPECT_EQ(AdsManager::LastAppOpenPos, "resume_app");
    EXPECT_EQ(hub.Units("Max.AppOpen.UpdateStatus"), std::vector<std::string>{ResumeText});
}

TEST_F(AppOpenCallerTest, AFullScreenAdBlocksResumeAppOpensUntilFourSecondsAfterItsClose)
{
    // The cases cross two networks with two ad formats, because each combination reports its close
    // through a different callback.
    const struct
    {
        const char* name;
        int typeMediation;
        bool rewarded;
        const char* closeCallback; // sdk, callback
        const char* sdk;
    } cases[] = {
        {"AdMob interstitial", 1, false, "InterstitialAd.OnAdFullScreenContentClosed", "admob"},
        {"AdMob rewarded", 1, true, "RewardedAd.OnAdFullScreenContentClosed", "admob"},
        {"MAX interstitial", 0, false, "Interstitial.OnAdHiddenEvent", "max"},
        {"MAX rewarded", 0, true, "Rewarded.OnAdHiddenEvent", "max"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        ResetStatics();
        AppOpenCaller& caller = Launch({}, c.typeMediation);
        // Callbacks may still be running on their threads after a frame (overlapping delivery): wait for all three.
        ASSERT_TRUE(StepUntil(
            [] {
                return AdsManager::IsInterstitialReady() && AdsManager::IsRewardedReady() &&
                       AdsManager::IsOpenAppReady();
            },
            5));

        if (c.rewarded)
            AdsManager::ShowRewardVideo("Revice");
        else
            AdsManager::ShowInterstitial("mission");
        // No frame has been stepped since the show call, so the block must be set by the request
        // itself and not by a later callback.
        EXPECT_TRUE(caller.AO_BlockAppOpenAfterAds);
        // The sandbox holds the game in the background while the ad shows; its return shows no app-open.
        ASSERT_TRUE(StepUntil([&] { return !Trace().Sdk(c.sdk).Callbacks().Name(c.closeCallback).Empty(); }, 5));
        // The close may be in the trace some frames before the trigger reacts to it, so the timer
        // is waited for instead of being checked at once.
        ASSERT_TRUE(StepUntil([&] { return caller.AO_ActiveBlockTimer; }, 1)) << "the close starts the unblock timer";
        EXPECT_EQ(AppOpenShows(), 0u);

        // The block lasts 4 s from the close. The return after about 3 s falls inside it, and two
        // more seconds bring the next one to about 5 s, outside it.
        StepSeconds(3);
        PauseResume();
        EXPECT_EQ(AppOpenShows(), 0u) << "3 s after the close";
        StepSeconds(2);
        EXPECT_FALSE(caller.AO_BlockAppOpenAfterAds);
        EXPECT_TRUE(log().Contains("[AO AD] Timeout block AO after fullscreen ads"));
        PauseResume();
        EXPECT_EQ(AppOpenShows(), 1u) << "5 s after the close";
    }
}

TEST_F(AppOpenCallerTest, ASecondCloseDoesNotRestartTheUnblockTimer)
{
    AppOpenCaller& caller = Launch({});
    StepSeconds(1);
    // The events are raised by hand, with no real ad behind them, so the seconds stepped below are
    // the exact gaps between closes.
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    Tarn_Event::AdmobMediation::Interstitial::OnAdFullScreenContentClosed.Invoke("a");
    StepSeconds(3);
    // The first close came at 0 s and this one comes at 3 s. The block must end at 4 s, so it is
    // gone at 4.1 s; a restarted timer would have held it until 7 s.
    Tarn_Event::AdmobMediation::Rewarded::OnAdFullScreenContentClosed.Invoke("b");
    EXPECT_TRUE(caller.AO_BlockAppOpenAfterAds);
    StepSeconds(1.1);
    EXPECT_FALSE(caller.AO_BlockAppOpenAfterAds);
    EXPECT_FALSE(caller.AO_ActiveBlockTimer);
    // The timer is back at zero, so the next close counts its full time again.
    EXPECT_EQ(caller.AO_BlockTimer, 0.0f);
}

TEST_F(AppOpenCallerTest, AnActionSkipsOneResumeUnlessActionsAreIgnored)
{
    Launch({});
    StepSeconds(1);
    AppOpenCaller::OpenAdAction = EOAAction::RATE;
    PauseResume();
    EXPECT_EQ(AppOpenShows(), 0u);
    EXPECT_TRUE(StatusSeen("Open ads ignore by RATE"));
    // The skipped resume uses up the action, which is why the next resume shows an ad again.
    EXPECT_EQ(AppOpenCaller::OpenAdAction, EOAAction::NONE);
    PauseResume();
    EXPECT_EQ(AppOpenShows(), 1u);

    StepSeconds(8); // past the shown ad, the AdMob adapter's own 5 s block and the reload
    AppOpenCaller::OpenAdAction = EOAAction::IAP;
    // With actions ignored, the resume shows its ad although IAP is set, and the action is cleared
    // all the same. The expected count of 2 includes the earlier show.
    AppOpenCaller::ignoreAppOpenAction = true;
    PauseResume();
    EXPECT_EQ(AppOpenShows(), 2u);
    EXPECT_EQ(AppOpenCaller::OpenAdAction, EOAAction::NONE);
}

TEST_F(AppOpenCallerTest, ResumeShowsNothingWithoutFacadeRuleOrReadyAd)
{
    const struct
    {
        const char* name;
        bool facade;
        bool showWhenResume;
        int fill;
    } cases[] = {
        {"no facade", false, true, 1},
        {"resume app-opens off", true, false, 1},
        {"no ad ready", true, true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        ResetStatics();
        // A fill of 0 leaves the AdMob app-open unit without an ad. The other cases keep 1, so a
        // missing ad cannot be what stops them.
        PatchSandbox({{"admob", {{"units", {{Unit::AdmobAO, {{"fill", c.fill}}}}}}}});
        if (c.facade)
            Launch({}, 1, c.showWhenResume);
        else
            Make("Triggers").AddComponent<AppOpenCaller>();
        StepSeconds(2);
        PauseResume();
        // The first return can be taken for the launch and ignored for that reason alone. The
        // second one is the return that would show an ad if the case allowed it.
        PauseResume();
        EXPECT_EQ(AppOpenShows(), 0u);
        EXPECT_TRUE(hub.Units("Max.AppOpen.UpdateStatus").empty());
    }
}

TEST_F(AppOpenCallerTest, ADestroyedTriggerHearsNothing)
{
    AppOpenCaller& caller = Launch({}, 0);
    StepSeconds(1);
    engine::Destroy(&caller.gameObject());
    // A frame is stepped so that the destruction is carried out before the events below are
    // raised.
    StepFrames(1);
    // These steps cover the ways the trigger is normally reached: hub events, a real interstitial
    // and a return from the background. None of them may call into the destroyed component.
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    Tarn_Event::AdmobMediation::AppOpen::OnAdFullScreenContentClosed.Invoke("x");
    AdsManager::ShowInterstitial("mission");
    StepSeconds(3);
    PauseResume();
    ExpectThreadsSound();
}

TEST_F(AppOpenCallerTest, TheReturnFromAResumeAppOpenShowsNoSecondOne)
{
    for (const int typeMediation : {0, 1})
    {
        SCOPED_TRACE(typeMediation == 0 ? "MAX core" : "AdMob core");
        Restart();
        ResetStatics();
        Launch({}, typeMediation);
        StepSeconds(2);
        PauseResume();
        ASSERT_EQ(AppOpenShows(), 1u);
        StepSeconds(3); // the sandbox holds the app in the background while the ad shows, then brings it back
        EXPECT_EQ(AppOpenShows(), 1u);
        // Leaves room for the blocks that follow a close and for the next ad to load, so that the
        // last resume has an ad to show.
        StepSeconds(6);
        PauseResume();
        EXPECT_EQ(AppOpenShows(), 2u) << "a later resume shows one again";
    }
}

} // namespace
