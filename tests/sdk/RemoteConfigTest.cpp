/*
 * Checks fetching, activating and reading remote values, from a local file or from a small HTTP
 * server on the loopback interface. Values pass through two stages: a fetch only stores them, and
 * activation makes GetValue return them ahead of the defaults. Fetch() and Activate() in the
 * fixture step frames until the task completes, so test bodies read as a plain sequence. Failures
 * are checked both in the task's outcome and in Info(), which keeps the status, reason, error text
 * and times of the last fetch.
 */
#include "sdk/firebase/RemoteConfig.h"

#include "sdk/firebase/FirebaseApp.h"
#include "tests/testkit/LoopbackServer.h"
#include "tests/testkit/SdkWorld.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <thread>

using namespace sdk::firebase;
using zk::testkit::SdkWorld;

namespace
{

// A loopback remote-config server on an OS-chosen port; stops itself when the test ends.
class LoopbackServer : public zk::testkit::LoopbackServer
{
public:
    LoopbackServer()
    {
        // The values are JSON strings, as "45" shows, and custom_config holds JSON text inside a
        // string. GetValue hands that text back unescaped for the caller to parse.
        server_.Get("/ok",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        res.set_content(R"({"entries": {"ads_time": "45", "banner": "1", "custom_config": "{\"a\":1}"},
                                "state": "UPDATE"})",
                                        "application/json");
                    });
        server_.Get("/500", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        server_.Get("/bad", [](const httplib::Request&, httplib::Response& res)
                    { res.set_content("{\n  \"entries\": {\"a\": 1,,}\n}", "application/json"); });
        server_.Get("/throttle",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        res.status = 429;
                        // 120 is in seconds; the throttling test steps 121 s to get past it.
                        res.set_header("Retry-After", "120");
                    });
        server_.Get("/slow",
                    [this](const httplib::Request&, httplib::Response& res)
                    {
                        std::unique_lock lock(mutex_);
                        // Holds the reply for up to 3 s, ten times the client's 0.3 s timeout, so
                        // the client gives up first. Waiting releases the mutex, which lets the
                        // destructor set the flag and cut the wait short.
                        release_.wait_for(lock, std::chrono::seconds(3), [this] { return stopping_; });
                        res.set_content("{}", "application/json");
                    });
        // Started last, once every route is registered.
        Start();
    }
    // Releases a held slow request before the server stops.
    ~LoopbackServer()
    {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex so that the change cannot slip in between the handler's check of
            // the flag and its sleep, where the notification would be lost.
            stopping_ = true;
        }
        release_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable release_;
    // Guarded by mutex_.
    bool stopping_ = false;
};

class RemoteConfigTest : public SdkWorld
{
protected:
    // The source is pasted into the JSON text as it stands, so it must hold no quotes or
    // backslashes. The timeout of 0.3 s is what ends the fetch from /slow.
    void UseSource(const std::string& source)
    {
        SetSandboxJson(R"({"firebase": {"remoteConfig": {"source": ")" + source +
                       R"(", "latencySeconds": 0.1, "timeoutSeconds": 0.3}}})");
    }
    // Fetches and waits; returns whether the task completed successfully.
    bool Fetch(double cacheSeconds = 0)
    {
        auto task = FirebaseRemoteConfig::DefaultInstance().FetchAsync(cacheSeconds);
        EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }, 10));
        return task.IsCompletedSuccessfully();
    }
    // The result tells whether new values became active: false when nothing was fetched since the
    // last activation.
    bool Activate()
    {
        auto task = FirebaseRemoteConfig::DefaultInstance().ActivateAsync();
        EXPECT_TRUE(StepUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    // Looks the instance up on each call, so no test holds a reference across Restart().
    FirebaseRemoteConfig& rc() { return FirebaseRemoteConfig::DefaultInstance(); }
};

TEST_F(RemoteConfigTest, ValuesComeFromActivatedElseDefaultElseEmpty)
{
    const auto dir = stateDir();
    // A local file may be a flat object of keys, without the "entries" wrapper that the server
    // sends.
    std::ofstream(dir + "/rc.json") << R"({"ads_time": 30, "preview": "yes", "ratio": 0.25})";
    UseSource(dir + "/rc.json");
    rc().SetDefaultsAsync({{"ads_time", 60}, {"banner", "1"}, {"label", "abc"}});
    rc().SetDefaultsAsync({{"banner", 0}}); // merges, later keys win
    EXPECT_EQ(rc().GetValue("ads_time").DoubleValue(), 60) << "defaults apply at the call";
    ASSERT_TRUE(Fetch());
    EXPECT_EQ(rc().GetValue("ads_time").StringValue(), "60") << "fetched values wait for activation";
    EXPECT_TRUE(Activate());
    EXPECT_FALSE(Activate()) << "nothing new to activate";

    struct Case
    {
        const char* key;
        const char* text;
        double number;
        ValueSource source;
    };
    // ads_time has a default of 60 and a remote 30, and the remote wins. Text that is not a number
    // reads as 0, and a key found in neither place gives empty text, 0 and StaticValue.
    for (const Case& c :
         {Case{"ads_time", "30", 30, ValueSource::RemoteValue}, Case{"ratio", "0.25", 0.25, ValueSource::RemoteValue},
          Case{"preview", "yes", 0, ValueSource::RemoteValue}, Case{"banner", "0", 0, ValueSource::DefaultValue},
          Case{"label", "abc", 0, ValueSource::DefaultValue}, Case{"missing", "", 0, ValueSource::StaticValue}})
    {
        const ConfigValue v = rc().GetValue(c.key);
        EXPECT_EQ(v.StringValue(), c.text) << c.key;
        EXPECT_EQ(v.DoubleValue(), c.number) << c.key;
        EXPECT_EQ(v.Source(), c.source) << c.key;
    }
    // The same "yes" that reads as 0 for a number counts as true for a boolean.
    EXPECT_TRUE(rc().GetValue("preview").BooleanValue());
    EXPECT_EQ(rc().Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigTest, ALoopbackServerServesTheValues)
{
    LoopbackServer server;
    UseSource(server.Url("/ok"));
    ASSERT_TRUE(Fetch());
    Activate();
    EXPECT_EQ(rc().GetValue("ads_time").DoubleValue(), 45);
    EXPECT_EQ(rc().GetValue("custom_config").StringValue(), R"({"a":1})");
}

TEST_F(RemoteConfigTest, EachFailureKindFaultsTheFetchAndKeepsTheDefaults)
{
    LoopbackServer server;
    int closedPort = 0;
    {
        // Lives only for this block: it obtains a free port from the system and gives it up again,
        // leaving a port where a connection is refused.
        LoopbackServer gone;
        closedPort = gone.port();
    }
    struct Case
    {
        std::string source;
        FetchFailureReason reason;
        const char* errorContains;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/ok", FetchFailureReason::Error, "Connection"},
        {server.Url("/slow"), FetchFailureReason::Error, "Read"},
        {server.Url("/500"), FetchFailureReason::Error, "HTTP 500"},
        {server.Url("/bad"), FetchFailureReason::Error, "line 2, column 22: malformed JSON"},
        {server.Url("/throttle"), FetchFailureReason::Throttled, "429"},
        {"http://10.1.2.3/config.json", FetchFailureReason::Error, "plain http is refused"},
    };
    for (const Case& c : cases)
    {
        // Failures leave state behind: after the throttled case, the next fetch would be refused
        // as throttled before reaching its own source.
        Restart();
        UseSource(c.source);
        rc().SetDefaultsAsync({{"ads_time", 60}});
        log().Clear();
        EXPECT_FALSE(Fetch()) << c.source;
        const ConfigInfo info = rc().Info();
        EXPECT_EQ(info.lastFetchStatus, LastFetchStatus::Failure) << c.source;
        EXPECT_EQ(info.lastFetchFailureReason, c.reason) << c.source;
        EXPECT_NE(info.lastFetchError.find(c.errorContains), std::string::npos) << info.lastFetchError;
        // The failed fetch left nothing to activate, so this call must not disturb the default of
        // 60.
        Activate();
        EXPECT_EQ(rc().GetValue("ads_time").DoubleValue(), 60) << "the game goes on with its defaults";
    }
}

TEST_F(RemoteConfigTest, MalformedJsonIsOneErrorLineWithTheSourceAndPosition)
{
    const auto path = stateDir() + "/rc.json";
    std::ofstream(path) << "{\n  \"a\": [1, 2\n}";
    UseSource(path);
    log().Clear();
    EXPECT_FALSE(Fetch());
    const auto errors = log().Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path + ": line 3, column 1"), std::string::npos) << errors[0];
}

