/*
 * Runs the Adjust calls against a sandbox that answers from JSON settings, then checks the trace,
 * the log and the callbacks. The fixture sets the token and the latencies; a test starts the SDK
 * through the component or InitSdk and steps simulated time until an answer is due. The named-type
 * test reaches the same revenue call through strings and ends in the same trace. Callbacks capture
 * locals by reference, so a test that asks for an answer must step past its latency before it
 * returns.
 */
#include "sdk/adjust/Adjust.h"

#include "sdk/adjust/AdjustComponent.h"
#include "sdk/adjust/NamedTypes.h"
#include "tests/testkit/SdkWorld.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace sdk::adjust;
using zk::testkit::SdkWorld;

namespace
{

constexpr const char* kToken = "tok3n5ecret";

class AdjustTest : public SdkWorld
{
protected:
    AdjustTest()
    {
        sdk::sandbox::SdkSettings keys;
        keys.adjustAppToken = kToken;
        sandbox().SetSettings(keys);
        // The steps below are sized to these values: 0.2 s passes the 0.1 s answer latency, while
        // the attribution takes 2 s.
        SetSandboxJson(R"({"adjust": {"answerLatencySeconds": 0.1, "attributionLatencySeconds": 2,
                           "attribution": {"network": "Mintegral", "campaign": "summer", "costAmount": 0.4}}})");
    }
};

TEST_F(AdjustTest, TheComponentStartsTheSdkWithTheTokenFromTheSettingsWhichIsNeverTraced)
{
    engine().BeginBuild(); // as a scene load: fields are set before Awake
    auto& manual = Make("Adjust").AddComponent<AdjustComponent>();
    manual.startManually = true;
    engine().EndBuild();
    EXPECT_FALSE(Adjust::IsInitialized()) << "manual start waits";
    EXPECT_EQ(manual.appToken, kToken);
    manual.InitSdk();
    EXPECT_TRUE(Adjust::IsInitialized());

    Restart();
    sdk::sandbox::SdkSettings keys;
    keys.adjustAppToken = kToken;
    sandbox().SetSettings(keys);
    // The settings are filled before this line because, outside BeginBuild and EndBuild, the
    // component starts the SDK during AddComponent, too early for a later field change to hold it
    // back.
    auto& automatic = Make("Adjust").AddComponent<AdjustComponent>();
    EXPECT_TRUE(Adjust::IsInitialized());
    EXPECT_EQ(automatic.EnvironmentName(), "Sandbox");
    // The trace tells only whether a token was given; the next two checks search the trace text
    // and the log for the token itself.
    EXPECT_EQ(Trace().Name("InitSdk").Last().data["appTokenSet"], true);
    EXPECT_EQ(Trace().Text().find(kToken), std::string::npos);
    EXPECT_FALSE(log().Contains(kToken));
}

TEST_F(AdjustTest, EnabledAndAttributionAnswerOnTheWorkerAfterTheirLatency)
{
    const auto mainId = std::this_thread::get_id();
    std::atomic<bool> enabled{false};
    std::thread::id enabledOn;
    std::optional<AdjustAttribution> attribution;
    bool attributed = false;
    Adjust::IsEnabled(
        [&](bool e)
        {
            // The thread id is stored before the atomic flag, so a reader who sees this callback's
            // true also sees the id.
            enabledOn = std::this_thread::get_id();
            enabled = e;
        });
    // 0.2 s is past the 0.1 s latency, so it is the missing start that keeps the flag false here.
    StepSeconds(0.2);
    EXPECT_FALSE(enabled) << "not started yet";

    Adjust::GetAttribution(
        [&](std::optional<AdjustAttribution> a)
        {
            attribution = a;
            attributed = true;
        });
    Adjust::InitSdk({kToken, AdjustEnvironment::Production});
    Adjust::IsEnabled([&](bool e) { enabled = e; });
    StepSeconds(0.2);
    EXPECT_TRUE(enabled);
    EXPECT_NE(enabledOn, mainId);
    // 0.2 + 1.5 = 1.7 s since InitSdk is short of the 2 s latency; the next 0.5 s brings it to 2.2
    // s.
    StepSeconds(1.5);
    EXPECT_FALSE(attributed) << "the attribution takes its latency";
    StepSeconds(0.5);
    ASSERT_TRUE(attributed);
    ASSERT_TRUE(attribution);
    EXPECT_EQ(attribution->network, "Mintegral");
    EXPECT_EQ(attribution->campaign, "summer");
    EXPECT_EQ(attribution->costAmount, 0.4);
}

