/*
 * Runs RemoteConfig through whole launches against an HTTP server on the loopback interface and
 * checks what it stores, reports and starts. A test picks the source and dependency status with
 * Sandbox() and usually the start-up mode with Settings(), then calls Launch(), which builds the
 * facade, adds the loader and steps until the values are read. The texts can come from the server,
 * from PlayerPrefs left by an earlier launch, or from the settings asset, and the mode decides
 * whether the facade applies them. PlayerPrefs survive Restart(), so a test that needs a first
 * launch after a restart must clear them.
 */
#include "game/TarnLib/NET/RemoteConfig.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"
#include "tests/testkit/LoopbackServer.h"

#include <cctype>
#include <chrono>
#include <httplib.h>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::RemoteConfig;
using Strings = std::vector<std::string>;

// The order fixes the positions in Stored(): 0 is the network text, 1 the plain rules, 2 to 5
// their variants, 6 the plain custom text and 7 to 10 its variants. The expected lists below
// depend on it.
const char* const Keys[] = {"dataNetwork",         "ads_config",           "ads_config_google",
                            "ads_config_applovin", "ads_config_mtg",       "ads_config_unity",
                            "custom_config",       "custom_config_google", "custom_config_applovin",
                            "custom_config_mtg",   "custom_config_unity"};

// Built-in and remote texts differ in values the tests can observe, such as typeMediation 0
// against 1, so a result shows which source won.
constexpr const char* BuiltInNetwork = R"({"typeMediation": 0})";
constexpr const char* BuiltInRules = R"({"banner": {"isEnable": true}})";
constexpr const char* BuiltInCustom = R"({"Custom": {"timeOut": 15}})";
constexpr const char* RemoteNetwork = R"({"typeMediation": 1})";
constexpr const char* RemoteRules = R"({"interstitial": {"isEnable": true}, "rewarded": {"isEnable": true}})";

// A remote-config server on the loopback interface, one path per outcome.
class LoopbackServer : public zk::testkit::LoopbackServer
{
public:
    explicit LoopbackServer(double slowSeconds)
    {
        // Routes are registered before Start(), so no request can arrive ahead of its handler.
        server_.Get("/ok",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        // Only four of the eleven keys are served; the success case expects the
                        // other seven to be stored as empty strings.
                        const nlohmann::json body = {
                            {"entries",
                             {{"dataNetwork", RemoteNetwork},
                              {"ads_config", RemoteRules},
                              {"custom_config", "{}"},
                              {"ads_config_applovin", R"({"rewarded": {"isEnable": true}})"}}}};
                        res.set_content(body.dump(), "application/json");
                    });
        server_.Get("/error", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        server_.Get("/throttle",
                    [](const httplib::Request&, httplib::Response& res)
                    {
                        res.status = 429;
                        res.set_header("Retry-After", "120");
                    });
        // The body breaks off inside an object while the status stays a success, so this failure
        // shows only when the text is parsed.
        server_.Get("/malformed", [](const httplib::Request&, httplib::Response& res)
                    { res.set_content(R"({"entries": {"dataNetwork": )", "application/json"); });
        server_.Get("/slow",
                    [slowSeconds](const httplib::Request&, httplib::Response& res)
                    {
                        std::this_thread::sleep_for(std::chrono::duration<double>(slowSeconds));
                        res.set_content("{}", "application/json");
                    });
        Start();
    }
};

// True when `text` has the pattern's length and characters, '#' matching any digit.
bool MatchesPattern(const std::string& text, const std::string& pattern)
{
    // Equal lengths make one index valid for both strings below.
    if (text.size() != pattern.size()) return false;
    // For example, "##:##" matches "09:41" but not "0x:41". The cast is needed because isdigit is
    // undefined for negative char values.
    for (size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == '#' ? !std::isdigit(static_cast<unsigned char>(text[i])) : text[i] != pattern[i])
            return false;
    return true;
}

class RemoteConfigFetch : public ads_test::AdsWorld
{
protected:
    static constexpr double TimeoutSeconds = 0.5;

