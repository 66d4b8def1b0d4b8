/*
 * Checks how the remote switches get their values from creation defaults, the stored cache and a
 * fetched configuration. Launch adds the component and raises the library's fetch-complete event,
 * which sets the defaults, starts the component's own fetch and ends in FetchComplete. Success
 * puts the remote values into the fields and the cache, while other outcomes leave the cached
 * values in effect and the cache untouched. A source must be chosen before Launch, and results are
 * read from the fields, the preferences, the log and the trace.
 */
#include "game/AdsScripts/RemoteConfigControl.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "sdk/firebase/RemoteConfig.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"
#include "tests/testkit/LoopbackServer.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Runs the fetch continuation with outcomes the stand-in never produces on its own.
struct RemoteConfigControlSteps
{
    static void FetchComplete(RemoteConfigControl& control, const sdk::firebase::Task<void>& task)
    {
        control.FetchComplete(task);
    }
};

namespace
{

using Strings = std::vector<std::string>;

// The switches in declaration order as "name=value".
Strings Fields(const RemoteConfigControl& c)
{
    // The switches are numbers except for three strings. The choice is made at compile time
    // because std::to_string does not accept a string, so an ordinary if would not build.
    const auto kv = [](const char* name, const auto& value)
    {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>)
            return std::string(name) + "=" + value;
        else
            return std::string(name) + "=" + std::to_string(value);
    };
    return {kv("ads_time", c.ads_time),
            kv("native_ads", c.native_ads),
            kv("force_ads", c.force_ads),
            kv("banner", c.banner),
            kv("open_ads", c.open_ads),
            kv("break_time", c.break_time),
            kv("double_ads", c.double_ads),
            kv("ga_bn", c.ga_bn),
            kv("ga_rw", c.ga_rw),
            kv("ga_in", c.ga_in),
            kv("rope", c.rope),
            kv("mrec", c.mrec),
            kv("preview", c.preview)};
}

// The cache as "key=value" for every cache key the store holds.
Strings Cache()
{
    // Absent keys are left out, so a stored zero can be told from a value never written. Number
    // keys come before string keys, and expected lists must follow that order. Three cache keys
    // carry a "remote_" prefix that the field names lack.
    Strings out;
    for (const char* key : {"remote_ads_time", "native_ads", "remote_force_ads", "remote_banner", "open_ads",
                            "break_time", "double_ads", "rope", "mrec", "preview"})
        if (engine::PlayerPrefs::HasKey(key))
            out.push_back(std::string(key) + "=" + std::to_string(engine::PlayerPrefs::GetInt(key)));
    for (const char* key : {"ga_bn", "ga_rw", "ga_in"})
        if (engine::PlayerPrefs::HasKey(key))
            out.push_back(std::string(key) + "=" + engine::PlayerPrefs::GetString(key));
    return out;
}

class RemoteSwitches : public game_ads_test::GameAdsWorld
{
protected:
    RemoteSwitches()
    {
        // The route has to exist before the server starts. Paths without a route, such as
        // "/missing", are answered with 404, which serves as the plain server error.
        server.server().Get("/throttle",
                            [](const httplib::Request&, httplib::Response& res)
                            {
                                res.status = 429;
                                res.set_header("Retry-After", "120");
                            });
        server.Start();
    }

