/*
 * Tests how the attribution answer turns into a network name, a source index, a user property and
 * a choice of remote-config variant, and when the ads start. AttributionTest::Launch writes the
 * remote values and settings, builds the scene and starts the SDK; the tests then step the world
 * until an event or a time limit and compare the manager, the remote configuration and the trace.
 * The last fixture covers the ad-revenue call that AdjustWrapper makes through class names.
 */
#include "game/TarnLib/NET/AdjustManager.h"

#include "engine/core/SceneObject.h"
#include "engine/media/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"
#include "game/TarnLib/NET/AdjustWrapper.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "sdk/adjust/Adjust.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{

using Tarn_Library::Common::Tarn_SETUP;
using Tarn_Library::NET::AdjustManager;
using Tarn_Library::NET::AdjustVersion;
using Tarn_Library::NET::AdjustWrapper;
using Tarn_Library::NET::RemoteConfig;

// Each rules text enables a different format, so comparing ads_config with them shows which
// variant was taken.
constexpr const char* PlainRules = R"({"rewarded":{"isEnable":true}})";
constexpr const char* MtgRules = R"({"banner":{"isEnable":true}})";
constexpr const char* GoogleRules = R"({"interstitial":{"isEnable":true}})";
constexpr const char* MtgCustom = R"({"Custom":{"timeOut":3}})";

class AttributionTest : public ads_test::AdsWorld
{
protected:
    AttributionTest()
    {
        // The event is static and outlives the fixture, so the handler, which captures `this`, has
        // to be removed in the destructor.
        fetchToken = RemoteConfig::OnFetchComplete.Add([this] { ++fetchCompletes; });
    }
    ~AttributionTest() override
    {
        RemoteConfig::OnFetchComplete.Remove(fetchToken);
        // Undoes the editor platform that one of the tests sets, so it doesn't carry over into the
        // next test.
        engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    }

    // The defaults describe a run that succeeds: mode 2 holds the ads back for the attribution,
    // which comes after one second. Mode 1 is the remote mode, where the ads don't wait for it.
    struct Options
    {
        std::optional<std::string> network = "Organic"; // none: the SDK answers without an attribution
        int mode = 2;                                   // SetupAdType
        double attributionSeconds = 1;
        const char* dependency = "Available";
        bool debug = false;
    };

    // The sandbox, the remote values (the mtg and google variants filled), the settings, then the scene: build
    // flags, facade, remote configuration and attribution manager; the attribution SDK is started.
    AdjustManager& Launch(const Options& o)
    {
        // The values are themselves JSON texts held as strings. AppLovin gets no variant and
        // Google no custom one, so the tests can see that a missing variant leaves the plain text
        // in place.
        const auto remote = std::filesystem::path(stateDir()) / "remote.json";
        std::ofstream(remote) << nlohmann::json{
            {"dataNetwork", R"({"typeMediation":0})"},
            {"ads_config", PlainRules},
            {"custom_config", "{}"},
            {"ads_config_mtg", MtgRules},
            {"custom_config_mtg", MtgCustom},
            {"ads_config_google",
             GoogleRules}}.dump();
        nlohmann::json adjust = {{"answerLatencySeconds", 0.05}, {"attributionLatencySeconds", o.attributionSeconds}};
        // JSON null means an answer without an attribution; an empty network name is a different
        // case and stays a string.
        adjust["attribution"] = o.network ? nlohmann::json{{"network", *o.network}} : nlohmann::json(nullptr);
        SetSandboxJson(nlohmann::json{{"adjust", adjust},
                                      {"firebase",
                                       {{"dependencyStatus", o.dependency},
                                        {"taskLatencySeconds", 0.05},
                                        {"remoteConfig", {{"source", remote.string()}, {"latencySeconds", 0.2}}}}}}
                           .dump());
        WriteSettings({{"SetupAdType", o.mode}});
        // The flag is set before the facade and the managers are made, so it already holds when
        // they begin to run.
        Make("Setup").AddComponent<Tarn_SETUP>().isDebug = o.debug;
        BuildFacade();
        Make("RemoteConfig").AddComponent<RemoteConfig>();
        AdjustManager& manager = Make("Adjust").AddComponent<AdjustManager>();
        sdk::adjust::Adjust::InitSdk({"testtoken0000", sdk::adjust::AdjustEnvironment::Sandbox});
        return manager;
    }