TEST_F(RemoteConfigTest, ThrottlingAndTheCacheAnswerWithoutTheServer)
{
    LoopbackServer server;
    UseSource(server.Url("/throttle"));
    EXPECT_FALSE(Fetch());
    const auto until = rc().Info().throttledEndTime;
    // The new source would answer, yet the next fetch still fails: the throttle belongs to the
    // client and outlives a change of source.
    UseSource(server.Url("/ok"));
    EXPECT_FALSE(Fetch()) << "still throttled";
    EXPECT_EQ(rc().Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    StepSeconds(121, 0.5);
    EXPECT_GT(std::chrono::system_clock::time_point(std::chrono::milliseconds(sandbox().WallMillis())), until);
    ASSERT_TRUE(Fetch());
    const auto fetchedAt = rc().Info().fetchTime;
    StepSeconds(5);
    // The values are about 5 s old and 3600 s is allowed, so no request is made. An unchanged
    // fetchTime and the "cached" flag in the trace both show it.
    ASSERT_TRUE(Fetch(3600));
    EXPECT_EQ(rc().Info().fetchTime, fetchedAt) << "served from the cache";
    EXPECT_EQ(Trace().Name("FetchAsync").Callbacks().Last().data["cached"], true);
}

TEST_F(RemoteConfigTest, TasksCompleteOnAWorkerAndContinueOnTheMainThread)
{
    SetSandboxJson(R"({"firebase": {"dependencyStatus": "UnavailableUpdating", "taskLatencySeconds": 0.2}})");
    const auto mainId = std::this_thread::get_id();
    // A default-constructed id stands for no thread, which the wait below uses as "not yet run".
    std::thread::id completedOn, continuedOn;
    DependencyStatus status = DependencyStatus::Available;
    auto task = FirebaseApp::CheckAndFixDependenciesAsync();
    task.ContinueWith([&](const Task<DependencyStatus>&) { completedOn = std::this_thread::get_id(); });
    // Both continuations hang on the same task. The plain one runs on the completing worker
    // thread, while this one is handed over to the main thread and needs frames to run.
    ContinueOnMainThread<DependencyStatus>(task,
                                           [&](const Task<DependencyStatus>& t)
                                           {
                                               continuedOn = std::this_thread::get_id();
                                               status = t.Result();
                                           });
    EXPECT_FALSE(task.IsCompleted());
    ASSERT_TRUE(StepUntil([&] { return continuedOn != std::thread::id{}; }));
    EXPECT_NE(completedOn, mainId);
    EXPECT_EQ(continuedOn, mainId);
    EXPECT_EQ(status, DependencyStatus::UnavailableUpdating);
    EXPECT_EQ(ToString(status), "UnavailableUpdating");
}

} // namespace