    // The sandbox's remote-config source: a file written with these entries, or a URL.
    void Source(const std::string& source)
    {
        // The delays are short enough to finish inside the three seconds that Launch steps: 0.05
        // for a task, 0.1 for the fetch and at most 1 for a timeout.
        SetSandboxJson(
            nlohmann::json{{"firebase",
                            {{"dependencyStatus", "Available"},
                             {"taskLatencySeconds", 0.05},
                             {"remoteConfig", {{"source", source}, {"latencySeconds", 0.1}, {"timeoutSeconds", 1}}}}}}
                .dump());
    }
    std::string RemoteFile(const nlohmann::json& entries)
    {
        const std::string path = (std::filesystem::path(stateDir()) / "remote.json").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is returned. Each call overwrites the same file.
        std::ofstream(path) << nlohmann::json{{"entries", entries}}.dump();
        return path;
    }
    // A new launch whose remote configuration completes at once; steps until the fetch has been handled.
    RemoteConfigControl& Launch()
    {
        RemoteConfigControl& control = Make("RemoteConfig").AddComponent<RemoteConfigControl>();
        // Creation messages are discarded, so the lines read later begin with the event raised
        // next.
        log().Clear();
        Tarn_Library::NET::RemoteConfig::OnFetchComplete.Invoke();
        StepSeconds(3);
        return control;
    }
    // The component's own log lines, in order.
    Strings Lines()
    {
        // None of the prefixes begins another, so a line is collected once at most.
        Strings out;
        for (const std::string& line : log().Lines())
            for (const char* own :
                 {"RemoteConfig configured", "Fetch", "Remote data loaded", "Latest Fetch", "[RemoteConfigControl]"})
                if (line.starts_with(own)) out.push_back(line);
        return out;
    }

    zk::testkit::LoopbackServer server;
};