    // The last value set wins. "(none)" means the property was never set, which keeps that case
    // apart from an empty value and from the "blank" that the manager reports.
    std::string UserProperty()
    {
        const auto set = Trace().Sdk("analytics").Name("SetUserProperty").Where("name", "tarn_network");
        return set.Empty() ? "(none)" : set.Last().data.value("value", std::string());
    }
    // Counts 0 as long as there is no MAX core, so it can be asked at any point of a run.
    int MediationStarts() const { return maxCore ? maxCore->Count("InitializeMediation") : 0; }

    // Counts since the fixture was made, not since Launch: a test that restarts must set it to 0,
    // or its next wait would end at once on the old count.
    int fetchCompletes = 0;
    engine::EventToken fetchToken = 0;
};

TEST_F(AttributionTest, TheNetworkNameGivesIdentifierSourceAndVariants)
{
    // Identifiers are lower case with underscores for spaces, and a leading digit is dropped: "1st
    // Network" gives "st_network". The index is 0 for a name with Google in it, 1 for AppLovin, 2
    // for Mintegral and -1 for the others. An empty identifier is reported as "blank".
    const struct
    {
        const char* name;
        std::optional<std::string> network;
        const char* identifier;
        int index;
        const char* property;
        const char* rules; // ads_config after the swap
    } cases[] = {
        {"Mintegral", "Mintegral", "mintegral", 2, "mintegral", MtgRules},
        {"Organic", "Organic", "organic", -1, "organic", PlainRules},
        {"unity and google", "Unity Google Ads", "unity_google_ads", 0, "unity_google_ads", GoogleRules},
        {"leading digit, two tokens", "1st Network", "st_network", -1, "st_network", PlainRules},
        {"applovin without variants", "AppLovin", "applovin", 1, "applovin", PlainRules},
        {"empty name", "", "", -1, "blank", PlainRules},
        {"no attribution", std::nullopt, "", -1, "blank", PlainRules},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        fetchCompletes = 0;
        Options o;
        o.network = c.network;
        AdjustManager& manager = Launch(o);
        // The checks follow the first raise directly, so by then the variant must be swapped in
        // and the mediation started.
        ASSERT_TRUE(StepUntil([&] { return fetchCompletes > 0; }, 10));

        EXPECT_EQ(manager.NetworkName, c.identifier);
        EXPECT_EQ(manager.UserSourceOrder, c.index);
        EXPECT_EQ(UserProperty(), c.property);
        EXPECT_EQ(RemoteConfig::Ins()->ads_config, c.rules);
        // Mintegral alone has a custom variant; for Google the rules change while the custom text
        // stays "{}".
        EXPECT_EQ(RemoteConfig::Ins()->custom_config, c.index == 2 ? MtgCustom : "{}");
        EXPECT_EQ(manager.AdjustAttri().has_value(), c.network.has_value());
        EXPECT_EQ(MediationStarts(), 1);
        // The event must come once per run: listeners must not see it a second time after the
        // swap.
        EXPECT_EQ(fetchCompletes, 1);
    }
}