    // The slow route answers after 1.0 second, twice the client's time-out of 0.5, so a request to
    // it runs into the time-out. Deriving the delay from the constant keeps that true if the
    // time-out changes.
    RemoteConfigFetch() : server(TimeoutSeconds + 0.5) {}

    // The sandbox's remote-config source and dependency status.
    void Sandbox(const std::string& source, const char* dependency = "Available")
    {
        SetSandboxJson(nlohmann::json{
            {"firebase",
             {{"dependencyStatus", dependency},
              {"taskLatencySeconds", 0.05},
              {"remoteConfig", {{"source", source}, {"latencySeconds", 0.2}, {"timeoutSeconds", TimeoutSeconds}}}}}}
                           .dump());
    }
    // Settings with the built-in texts and the given start-up mode.
    void Settings(int mode)
    {
        // In the tests below, mode 0 starts the facade in Awake, 1 starts it once the remote texts
        // are read, and 2 leaves the start to attribution.
        WriteSettings({{"SetupAdType", mode},
                       {"dataNetworkAndroid", BuiltInNetwork},
                       {"adsConfigsAndroid", BuiltInRules},
                       {"customConfigsAndroid", BuiltInCustom}});
    }
    // A launch: the facade, the loader and a listener; steps until the values are read (or `seconds` pass).
    RemoteConfig& Launch(double seconds = 10)
    {
        // The facade is built before the loader is added, so it is there when the fetched texts
        // are handed over.
        BuildFacade();
        listener = &Make("Listener");
        // Reset here because one test can launch several times and the count must cover only the
        // latest launch.
        fetchComplete = 0;
        RemoteConfig::OnFetchComplete.Add(*listener,
                                          [this]
                                          {
                                              ++fetchComplete;
                                              // Sampled inside the callback, since afterwards the
                                              // counts no longer tell which came first. Both cores
                                              // are added up because typeMediation decides which
                                              // of them starts.
                                              coreStartedBeforeAnnouncement =
                                                  maxCore->Count("InitStats") + admobCore->Count("InitStats") > 0;
                                          });
        RemoteConfig& loader = Make("Remote").AddComponent<RemoteConfig>();
        // Running out of time is not reported here; the loader is returned either way and the
        // caller checks isDataFetched.
        StepUntil([&] { return loader.isDataFetched; }, seconds);
        // Two more frames let work that follows the flag, such as the announcement, run before the
        // test looks.
        StepFrames(2);
        return loader;
    }
    Strings Stored() const
    {
        Strings out;
        for (const char* key : Keys)
            out.push_back(engine::PlayerPrefs::GetString(key, "<none>"));
        return out;
    }

    LoopbackServer server;
    engine::SceneObject* listener = nullptr;
    int fetchComplete = 0;
    bool coreStartedBeforeAnnouncement = false;
};

