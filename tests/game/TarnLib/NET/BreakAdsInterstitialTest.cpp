/*
 * Checks the countdown that requests an interstitial after a set amount of unpaused time, and the
 * button component that reports whether a rewarded ad is ready. Start writes the rules, builds the
 * facade on the fake core, adds the countdown and then announces the remote configuration, which
 * puts the countdown to use. BreakEvents stamps the countdown's events with real time, and the
 * tests compare these stamps with the moment ShowFA is recorded on the fake core. The button tests
 * flip the core's rwReady flag and check the order of the ready and not-ready notifications.
 */
#include "game/TarnLib/NET/BreakAdsInterstitial.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AppOpenCaller.h"
#include "game/TarnLib/NET/CheckReadyRewardBtn.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <optional>
#include <string>
#include <vector>

namespace
{

using Tarn_Library::Common::Tarn_Event;
using Tarn_Library::NET::AppOpenCaller;
using Tarn_Library::NET::BreakAdsInterstitial;
using Tarn_Library::NET::CheckReadyRewardBtn;
using Tarn_Library::NET::RemoteConfig;

// Ad rules with the interstitial on and the given break rule.
std::string Rules(bool isUse, int noti, int breakTime, bool interstitial = true)
{
    // Returned as text because the settings asset stores the ad rules as a string. Times are in
    // seconds: Rules(true, 5, 60) announces the break after 55 counted seconds and requests the ad
    // after 60.
    return nlohmann::json{
        {"interstitial",
         {{"isEnable", interstitial},
          {"breakAd", {{"isUse", isUse}, {"notiTimeBeforeBreakAd", noti}, {"breakTime", breakTime}}}}},
        {"rewarded", {{"isEnable", true}}}}
        .dump();
}

// What the break countdown raised, with the run time of each raise.
struct BreakEvents
{
    std::vector<double> starts;
    // Time of the raise, then the number of seconds the event announced.
    std::vector<std::pair<double, int>> coming;
    // Whether the notice had already been given, then the seconds left until the break, as passed
    // by the resume event.
    std::vector<std::pair<bool, float>> resumes;
    int pauses = 0;
    std::vector<engine::EventToken> tokens;

    BreakEvents()
    {
        // The handlers capture this object, so they must be removed before it goes away. The
        // destructor does so by index and relies on this order.
        tokens = {BreakAdsInterstitial::OnStartCountdown.Add(
                      [this] { starts.push_back(engine::Time::realtimeSinceStartupAsDouble()); }),
                  BreakAdsInterstitial::OnBreakAdsFAComing.Add(
                      [this](int s) { coming.emplace_back(engine::Time::realtimeSinceStartupAsDouble(), s); }),
                  BreakAdsInterstitial::OnPause.Add([this] { ++pauses; }),
                  BreakAdsInterstitial::OnResume.Add([this](bool a, float left) { resumes.emplace_back(a, left); })};
    }
    ~BreakEvents()
    {
        BreakAdsInterstitial::OnStartCountdown.Remove(tokens[0]);
        BreakAdsInterstitial::OnBreakAdsFAComing.Remove(tokens[1]);
        BreakAdsInterstitial::OnPause.Remove(tokens[2]);
        BreakAdsInterstitial::OnResume.Remove(tokens[3]);
    }
};

class BreakAdsTest : public ads_test::AdsWorld
{
protected:
    // The facade started from `rules` on the recording core, the countdown and the full-screen listener; the remote
    // configuration is then announced.
    BreakAdsInterstitial& Start(const std::string& rules, nlohmann::json settings = {})
    {
        nlohmann::json fields = AwakeSettings(R"({"typeMediation": 0})", rules);
        // The default argument is a null value, and update throws for anything that is not an
        // object. Keys given here override the fields above.
        if (settings.is_object()) fields.update(settings);
        WriteSettings(fields);
        BuildFacade();
        // Set after BuildFacade, which fills in maxCore. With the interstitial ready, a break
        // request gets as far as ShowFA.
        maxCore->faReady = true;
        SceneObject& triggers = Make("Triggers");
        triggers.AddComponent<AppOpenCaller>();
        BreakAdsInterstitial& breakAds = triggers.AddComponent<BreakAdsInterstitial>();
        // Raised last, because the countdown has to be listening when the configuration arrives.
        RemoteConfig::OnFetchComplete.Invoke();
        return breakAds;
    }
    // Run time of the first break request, stepping up to `seconds`; none when it never came.
    std::optional<double> RequestTime(double seconds)
    {
        // Shows recorded earlier are taken as the baseline, so only a new one ends the wait. The
        // time returned is that of the frame in which it was noticed, hence the small tolerances
        // in the tests.
        const int before = maxCore->Count("ShowFA");
        if (StepUntil([&] { return maxCore->Count("ShowFA") > before; }, seconds))
            return engine::Time::realtimeSinceStartupAsDouble();
        return std::nullopt;
    }
    double Now() const { return engine::Time::realtimeSinceStartupAsDouble(); }