TEST_F(AttributionTest, TheDebugOverrideCountsOnlyInDebugBuilds)
{
    for (const bool debug : {true, false})
    {
        SCOPED_TRACE(debug ? "debug" : "not debug");
        Restart();
        // Differs from the network the SDK answers with, so the index tells the two sources apart:
        // 1 for the override, 2 for the answer.
        engine::PlayerPrefs::SetString("debug_source_path", "applovin");
        Options o;
        o.network = "Mintegral";
        o.debug = debug;
        AdjustManager& manager = Launch(o);
        ASSERT_TRUE(StepUntil([&] { return UserProperty() != "(none)"; }, 10));
        const bool honoured = debug && Tarn_SETUP::IsDebug(); // release builds force the flag off
        EXPECT_EQ(manager.NetworkName, honoured ? "applovin" : "mintegral");
        EXPECT_EQ(manager.UserSourceOrder, honoured ? 1 : 2);
        EXPECT_EQ(UserProperty(), honoured ? "applovin" : "mintegral");
    }
}

TEST_F(AttributionTest, ALateAnswerLeavesTimeOutButStillRaisesNetworkReady)
{
    int ready = 0;
    const auto token = AdjustManager::OnNetworkReady.Add([&] { ++ready; });
    Options o;
    o.network = "Mintegral";
    // Set beyond the 8.5 s limit of the first wait, so the raise seen there comes from the
    // time-out, not from the answer. The second wait of 3 s then covers the answer's arrival.
    o.attributionSeconds = 9;
    AdjustManager& manager = Launch(o);
    ASSERT_TRUE(StepUntil([&] { return fetchCompletes > 0; }, 8.5));
    EXPECT_EQ(manager.NetworkName, "time_out");
    EXPECT_EQ(manager.UserSourceOrder, -1);
    EXPECT_EQ(UserProperty(), "time_out");
    EXPECT_EQ(RemoteConfig::Ins()->ads_config, PlainRules) << "no swap after a time-out";
    EXPECT_EQ(MediationStarts(), 1) << "the ads still start";
    EXPECT_FALSE(manager.AttributionFromAdjustReady());
    EXPECT_EQ(ready, 0);

    ASSERT_TRUE(StepUntil([&] { return ready > 0; }, 3));
    EXPECT_TRUE(manager.AttributionFromAdjustReady());
    ASSERT_TRUE(manager.AdjustAttri().has_value());
    EXPECT_EQ(manager.AdjustAttri()->network, "Mintegral");
    // The late answer fills AdjustAttri and raises OnNetworkReady, but the name settled at the
    // time-out stays.
    EXPECT_EQ(manager.NetworkName, "time_out");
    AdjustManager::OnNetworkReady.Remove(token);
}

TEST_F(AttributionTest, InRemoteModeTheSourceIsReportedButNothingIsSwapped)
{
    Options o;
    o.network = "Mintegral";
    o.mode = 1;
    AdjustManager& manager = Launch(o);
    // Waits for the property, not for the fetch: in this mode the remote configuration raises its
    // event without waiting for the attribution.
    ASSERT_TRUE(StepUntil([&] { return UserProperty() != "(none)"; }, 10));
    // One more second gives a wrong swap, second raise or second start time to show up.
    StepSeconds(1);
    EXPECT_EQ(UserProperty(), "mintegral");
    EXPECT_EQ(manager.UserSourceOrder, 2);
    EXPECT_EQ(RemoteConfig::Ins()->ads_config, PlainRules);
    EXPECT_EQ(fetchCompletes, 1) << "raised by the remote configuration only";
    EXPECT_EQ(MediationStarts(), 1);
}

TEST_F(AttributionTest, AFailedDependencyCheckNeverStartsTheAdsInAttributionMode)
{
    Options o;
    o.dependency = "UnavailableOther";
    AdjustManager& manager = Launch(o);
    // Nothing is expected to be raised, so there is no event to wait for and a fixed span is
    // stepped instead.
    StepSeconds(10);
    // The name is settled all the same; what stays away is the report, the raise and the start of
    // the ads.
    EXPECT_EQ(manager.NetworkName, "organic");
    EXPECT_EQ(UserProperty(), "(none)");
    EXPECT_EQ(MediationStarts(), 0);
    EXPECT_EQ(fetchCompletes, 0);
}