TEST_F(RemoteConfigFetch, OutcomesOfTheFirstLaunch)
{
    const std::string loaded = "Remote data loaded and ready (last fetch time ####-##-## ##:##:##).";
    const std::string throttled = "Fetch throttled until ####-##-## ##:##:##";
    // Each case sets either pattern or statusText and leaves the other null. The pattern serves
    // the messages that contain a time, which cannot be compared literally.
    const struct
    {
        const char* name;
        std::string source;
        const std::string* pattern; // '#' stands for a digit
        const char* statusText;
        bool remoteValues;
    } cases[] = {
        {"success", server.Url("/ok"), &loaded, nullptr, true},
        {"server error", server.Url("/error"), nullptr, "Fetch failed for unknown reason", false},
        {"connection refused", "http://127.0.0.1:1/ok", nullptr, "Fetch failed for unknown reason", false},
        {"time-out", server.Url("/slow"), nullptr, "Fetch failed for unknown reason", false},
        {"malformed JSON", server.Url("/malformed"), nullptr, "Fetch failed for unknown reason", false},
        {"throttled", server.Url("/throttle"), &throttled, nullptr, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case has to look like a first launch. Without the deletion, the texts cached by
        // the success case would become the defaults of the failing ones, and without Clear() the
        // status list would grow past three entries.
        Restart();
        engine::PlayerPrefs::DeleteAll();
        status.Clear();
        Sandbox(c.source);
        Settings(1);
        RemoteConfig& loader = Launch();

        ASSERT_TRUE(loader.isDataFetched);
        EXPECT_TRUE(loader.isFirebaseInitialized);
        ASSERT_EQ(status.fb.size(), 3u);
        EXPECT_EQ(status.fb[0], "Init Firebase");
        EXPECT_EQ(status.fb[1], "RemoteConfig configured and ready, cache: False");
        if (c.pattern)
            EXPECT_TRUE(MatchesPattern(status.fb[2], *c.pattern)) << status.fb[2];
        else
            EXPECT_EQ(status.fb[2], c.statusText);
        // A failed fetch falls back to the built-in texts for the three plain keys and to empty
        // strings for the variants. After a successful one, the remote values are stored instead,
        // and keys the server left out become empty.
        const Strings expected =
            c.remoteValues ? Strings{RemoteNetwork,
                                     RemoteRules,
                                     "",
                                     R"({"rewarded": {"isEnable": true}})",
                                     "",
                                     "",
                                     "{}",
                                     "",
                                     "",
                                     "",
                                     ""}
                           : Strings{BuiltInNetwork, BuiltInRules, "", "", "", "", BuiltInCustom, "", "", "", ""};
        EXPECT_EQ(Stored(), expected);
        EXPECT_EQ(loader.data_network, expected[0]);
        EXPECT_EQ(loader.ads_config_applovin, expected[3]);
        EXPECT_EQ(fetchComplete, 1);
        EXPECT_TRUE(coreStartedBeforeAnnouncement);
        // A cache age of zero asks for fresh values instead of accepting ones fetched earlier.
        EXPECT_EQ(Trace().Sdk("remoteconfig").Name("FetchAsync").Calls()[0].data["cacheSeconds"], 0);
        // Mode RemoteConfigs applied the texts just read.
        EXPECT_EQ(AdsManager::Ins()->NetInfor().TypeMediation(), c.remoteValues ? 1 : 0);
    }
}

TEST_F(RemoteConfigFetch, TheCacheOfOneLaunchIsTheDefaultOfTheNext)
{
    Sandbox(server.Url("/ok"));
    Settings(1);
    Launch();
    EXPECT_EQ(engine::PlayerPrefs::GetString("dataNetwork"), RemoteNetwork);

    // Second launch, offline: the last configuration stays in force.
    Restart();
    // PlayerPrefs are deliberately kept across this restart. Only the status lines are cleared, so
    // that index 1 below belongs to the second launch.
    status.Clear();
    Sandbox("http://127.0.0.1:1/ok");
    RemoteConfig& loader = Launch();
    EXPECT_EQ(status.fb[1], "RemoteConfig configured and ready, cache: True");
    EXPECT_EQ(loader.data_network, RemoteNetwork);
    EXPECT_EQ(loader.ads_config, RemoteRules);
    EXPECT_EQ(loader.custom_config, "{}");
    // The first launch did receive a text for this key, yet offline it is not carried over.
    EXPECT_EQ(loader.ads_config_applovin, "") << "only the three plain texts have defaults";
    EXPECT_EQ(fetchComplete, 1);
    // The cached typeMediation of 1 selects AdMob; the built-in 0 would have started MAX.
    EXPECT_EQ(admobCore->Count("InitStats"), 1);
}

TEST_F(RemoteConfigFetch, ModeAwakeCachesTheRemoteTextsWithoutApplyingThem)
{
    Sandbox(server.Url("/ok"));
    Settings(0);
    RemoteConfig& loader = Launch();
    EXPECT_EQ(loader.data_network, RemoteNetwork);
    EXPECT_EQ(engine::PlayerPrefs::GetString("ads_config"), RemoteRules);
    EXPECT_EQ(fetchComplete, 1);
    EXPECT_EQ(AdsManager::Ins()->NetInfor().TypeMediation(), 0) << "the facade keeps the built-in texts";
    EXPECT_FALSE(AdsManager::Ins()->AdsConfig().Interstitial().IsEnable());
    // MAX starts from the built-in typeMediation of 0. A call to AdMob would mean that the remote
    // value of 1 had already been applied.
    EXPECT_EQ(maxCore->Count("InitStats"), 1);
    EXPECT_TRUE(admobCore->calls.empty());
}

TEST_F(RemoteConfigFetch, ModeMmpLeavesTheStartAndTheAnnouncementToAttribution)
{
    Sandbox(server.Url("/ok"));
    Settings(2);
    RemoteConfig& loader = Launch();
    EXPECT_TRUE(loader.isDataFetched);
    EXPECT_EQ(loader.ads_config, RemoteRules);
    // The texts are read as usual, but neither the event nor a network start follows from that.
    EXPECT_EQ(fetchComplete, 0);
    EXPECT_TRUE(maxCore->calls.empty() && admobCore->calls.empty());
}

TEST_F(RemoteConfigFetch, WithoutTheSettingsAssetTheCreationDefaultsApply)
{
    // Settings() is left out on purpose, so no asset supplies a mode or built-in texts.
    Sandbox("http://127.0.0.1:1/ok");
    RemoteConfig& loader = Launch();
    EXPECT_TRUE(loader.isDataFetched);
    EXPECT_EQ(loader.data_network, "");
    EXPECT_EQ(engine::PlayerPrefs::GetString("custom_config", "<none>"), "");
    EXPECT_EQ(fetchComplete, 1) << "mode Awake by default: announced";
    EXPECT_TRUE(maxCore->calls.empty()) << "the facade does not start without its settings";
}

TEST_F(RemoteConfigFetch, AFailedDependencyCheckLogsOnceAndStopsEverything)
{
    Sandbox(server.Url("/ok"), "UnavailableMissing");
    Settings(1);
    // The flag never turns true here, so Launch() uses up its whole limit; 3 seconds replaces the
    // default 10 to keep the wait short.
    RemoteConfig& loader = Launch(3);
    EXPECT_FALSE(loader.isDataFetched);
    EXPECT_FALSE(loader.isFirebaseInitialized);
    EXPECT_EQ(loader.dependencyStatus, sdk::firebase::DependencyStatus::UnavailableMissing);
    EXPECT_EQ(log().Count("Could not resolve all Firebase dependencies: UnavailableMissing"), 1);
    EXPECT_EQ(status.fb, Strings{"Init Firebase"});
    EXPECT_EQ(fetchComplete, 0);
    // Nothing is written on this path, not even the empty strings that a failed fetch would store.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("dataNetwork"));
    EXPECT_TRUE(Trace().Sdk("remoteconfig").Empty());
    EXPECT_TRUE(maxCore->calls.empty());
}

TEST_F(RemoteConfigFetch, ContinuationsAfterTheLoaderIsGoneDoNothing)
{
    Sandbox(server.Url("/ok"));
    Settings(1);
    // The three asynchronous steps of a launch in order; the loader is destroyed once during each.
    for (const char* stage : {"CheckAndFixDependenciesAsync", "FetchAsync", "ActivateAsync"})
    {
        SCOPED_TRACE(stage);
        Restart();
        engine::PlayerPrefs::DeleteAll();
        status.Clear();
        // Launch() is not used because it would step past the stage at which the loader has to
        // disappear.
        BuildFacade();
        RemoteConfig& loader = Make("Remote").AddComponent<RemoteConfig>();
        // The trace shows the call as soon as it is made, so the loader is destroyed while the
        // task is still under way.
        ASSERT_TRUE(StepUntil([&] { return !Trace().Name(stage).Calls().Empty(); }, 10));
        engine::Destroy(&loader.gameObject());
        // Three seconds is well beyond the configured latencies of 0.05 and 0.2, so the pending
        // task finishes with its loader gone. The loader reference must not be used from here on.
        StepSeconds(3);
        EXPECT_EQ(RemoteConfig::Ins(), nullptr);
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("ads_config"));
        EXPECT_TRUE(maxCore->calls.empty() && admobCore->calls.empty());
        // Without this, the checks above would also pass if the task had simply never completed.
        EXPECT_TRUE(Trace().Name(stage).Callbacks().Count() == 1) << "the task did complete";
    }
}

} // namespace