    using SceneObject = engine::SceneObject;
    // Subscribed before a test calls Start, so the first countdown start is recorded as well.
    BreakEvents events;
};

TEST_F(BreakAdsTest, StartsPausedAndNeverAdvancesUntilResumed)
{
    BreakAdsInterstitial& breakAds = Start(Rules(true, 5, 60));
    EXPECT_TRUE(breakAds.isUse);
    EXPECT_TRUE(breakAds.IsPause());
    // The start event comes with the configuration even though the countdown is still paused, so
    // it does not mean that time is running. The 120 s stepped next are twice the break time.
    EXPECT_EQ(events.starts.size(), 1u);
    EXPECT_FALSE(RequestTime(120).has_value());
    EXPECT_TRUE(events.coming.empty());
    EXPECT_EQ(breakAds.timer, 0.0f);
}

TEST_F(BreakAdsTest, AnnouncesAheadAndRequestsTheBreakAdAfterUnpausedTime)
{
    BreakAdsInterstitial& breakAds = Start(Rules(true, 5, 60));
    StepSeconds(1);
    const double t0 = Now();
    breakAds.SetIsPause(false);
    StepSeconds(30);
    breakAds.SetIsPause(true); // ten paused seconds do not count
    StepSeconds(10);
    breakAds.SetIsPause(false);
    // Thirty counted seconds have passed in forty. The notice, due at 55 counted seconds, comes 65
    // s after t0, and the request, due at 60, comes after 70 s, so 30 of the 40 s allowed here are
    // needed.
    const std::optional<double> request = RequestTime(40);
    ASSERT_TRUE(request.has_value());
    ASSERT_EQ(events.coming.size(), 1u);
    EXPECT_EQ(events.coming[0].second, 5);
    EXPECT_NEAR(events.coming[0].first - t0, 65, 0.05);
    EXPECT_NEAR(*request - t0, 70, 0.05);
    EXPECT_EQ(status.fa.back(), "Request tarn_break_ads => Success request || Ready: True");
    // The notice flag is cleared again once the break has been requested.
    EXPECT_FALSE(breakAds.isCallNotiFlag);

    // The break interstitial was not shown through a network here: no new countdown starts.
    EXPECT_FALSE(RequestTime(120).has_value());
    EXPECT_EQ(events.starts.size(), 1u);
}

TEST_F(BreakAdsTest, ResumeReportsWhetherAnnouncedAndTheSecondsLeft)
{
    BreakAdsInterstitial& breakAds = Start(Rules(true, 5, 60));
    breakAds.SetIsPause(false);
    StepSeconds(20);
    breakAds.SetIsPause(true);
    breakAds.SetIsPause(false);
    StepSeconds(37);
    breakAds.SetIsPause(true);
    breakAds.SetIsPause(false);
    // Three resumes but two pauses: the countdown begins paused without raising the pause event.
    EXPECT_EQ(events.pauses, 2);
    ASSERT_EQ(events.resumes.size(), 3u);
    EXPECT_EQ(events.resumes[0], std::make_pair(false, 0.0f));
    // At 20 s the notice has not been given, so the seconds left are reported as 0 and not as 40.
    // At 57 s it has been given at 55, and 60 - 57 leaves 3.
    EXPECT_EQ(events.resumes[1], std::make_pair(false, 0.0f));
    EXPECT_TRUE(events.resumes[2].first);
    EXPECT_NEAR(events.resumes[2].second, 3, 0.05);
}

TEST_F(BreakAdsTest, ANoticeLongerThanTheBreakComesOnTheFirstCountedFrame)
{
    // A notice 10 s ahead of a 5 s break would be due at -5 s, so it is overdue from the start.
    // The event still passes the configured 10, not the 5 s that really remain.
    BreakAdsInterstitial& breakAds = Start(Rules(true, 10, 5));
    breakAds.SetIsPause(false);
    StepFrames(1);
    ASSERT_EQ(events.coming.size(), 1u);
    EXPECT_EQ(events.coming[0].second, 10);
}

TEST_F(BreakAdsTest, TheTimeBaseFollowsTheSettingAtTimeScaleZero)
{
    for (const bool ignoreTimeScale : {true, false})
    {
        SCOPED_TRACE(ignoreTimeScale ? "real time" : "game time");
        Restart();
        BreakAdsInterstitial& breakAds = Start(Rules(true, 5, 10), {{"breakAdsIgnoreTimeScale", ignoreTimeScale}});
        breakAds.SetIsPause(false);
        // At scale 0 game time stands still while real time runs on. The 15 s window exceeds the
        // 10 s break, so a request comes just when the setting ignores the time scale.
        engine::Time::SetTimeScale(0);
        EXPECT_EQ(RequestTime(15).has_value(), ignoreTimeScale);
        engine::Time::SetTimeScale(1);
    }
}

TEST_F(BreakAdsTest, EveryFullScreenShowRestartsTheCountdown)
{
    BreakAdsInterstitial& breakAds = Start(Rules(true, 5, 60));
    breakAds.SetIsPause(false);
    StepSeconds(40);
    const double restart = Now();
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    EXPECT_EQ(events.starts.size(), 2u);
    const std::optional<double> request = RequestTime(80);
    ASSERT_TRUE(request.has_value());
    // The show came 40 s into the countdown. The request follows 60 s later, not after the 20 s
    // that were left.
    EXPECT_NEAR(*request - restart, 60, 0.05);
}

TEST_F(BreakAdsTest, UnusedWithoutTheRuleTheInterstitialOrTheFacade)
{
    const struct
    {
        const char* name;
        std::string rules;
        bool facade;
    } cases[] = {
        {"break rule off", Rules(false, 5, 10), true},
        {"interstitial off", Rules(true, 5, 10, false), true},
        {"no facade", Rules(true, 5, 10), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        events.starts.clear();
        BreakAdsInterstitial* breakAds = nullptr;
        if (c.facade)
            breakAds = &Start(c.rules);
        else
        {
            breakAds = &Make("Triggers").AddComponent<BreakAdsInterstitial>();
            RemoteConfig::OnFetchComplete.Invoke();
        }
        // Unpausing, a full-screen show and more than the 10 s break time give the countdown its
        // chances to start, so the empty list really means it is unused.
        breakAds->SetIsPause(false);
        Tarn_Event::Common::CallFullScreenAd.Invoke();
        StepSeconds(15);
        EXPECT_FALSE(breakAds->isUse);
        EXPECT_TRUE(events.starts.empty());
    }
}

TEST_F(BreakAdsTest, TheFirstInstanceStaysAndADestroyedOneHearsNothing)
{
    BreakAdsInterstitial& first = Start(Rules(true, 5, 60));
    BreakAdsInterstitial& second = Make("Second").AddComponent<BreakAdsInterstitial>();
    StepFrames(1);
    EXPECT_EQ(BreakAdsInterstitial::Ins(), &first);
    EXPECT_EQ(engine::FindFirst<BreakAdsInterstitial>(), &first);
    (void)second;

    engine::Destroy(&first.gameObject());
    StepFrames(1);
    // The second instance does not take over: once the first is destroyed there is no current
    // instance.
    EXPECT_EQ(BreakAdsInterstitial::Ins(), nullptr);
    RemoteConfig::OnFetchComplete.Invoke(); // an owner-bound listener: never called once its owner is gone
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    // The one start recorded is from Start, before the destruction.
    EXPECT_EQ(events.starts.size(), 1u);
}

// ---- Reward button ---------------------------------------------------------------------------------------------

class RewardButtonTest : public ads_test::AdsWorld
{
protected:
    RewardButtonTest()
    {
        // Break ads are switched off, since these tests need just the rewarded format, which Rules
        // enables in any case.
        WriteSettings(AwakeSettings(R"({"typeMediation": 0})", Rules(false, 0, 0)));
        BuildFacade();
    }
    // An inactive button with the component, listeners on both events, then activated.
    CheckReadyRewardBtn& Button()
    {
        engine::SceneObject& button = Make("RewardButton");
        // The component is added while the object is inactive, so its first report waits until the
        // listeners are attached. Added to an active button, it could report before anyone
        // listens.
        button.SetActive(false);
        CheckReadyRewardBtn& check = button.AddComponent<CheckReadyRewardBtn>();
        check.debuggable = true;
        check.onReadyAds.AddListener([this] { seen.push_back("ready"); });
        check.onNotReadyAds.AddListener([this] { seen.push_back("not ready"); });
        button.SetActive(true);
        return check;
    }
    std::vector<std::string> seen;
};

TEST_F(RewardButtonTest, FollowsReadinessWithinTheRefreshTimeEvenAtTimeScaleZero)
{
    CheckReadyRewardBtn& check = Button();
    // No frame has been stepped yet, so this first report comes from the activation itself.
    EXPECT_EQ(seen, std::vector<std::string>{"not ready"});
    engine::Time::SetTimeScale(0);
    // Readiness does not change during this second, and the list checked below gains no second
    // "not ready": polling reports changes, not each result.
    StepSeconds(1);
    maxCore->rwReady = true;
    // Slightly more than half a second must be enough for the next poll. With the time scale at 0,
    // this works only if polling runs on real time.
    StepSeconds(0.55);
    EXPECT_EQ(seen, (std::vector<std::string>{"not ready", "ready"}));
    maxCore->rwReady = false;
    StepSeconds(0.55);
    EXPECT_EQ(seen, (std::vector<std::string>{"not ready", "ready", "not ready"}));
    EXPECT_TRUE(log().Contains("On ready RW"));
    EXPECT_TRUE(log().Contains("On not ready RW"));

    check.gameObject().SetActive(false);
    maxCore->rwReady = true;
    StepSeconds(2);
    EXPECT_EQ(seen.size(), 3u) << "a disabled button does not poll";
    check.gameObject().SetActive(true);
    // The change made while the button was off is reported on activation, without waiting for a
    // poll.
    EXPECT_EQ(seen.back(), "ready");
    engine::Time::SetTimeScale(1);
}

} // namespace