TEST_F(AdjustTest, NoAttributionAnswersNone)
{
    SetSandboxJson(R"({"adjust": {"attribution": null, "attributionLatencySeconds": 0.1}})");
    Adjust::InitSdk({kToken, AdjustEnvironment::Sandbox});
    bool answered = false;
    // Starts with a value, so the final check passes only if the callback stored an empty
    // optional.
    std::optional<AdjustAttribution> attribution = AdjustAttribution{};
    Adjust::GetAttribution(
        [&](std::optional<AdjustAttribution> a)
        {
            attribution = a;
            answered = true;
        });
    ASSERT_TRUE(StepUntil([&] { return answered; }));
    EXPECT_FALSE(attribution);
}

TEST_F(AdjustTest, AdRevenueIsTracedOnTheMainThread)
{
    AdjustAdRevenue r("applovin_max_sdk");
    r.SetRevenue(0.02, "USD");
    r.adRevenueNetwork = "AppLovin";
    r.adRevenueUnit = "unit";
    r.adRevenuePlacement = "mission";
    Adjust::TrackAdRevenue(r);
    // Joined at once, so r outlives its use in the thread and the refused call has finished before
    // the trace is read.
    std::thread([&] { Adjust::TrackAdRevenue(r); }).join();
    const auto tracked = Trace().Name("TrackAdRevenue");
    ASSERT_EQ(tracked.Count(), 1u) << "off the main thread it is dropped";
    EXPECT_EQ(tracked[0].data, (nlohmann::json{{"source", "applovin_max_sdk"},
                                               {"revenue", 0.02},
                                               {"currency", "USD"},
                                               {"network", "AppLovin"},
                                               {"unit", "unit"},
                                               {"placement", "mission"}}));
    EXPECT_TRUE(log().Contains("called off the main thread"));
}

TEST_F(AdjustTest, TheNamedRegistryReachesBothGenerationsByName)
{
    struct Names
    {
        const char *revenue, *setRevenue, *network, *unit, *placement, *sdk, *track;
    };
    for (const Names& n : {Names{"AdjustSdk.AdjustAdRevenue", "SetRevenue", "AdRevenueNetwork", "AdRevenueUnit",
                                 "AdRevenuePlacement", "AdjustSdk.Adjust", "TrackAdRevenue"},
                           Names{"com.adjust.sdk.AdjustAdRevenue", "setRevenue", "adRevenueNetwork", "adRevenueUnit",
                                 "adRevenuePlacement", "com.adjust.sdk.Adjust", "trackAdRevenue"}})
    {
        const NamedType* type = NamedTypes::Find(n.revenue);
        ASSERT_TRUE(type) << n.revenue;
        auto record = type->Construct("admob_sdk");
        ASSERT_TRUE(record);
        EXPECT_TRUE(record->Invoke(n.setRevenue, 0.0015, "EUR"));
        EXPECT_TRUE(record->Set(n.network, "AdMob"));
        EXPECT_TRUE(record->Set(n.unit, "u"));
        EXPECT_TRUE(record->Set(n.placement, "p"));
        // An unknown member name gives false and leaves the record usable, as the successful
        // InvokeStatic below shows.
        EXPECT_FALSE(record->Set("Nope", "x"));
        EXPECT_FALSE(record->Invoke("Nope", 1, "x"));
        const NamedType* sdk = NamedTypes::Find(n.sdk);
        ASSERT_TRUE(sdk);
        EXPECT_TRUE(sdk->InvokeStatic(n.track, *record));
        EXPECT_FALSE(sdk->InvokeStatic("Nope", *record));
    }
    // One generation exposes its members as properties and the other as fields, so each is asked
    // in its own way.
    EXPECT_TRUE(NamedTypes::Find("AdjustSdk.AdjustAdRevenue")->HasProperty("AdRevenueUnit"));
    EXPECT_TRUE(NamedTypes::Find("com.adjust.sdk.AdjustAdRevenue")->HasField("adRevenueUnit"));
    EXPECT_FALSE(NamedTypes::Find("AdjustSdk.Missing"));
    EXPECT_FALSE(NamedTypes::Find("AdjustSdk.Adjust")->Construct("x")) << "the entry class has no constructor";
    auto v4 = NamedTypes::Find("com.adjust.sdk.AdjustAdRevenue")->Construct("admob_sdk");
    EXPECT_FALSE(NamedTypes::Find("AdjustSdk.Adjust")->InvokeStatic("TrackAdRevenue", *v4))
        << "a record of the other generation";

    const auto tracked = Trace().Name("TrackAdRevenue");
    // One entry for each pass of the loop; the calls that returned false, the mixed-generation one
    // included, added none.
    ASSERT_EQ(tracked.Count(), 2u);
    for (const auto& e : tracked.Entries())
        EXPECT_EQ(e.data, (nlohmann::json{{"source", "admob_sdk"},
                                          {"revenue", 0.0015},
                                          {"currency", "EUR"},
                                          {"network", "AdMob"},
                                          {"unit", "u"},
                                          {"placement", "p"}}));
}

} // namespace