TEST_F(RemoteSwitches, FetchOutcomesDecideTheValuesInEffectAndTheCache)
{
    // 45.9 checks that a fraction is cut to 45 and not rounded. The unsent "mrec" must keep the 3
    // held in the cache.
    const nlohmann::json remoteEntries = {{"ads_time", 30},  {"native_ads", 1}, {"force_ads", 0},
                                          {"banner", 1},     {"open_ads", 1},   {"break_time", 45.9},
                                          {"double_ads", 1}, {"ga_bn", "bn"},   {"ga_rw", "rw"},
                                          {"ga_in", "in"},   {"rope", 1},       {"preview", 1}}; // "mrec" not sent
    const Strings remoteValues = {"ads_time=30",   "native_ads=1", "force_ads=0", "banner=1", "open_ads=1",
                                  "break_time=45", "double_ads=1", "ga_bn=bn",    "ga_rw=rw", "ga_in=in",
                                  "rope=1",        "mrec=3",       "preview=1"};
    const Strings earlierCache = {"break_time=75", "mrec=3", "ga_bn=old"};
    // Only three keys are seeded; the other switches show the fallback used when the cache has no
    // entry, such as 10 for ads_time.
    const Strings cachedValues = {
        "ads_time=10", "native_ads=0", "force_ads=1", "banner=0", "open_ads=0", "break_time=75", "double_ads=0",
        "ga_bn=old",   "ga_rw=",       "ga_in=",      "rope=0",   "mrec=3",     "preview=0"};
    const Strings start = {"RemoteConfig configured and ready!", "Fetching data..."};
    const struct
    {
        const char* name;
        std::string source;
        Strings lines; // after the two start lines
        bool fetched;
    } cases[] = {
        {"success", RemoteFile(remoteEntries), {"Fetch completed successfully!"}, true},
        {"server error",
         server.Url("/missing"),
         {"Fetch encountered an error.", "Fetch failed for unknown reason"},
         false},
        {"offline",
         "http://127.0.0.1:1/remote",
         {"Fetch encountered an error.", "Fetch failed for unknown reason"},
         false},
        {"missing file",
         "/nonexistent/remote.json",
         {"Fetch encountered an error.", "Fetch failed for unknown reason"},
         false},
        {"throttled", server.Url("/throttle"), {"Fetch encountered an error.", "Fetch throttled until "}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        // The success case stores a full cache, which would otherwise leak into the failure cases
        // after it. Clearing and seeding must come before Launch, since the component reads the
        // cache then.
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetInt("break_time", 75);
        engine::PlayerPrefs::SetInt("mrec", 3);
        engine::PlayerPrefs::SetString("ga_bn", "old");
        Source(c.source);

        const RemoteConfigControl& control = Launch();

        EXPECT_TRUE(control.isFirebaseInitialized);
        EXPECT_EQ(Fields(control), c.fetched ? remoteValues : cachedValues);
        const Strings lines = Lines();
        // A fatal check, because the loop below indexes the lines and must not run past the end.
        ASSERT_GE(lines.size(), start.size() + c.lines.size());
        EXPECT_EQ(Strings(lines.begin(), lines.begin() + 2), start);
        // Prefixes are compared because the throttled line goes on with a time that differs
        // between runs.
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_TRUE(lines[2 + i].starts_with(c.lines[i])) << lines[2 + i];
        if (c.fetched)
        {
            ASSERT_EQ(lines.size(), 4u);
            EXPECT_TRUE(lines[3].starts_with("Remote data loaded and ready (last fetch time ")) << lines[3];
            // Success writes every switch, including "mrec", which the server did not send.
            EXPECT_EQ(Cache(), (Strings{"remote_ads_time=30", "native_ads=1", "remote_force_ads=0", "remote_banner=1",
                                        "open_ads=1", "break_time=45", "double_ads=1", "rope=1", "mrec=3", "preview=1",
                                        "ga_bn=bn", "ga_rw=rw", "ga_in=in"}));
        }
        else
        {
            EXPECT_EQ(lines.size(), 4u);
            // A failed fetch must not store the fallbacks: exactly the three seeded entries
            // remain.
            EXPECT_EQ(Cache(), earlierCache);
        }
        // The defaults hold every switch; the per-launch analytics run whatever the fetch does.
        const auto defaults = Trace().Sdk("remoteconfig").Calls().Name("SetDefaultsAsync");
        // One call per case also shows that the restart gave each case a fresh trace.
        ASSERT_EQ(defaults.Count(), 1u);
        EXPECT_EQ(defaults[0].data["keys"].size(), 13u);
        EXPECT_EQ(Analytics(), (Strings{"fo_game_start", "fn_loading_start", "property:best_game=1"}));
    }
}

// With no cache, break_time falls back to 60 and ads_time to 10. The empty cache shows that
// reading a fallback does not store it.
TEST_F(RemoteSwitches, FirstLaunchOfflineHoldsTheCacheDefaultsAndWritesNothing)
{
    Source("http://127.0.0.1:1/remote");
    const RemoteConfigControl& control = Launch();
    EXPECT_EQ(Fields(control),
              (Strings{"ads_time=10", "native_ads=0", "force_ads=1", "banner=0", "open_ads=0", "break_time=60",
                       "double_ads=0", "ga_bn=", "ga_rw=", "ga_in=", "rope=0", "mrec=0", "preview=0"}));
    EXPECT_TRUE(Cache().empty());
}

// Finite numbers are cut toward zero and clamped to the int range, so "1e12" becomes INT_MAX.
// Spaces around a number are ignored, "1e-400" is too small for a double and gives 0, and text
// without a number also gives 0. Not-a-number, infinities and "1e400", which overflows a double,
// leave the seeded 75 in place.
TEST_F(RemoteSwitches, NumberFormsTruncateSaturateOrKeepTheValue)
{
    const struct
    {
        nlohmann::json remote;
        int expected;
    } cases[] = {
        {45.9, 45},  {"-45.9", -45},    {" 12 ", 12},  {"1e12", INT_MAX}, {"-1e12", INT_MIN}, {"nan", 75},
        {"inf", 75}, {"-Infinity", 75}, {"1e400", 75}, {"1e-400", 0},     {"-1e400", 75},     {"abc", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.remote.dump());
        Restart();
        engine::PlayerPrefs::DeleteAll();
        engine::PlayerPrefs::SetInt("break_time", 75);
        Source(RemoteFile({{"break_time", c.remote}}));
        const RemoteConfigControl& control = Launch();
        EXPECT_EQ(control.break_time, c.expected);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("break_time"), c.expected);
        // No input here converts to 75, so that result can only mean the old value was kept, and
        // only then is a log line naming the key expected.
        const bool kept = c.expected == 75;
        EXPECT_EQ(log().Contains("[RemoteConfigControl] \"break_time\""), kept);
    }
}

