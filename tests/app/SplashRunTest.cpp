// zarvok runs of the start-up: the splash's first and second launch on one device, and the app with no script.
#include "game/Intro/Splash/SplashRemoteConfig.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/app/AppRun.h"
#include "tests/testkit/TestWorld.h"
#include "tests/testkit/TraceQuery.h"

#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using zk::testkit::TraceQuery;

class SplashRun : public zk::apptest::AppRun
{
protected:
    // A fast run on the repository's data with one state directory for every run; empty `script`: the autopilot.
    int Run(const std::string& script, const std::string& traceName, const std::string& sandbox = "") const
    {
        // Each run is a launch of a new process: no records or placement label are left from an earlier one.
        using _0::WexloLib::Scripts::Splash::SplashRemoteConfig;
        SplashRemoteConfig::CustomConfigValue = {};
        SplashRemoteConfig::CustomConfig = {};
        Tarn_Library::NET::AdsManager::ScreenName.clear();
        Options options{.trace = traceName};
        if (!sandbox.empty()) options.extra = {"--sandbox", (RepoData() / sandbox).string()};
        return AppRun::Run(script.empty() ? fs::path() : RepoScript(script), options);
    }
    static std::vector<std::string> Values(const TraceQuery& trace, const char* property)
    {
        std::vector<std::string> out;
        const TraceQuery q = trace.Sdk("analytics").Name("SetUserProperty").Where("name", property);
        for (const auto& e : q.Entries())
            out.push_back(e.data.value("value", std::string()));
        return out;
    }
    // The funnel events and the ad placements shown, in trace order.
    static std::vector<std::string> Story(const TraceQuery& trace)
    {
        std::vector<std::string> out;
        for (const auto& e : trace.Entries())
        {
            if (e.sdk == "analytics" && e.name == "LogEvent")
            {
                const std::string event = e.data.value("event", std::string());
                if (event.rfind("fn_", 0) == 0) out.push_back(event);
            }
            if (e.sdk == "adjust" && e.name == "TrackAdRevenue")
                if (const std::string placement = e.data.value("placement", std::string()); !placement.empty())
                    out.push_back("ad:" + placement);
            if (e.sdk == "script" && e.name == "sceneLoaded") out.push_back("scene:" + e.data.value("target", ""));
        }
        return out;
    }
};

TEST_F(SplashRun, FirstAndSecondLaunchPlayTheStartUpIntoTheCity)
{
    zk::testkit::LogCapture log;
    ASSERT_EQ(Run("splash_first.json", "first.jsonl"), 0) << (log.Errors().empty() ? "" : log.Errors().front());
    EXPECT_TRUE(log.Errors().empty()) << log.Errors().front();
    const TraceQuery first = Trace("first.jsonl");
    EXPECT_EQ(Values(first, "test_segment"), std::vector<std::string>{"B"});
    EXPECT_EQ(Values(first, "current_game"), std::vector<std::string>{"1"});
    const std::vector<std::string> onboarding = {"ad:language",          "fn_onboarding_1_show", "fn_onboarding_1_next",
                                                 "fn_onboarding_2_show", "fn_onboarding_2_next", "fn_onboarding_3_show",
                                                 "fn_onboarding_3_next", "fn_policy_show",       "fn_policy_end",
                                                 "fn_home_show",         "scene:scene_loading"};
    std::vector<std::string> expected = {"scene:scene_splash", "fn_loading_start", "fn_loading_start", "ad:loading",
                                         "fn_loading_end"};
    expected.insert(expected.end(), onboarding.begin(), onboarding.end());
    // The loading canvas: the first launch's app-open ad cuts its minimum short.
    expected.insert(expected.end(), {"fn_oaa_show", "fn_loading_end", "scene:scene_night"});
    EXPECT_EQ(Story(first), expected);

    ASSERT_EQ(Run("splash_second.json", "second.jsonl"), 0);
    const TraceQuery second = Trace("second.jsonl");
    EXPECT_EQ(Values(second, "current_game"), std::vector<std::string>{"2"});
    expected = {"scene:scene_splash", "fn_loading_start", "ad:loading", "ad:open_app", "fn_loading_end"};
    expected.insert(expected.end(), onboarding.begin(), onboarding.end());
    expected.push_back("scene:scene_night");
    EXPECT_EQ(Story(second), expected);
}

// Without the remote file the built-in record runs its steps; without Firebase no record arrives, so no step runs
// and the splash goes on after the 15 s MREC wait. Both reach the city; the same seed gives the same trace.
TEST_F(SplashRun, OfflineLaunchesReachTheCity)
{
    ASSERT_EQ(Run("splash_offline.json", "offline.jsonl", "sandbox_remote_missing.json"), 0);
    std::vector<std::string> offline;
    for (const std::string& entry : Story(Trace("offline.jsonl")))
        if (entry.rfind("ad:", 0) != 0) offline.push_back(entry);
    const std::vector<std::string> steps = {"fn_policy_show",       "fn_policy_end",        "fn_onboarding_1_show",
                                            "fn_onboarding_1_next", "fn_onboarding_2_show", "fn_onboarding_2_next",
                                            "fn_onboarding_3_show", "fn_onboarding_3_next", "fn_onboarding_4_show",
                                            "fn_onboarding_4_next", "fn_home_show",         "scene:scene_loading",
                                            "fn_loading_end",       "scene:scene_night"};
    ASSERT_GE(offline.size(), steps.size());
    EXPECT_EQ(std::vector<std::string>(offline.end() - static_cast<long>(steps.size()), offline.end()), steps);

    std::error_code ec;
    fs::remove_all(dir_ / "state", ec);
    zk::testkit::LogCapture log;
    ASSERT_EQ(Run("splash_no_firebase.json", "none.jsonl", "sandbox_no_firebase.json"), 0)
        << (log.Errors().empty() ? "" : log.Errors().front());
    const TraceQuery none = Trace("none.jsonl");
    EXPECT_TRUE(Values(none, "current_game").empty());
    const std::vector<std::string> story = Story(none);
    EXPECT_EQ(story, (std::vector<std::string>{"scene:scene_splash", "fn_loading_end", "fn_home_show",
                                               "scene:scene_loading", "fn_loading_end", "scene:scene_night"}));
    const auto home = none.Sdk("analytics").Name("LogEvent").Where("event", "fn_home_show");
    ASSERT_EQ(home.Count(), 1u);
    EXPECT_NEAR(home[0].t, 10 + 15 + 2.5, 0.1);

    fs::remove_all(dir_ / "state", ec);
    ASSERT_EQ(Run("splash_no_firebase.json", "again.jsonl", "sandbox_no_firebase.json"), 0);
    EXPECT_EQ(Trace("again.jsonl").Text(), none.Text());
}

TEST_F(SplashRun, TheAppWithoutAScriptPlaysTheAutopilotIntoTheCity)
{
    ASSERT_EQ(Run("", "auto.jsonl"), 0);
    const std::vector<std::string> story = Story(Trace("auto.jsonl"));
    ASSERT_FALSE(story.empty());
    EXPECT_EQ(story.front(), "scene:scene_splash");
    EXPECT_EQ(story.back(), "scene:scene_night");
}

} // namespace