TEST_F(AttributionTest, TheEnabledPollRunsOutsideTheEditorOnly)
{
    for (const auto platform : {engine::RuntimePlatform::Android, engine::RuntimePlatform::LinuxEditor})
    {
        const bool editor = platform == engine::RuntimePlatform::LinuxEditor;
        SCOPED_TRACE(editor ? "editor" : "device");
        Restart();
        fetchCompletes = 0;
        // Set before Launch, so the manager already starts on this platform.
        engine::Application::SetPlatform(platform);
        AdjustManager& manager = Launch({});
        ASSERT_TRUE(StepUntil([&] { return fetchCompletes > 0; }, 10));
        EXPECT_EQ(Trace().Sdk("adjust").Calls().Name("IsEnabled").Empty(), editor);
        // In the editor IsEnable stays false although the run completed above, so it must not be
        // read there as a sign that attribution failed.
        EXPECT_EQ(manager.IsEnable(), !editor);
    }
}

TEST_F(AttributionTest, ADisabledSdkHoldsTheStepsBackAndAWorkerAnswerOutlivesTheManager)
{
    SetSandboxJson(R"({"adjust": {"enabled": false}})");
    // Built without Launch: no facade or remote configuration is needed, since the steps must stop
    // at the enabled poll, before GetAttribution.
    AdjustManager& manager = Make("Adjust").AddComponent<AdjustManager>();
    sdk::adjust::Adjust::InitSdk({"testtoken0000", sdk::adjust::AdjustEnvironment::Sandbox});
    StepSeconds(2);
    EXPECT_FALSE(manager.IsEnable());
    EXPECT_TRUE(Trace().Sdk("adjust").Calls().Name("GetAttribution").Empty());
    engine::Destroy(&manager.gameObject());
    StepSeconds(1); // answers of the polls still in flight arrive with the manager gone
    EXPECT_EQ(AdjustManager::Ins(), nullptr);
}

// ---- Ad revenue by name --------------------------------------------------------------------------------------------

class AdjustWrapperTest : public ads_test::AdsWorld
{
};

TEST_F(AdjustWrapperTest, ReportsThroughTheNamesOfEitherGenerationAndNothingWithoutTheClass)
{
    // Both versions must lead to the same SDK call with the same values; the class names used to
    // reach it are what differs.
    for (const auto version : {AdjustVersion::Adjust_v5, AdjustVersion::Adjust_v4})
    {
        WriteSettings({{"adjustVersion", static_cast<int>(version)}});
        Restart();
        sdk::adjust::Adjust::InitSdk({"testtoken0000", sdk::adjust::AdjustEnvironment::Sandbox});
        AdjustWrapper::TrackAdRevenue("applovin_max_sdk", 0.0125, "USD", "AppLovin", "unit-1", "mission");
        const auto tracked = Trace().Sdk("adjust").Calls().Name("TrackAdRevenue");
        // The count is 1 in both passes because Restart begins a fresh trace.
        ASSERT_EQ(tracked.Count(), 1u);
        const nlohmann::json expected = {{"source", "applovin_max_sdk"}, {"revenue", 0.0125}, {"currency", "USD"},
                                         {"network", "AppLovin"},        {"unit", "unit-1"},  {"placement", "mission"}};
        EXPECT_EQ(tracked[0].data, expected);
    }

    AdjustWrapper::Names missing = AdjustWrapper::NamesFor(AdjustVersion::Adjust_v5);
    // One wrong name in an otherwise valid set is enough: the call must then do nothing, without
    // throwing.
    missing.adRevenueClass = "AdjustSdk.AdRevenueOfAnotherGeneration";
    // The call from the last pass is still in the trace, so the check compares with this count and
    // not with 0.
    const size_t before = Trace().Sdk("adjust").Calls().Name("TrackAdRevenue").Count();
    AdjustWrapper::TrackAdRevenue(missing, "admob_sdk", 1, "USD", "a", "b", "c");
    EXPECT_EQ(Trace().Sdk("adjust").Calls().Name("TrackAdRevenue").Count(), before);
}

} // namespace