TEST_F(RemoteSwitches, CancelledAndPendingFetchesKeepTheCachedValues)
{
    engine::PlayerPrefs::SetInt("break_time", 75);
    Source("http://127.0.0.1:1/remote");
    RemoteConfigControl& control = Launch();
    // The offline launch has left a failed status behind. Its lines are cleared, but the status
    // remains and explains the second line expected after the cancelled task.
    log().Clear();

    auto cancelled = sdk::firebase::Task<void>::Make();
    cancelled.SetCanceled();
    RemoteConfigControlSteps::FetchComplete(control, cancelled);
    EXPECT_EQ(Lines(), (Strings{"Fetch canceled.", "Fetch failed for unknown reason"}));

    // Another fetch still running: the last status is pending.
    Source(RemoteFile({{"break_time", 20}}));
    log().Clear();
    (void)sdk::firebase::FirebaseRemoteConfig::DefaultInstance().FetchAsync(0);
    // The task handed over has succeeded, yet the component also looks at the last fetch status,
    // which is still pending. It must therefore apply nothing.
    auto completed = sdk::firebase::Task<void>::Make();
    completed.SetResult();
    RemoteConfigControlSteps::FetchComplete(control, completed);
    // The running fetch finishes during this second. Its value of 20 must still not reach the
    // field, because nothing passes that result to the component.
    StepSeconds(1);
    EXPECT_EQ(Lines(), (Strings{"Fetch completed successfully!", "Latest Fetch call still pending."}));
    EXPECT_EQ(control.break_time, 75);
    // A successful fetch stores all the switches, so a missing "rope" shows that no save took
    // place.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("rope"));
}

TEST_F(RemoteSwitches, ADestroyedInstanceIsNeverCalled)
{
    Source(RemoteFile({{"break_time", 20}}));
    // Gone before the event is raised: nothing happens at all.
    engine::SceneObject& early = Make("RemoteConfig");
    early.AddComponent<RemoteConfigControl>();
    engine::Destroy(&early);
    // The frame lets the destruction take effect before the event is raised.
    StepFrames(1);
    Tarn_Library::NET::RemoteConfig::OnFetchComplete.Invoke();
    StepSeconds(2);
    EXPECT_TRUE(Trace().Sdk("remoteconfig").Empty());
    EXPECT_TRUE(Analytics().empty());

    // Gone while its defaults are being set: the continuation does nothing.
    engine::SceneObject& late = Make("RemoteConfig");
    late.AddComponent<RemoteConfigControl>();
    Tarn_Library::NET::RemoteConfig::OnFetchComplete.Invoke();
    // The event has already started the defaults task, whose result arrives only in a later step.
    // By then the component is gone, so the trace holds that one call and no fetch follows.
    engine::Destroy(&late);
    StepSeconds(2);
    EXPECT_EQ(Trace().Sdk("remoteconfig").Calls().Names(), Strings{"SetDefaultsAsync"});
    EXPECT_FALSE(log().Contains("Fetching data..."));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("break_time"));
}

TEST_F(RemoteSwitches, AnOnDemandInstanceKeepsItsCreationDefaults)
{
    // The stored 33 is a marker. Seeing 20 below shows that creation alone reads neither the cache
    // nor its fallback of 10; that happens only once the fetch-complete event is raised.
    engine::PlayerPrefs::SetInt("remote_ads_time", 33);
    RemoteConfigControl* made = RemoteConfigControl::GetInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->gameObject().name(), "RemoteConfig");
    EXPECT_EQ(Fields(*made),
              (Strings{"ads_time=20", "native_ads=0", "force_ads=1", "banner=0", "open_ads=0", "break_time=60",
                       "double_ads=0", "ga_bn=", "ga_rw=", "ga_in=", "rope=0", "mrec=0", "preview=0"}));
    EXPECT_EQ(RemoteConfigControl::GetInstance(), made);
    // A later component replaces the instance.
    RemoteConfigControl& later = Make("Later").AddComponent<RemoteConfigControl>();
    // The newest component wins even though the earlier one is still alive.
    EXPECT_EQ(RemoteConfigControl::instance(), &later);
}

} // namespace
