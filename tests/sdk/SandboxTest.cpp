/*
 * Checks the sandbox beneath the SDK fakes: the order and thread of callbacks, the reading of its
 * configuration, and the trace it keeps. Work is scheduled on a lane with a due time, and stepping
 * frames delivers what has come due in the way the chosen Delivery mode sets. Options and JSON
 * have to be in place before the calls they should affect. The trace serves as evidence in several
 * tests, which compare it between runs, search it for secrets and match it against its file. The
 * last test uses a plainer driver that steps frames without pumping the sandbox.
 */
#include "sdk/sandbox/Sandbox.h"

#include "engine/core/Threads.h"
#include "sdk/admob/FullScreenAd.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "tests/testkit/SdkWorld.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

using namespace sdk;
using zk::testkit::SdkWorld;
using zk::testkit::TraceQuery;

namespace
{

class SandboxTest : public SdkWorld
{
};

TEST_F(SandboxTest, DeliveriesRunInDueThenSequenceOrderAndLaterOnesWaitAFrame)
{
    SetOptions([](sandbox::SandboxOptions& o) { o.delivery = sandbox::Delivery::Worker; }); // the serialised order
    auto& sb = sandbox();
    std::vector<std::string> order;
    const double now = sb.Now();
    // "b" and "c" fall due together on different lanes, so the order of scheduling decides between
    // them. "a" was scheduled after "b" but is due earlier and runs first.
    sb.Schedule(sandbox::Lane::Max, now + 0.2, [&] { order.push_back("b"); });
    sb.Schedule(sandbox::Lane::Admob, now + 0.1,
                [&]
                {
                    order.push_back("a");
                    sb.Schedule(sandbox::Lane::Admob, 0, [&] { order.push_back("from a"); }); // already due: next frame
                });
    sb.Schedule(sandbox::Lane::Main, now + 0.2, [&] { order.push_back("c"); });
    // One frame of 0.5 s passes all three due times, so a single frame has to sort them.
    StepFrames(1, 0.5);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));
    StepFrames(1);
    EXPECT_EQ(order.back(), "from a");
}

// A worker callback runs on while the frame that delivered it goes on; the next frame waits for it.
TEST_F(SandboxTest, TheOverlappingModeDeliversWhileFramesRun)
{
    SetOptions([](sandbox::SandboxOptions& o) { o.delivery = sandbox::Delivery::Overlapping; });
    // Atomic because the main thread and the worker use these flags at the same time in this mode.
    std::atomic<bool> frameEnded{false};
    std::atomic<bool> sawFrameEnd{false};
    std::atomic<bool> onWorker{false};
    sandbox().Schedule(sandbox::Lane::Max, sandbox().Now(),
                       [&]
                       {
                           onWorker = !engine::IsMainThread();
                           // Bounded by real time: if the frame waited for its callback,
                           // frameEnded could not turn true, and the loop would end after 10 s
                           // with a failed check instead of hanging.
                           const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                           while (!frameEnded && std::chrono::steady_clock::now() < until)
                               std::this_thread::sleep_for(std::chrono::milliseconds(1));
                           sawFrameEnd = frameEnded.load();
                       });
    StepFrames(1);
    frameEnded = true; // the frame returned while the callback still runs
    // This frame waits for the callback to finish, so the flags have their final values when they
    // are checked.
    StepFrames(1);
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(sawFrameEnd) << "the frame waited for the callback";
}

TEST_F(SandboxTest, TestsMayChooseMainThreadDelivery)
{
    SetOptions([](sandbox::SandboxOptions& o) { o.delivery = sandbox::Delivery::MainThread; });
    std::thread::id loadedOn;
    max::MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.Add([&](const std::string&, const max::AdInfo&)
                                                            { loadedOn = std::this_thread::get_id(); });
    max::MaxSdk::LoadInterstitial("fa");
    ASSERT_TRUE(StepUntil([&] { return loadedOn != std::thread::id{}; }));
    EXPECT_EQ(loadedOn, std::this_thread::get_id());
}

TEST_F(SandboxTest, AMalformedSandboxFileIsOneErrorWithItsPositionAndDefaultsAreUsed)
{
    const std::string path = stateDir() + "/sandbox.json";
    std::ofstream(path) << "{\n  \"admob\": {\"defaults\": {\"fill\": 0.5,}}\n}";
    log().Clear();
    const auto config = sandbox::SandboxConfig::Load(path);
    ASSERT_EQ(log().Errors().size(), 1u);
    EXPECT_NE(log().Errors()[0].find(path + ": line 2, column 38"), std::string::npos) << log().Errors()[0];
    // The 0.5 read before the error is dropped as well: a malformed file gives the defaults as a
    // whole, not half of its values.
    EXPECT_EQ(config.admob.defaults.fill, sandbox::SandboxConfig{}.admob.defaults.fill);
}

TEST_F(SandboxTest, BadValuesAreReportedByPathAndKeepTheirDefault)
{
    log().Clear();
    // Four values are bad in different ways: a string for a boolean, a fill above 1, a range whose
    // lower end is larger than its upper end, and an unknown result name. The refresh of 0 is
    // valid and must be kept.
    const auto config = sandbox::SandboxConfig::Parse(
        R"({"fullscreenPausesApp": "yes",
            "admob": {"defaults": {"fill": 2, "latencySeconds": [1, 0.5], "refreshSeconds": 0},
                      "units": {"fa": {"fill": 0.25}}},
            "review": {"requestResult": "Maybe"}})",
        "sandbox.json");
    // Each bad value gives one line, in the order checked below, and does not stop the reading of
    // the rest.
    const auto errors = log().Errors();
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("sandbox.json: at /fullscreenPausesApp"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("at /admob/defaults/fill"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("at /admob/defaults/latencySeconds"), std::string::npos) << errors[2];
    EXPECT_NE(errors[3].find("at /review/requestResult"), std::string::npos) << errors[3];
    EXPECT_TRUE(config.fullscreenPausesApp);
    EXPECT_EQ(config.admob.defaults.fill, 1.0);
    EXPECT_EQ(config.admob.defaults.refreshSeconds, 0) << "good values beside bad ones are kept";
    // The unit's own fill takes precedence, while the refresh it leaves out comes from the network
    // defaults.
    EXPECT_EQ(config.admob.units.at("fa").fill, 0.25);
    EXPECT_EQ(config.admob.units.at("fa").refreshSeconds, 0) << "a unit inherits the network defaults";
    EXPECT_EQ(config.review.requestResult, "NoError");
}

TEST_F(SandboxTest, TheCheckedInSandboxFileReadsCleanly)
{
    log().Clear();
    // Reads the real data file, so an edit that breaks it or changes the refresh of 60 s fails
    // here.
    const auto config = sandbox::SandboxConfig::Load(std::string(ZK_SOURCE_DIR) + "/data/sandbox.json");
    // The streamed message is evaluated only on failure, so indexing the first error does not
    // touch an empty list.
    EXPECT_TRUE(log().Errors().empty()) << log().Errors()[0];
    EXPECT_TRUE(config.fullscreenPausesApp);
    EXPECT_EQ(config.admob.defaults.refreshSeconds, 60);
}

TEST_F(SandboxTest, AnalyticsAreTracedInOrderWithTypesAndMalformedNamesAreDropped)
{
    using firebase::FirebaseAnalytics;
    using firebase::Parameter;
    FirebaseAnalytics::LogEvent("ad_impression", {Parameter(FirebaseAnalytics::ParameterAdPlatform, "admob_sdk"),
                                                  Parameter("value", 0.0015), Parameter("load_time", 250)});
    FirebaseAnalytics::SetUserProperty("mission_count", "3");
    FirebaseAnalytics::LogEvent("1bad");
    FirebaseAnalytics::LogEvent(FirebaseAnalytics::EventScreenView, FirebaseAnalytics::ParameterScreenName,
                                std::string("scene_night"));
    const auto calls = Trace().Sdk("analytics");
    // Four calls leave three entries, because the event whose name starts with a digit is dropped
    // and logged.
    ASSERT_EQ(calls.Count(), 3u);
    EXPECT_EQ(calls[0].data["params"],
              nlohmann::json::parse(R"([{"name": "ad_platform", "type": "text", "value": "admob_sdk"},
                                        {"name": "value", "type": "double", "value": 0.0015},
                                        {"name": "load_time", "type": "int", "value": 250}])"));
    EXPECT_EQ(calls[1].name, "SetUserProperty");
    // Logging a screen view also updates the current screen.
    EXPECT_EQ(FirebaseAnalytics::CurrentScreen(), "scene_night");
    EXPECT_TRUE(log().Contains("\"1bad\" is malformed"));
    const Parameter p("value", 2.5);
    EXPECT_EQ(std::get<double>(p.GetValue()), 2.5);
}

// One scripted sequence across the networks.
std::string RunScript(SdkWorld& world, const std::function<void(double)>& step)
{
    (void)world;
    // A load that gets no fill passes a null ad, which the callback has to check for.
    admob::InterstitialAd::Load("fa", {},
                                [](std::shared_ptr<admob::InterstitialAd> ad, auto)
                                {
                                    if (ad) ad->Show();
                                });
    max::MaxSdkCallbacks::Interstitial::OnAdLoadedEvent.Add([](const std::string& unit, const max::AdInfo&)
                                                            { max::MaxSdk::ShowInterstitial(unit, "mission"); });
    // Retries until the unit fills, so a fill below 1 changes how many loads appear in the trace
    // and when.
    max::MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent.Add([](const std::string& unit, const max::ErrorInfo&)
                                                                { max::MaxSdk::LoadInterstitial(unit); });
    for (int i = 0; i < 4; ++i)
        max::MaxSdk::LoadInterstitial("max-fa-" + std::to_string(i));
    max::MaxSdk::CreateBanner("max-bn", max::BannerPosition::BottomCenter);
    max::MaxSdk::ShowBanner("max-bn");
    firebase::FirebaseAnalytics::LogEvent("fn_start");
    step(30);
    return {};
}

TEST_F(SandboxTest, TheTraceOfAScriptedSequenceRepeatsWithTheSameSeed)
{
    // Fill rates, latency ranges and the click probability leave room for random draws, which is
    // what makes the seed matter.
    const std::string json =
        R"({"admob": {"defaults": {"fill": 0.6, "latencySeconds": [0.1, 0.9], "displaySeconds": 2}},
                                 "max": {"defaults": {"fill": 0.5, "latencySeconds": [0.2, 1.5], "displaySeconds": 3,
                                                      "refreshSeconds": 7, "clickProbability": 0.3}}})";
    const auto traceOf = [&](std::uint64_t seed)
    {
        Restart();
        SetOptions(
            [seed](sandbox::SandboxOptions& o)
            {
                o.seed = seed;
                o.delivery = sandbox::Delivery::Worker; // reproducible traces need the serialised mode
            });
        SetSandboxJson(json);
        // Cleared last, right before the script, so that entries from the setup do not enter the
        // comparison.
        sandbox().trace().Clear();
        RunScript(*this, [this](double s) { StepSeconds(s); });
        return Trace().Text();
    };
    const std::string first = traceOf(7);
    // Guards against an empty match: the script must have shown and hidden ads before equal traces
    // mean anything. These queries read the live trace, so they have to come before the next
    // traceOf call restarts the sandbox.
    EXPECT_GT(TraceQuery(sandbox().trace()).Name("Interstitial.OnAdHiddenEvent").Count(), 0u);
    EXPECT_GT(TraceQuery(sandbox().trace()).Name("FullscreenBegin").Count(), 1u);
    EXPECT_EQ(traceOf(7), first);
    EXPECT_NE(traceOf(8), first);
}

TEST_F(SandboxTest, SecretsNeverReachTheTraceOrItsFile)
{
    const std::string keysPath = stateDir() + "/settings.json";
    const std::string maxKey(86, 'Q');
    // Written before SetOptions names the path, so the file exists when the sandbox reads its
    // settings.
    std::ofstream(keysPath) << R"({"maxSdkKey": ")" + maxKey +
                                   R"(", "adjustAppToken": "adj7token", "units": {"maxInterstitial": "a1b2c3real",
                                       "admobBanner": "ca-app-pub-3940256099942544/1000000002"}})";
    const std::string tracePath = stateDir() + "/trace.jsonl";
    SetOptions(
        [&](sandbox::SandboxOptions& o)
        {
            o.settingsFile = keysPath;
            o.traceFile = tracePath;
        });
    // Turns the settings name into the real unit id, which the calls below pass on through two
    // different SDKs.
    const std::string unit = sandbox().settings().Unit("maxInterstitial");
    max::MaxSdk::SetSdkKey(sandbox().settings().maxSdkKey);
    max::MaxSdk::LoadInterstitial(unit);
    firebase::FirebaseAnalytics::LogEvent("ad_request", "ad_unit_id", unit);
    StepSeconds(2);
    // Read while the sandbox is still running, so the trace lines must already have reached the
    // file.
    std::ifstream in(tracePath);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const std::string& text : {Trace().Text(), file})
    {
        EXPECT_EQ(text.find(maxKey), std::string::npos);
        EXPECT_EQ(text.find("a1b2c3real"), std::string::npos);
        // Redaction replaces the id with its settings name, so a reader can still tell which unit
        // a line concerns.
        EXPECT_NE(text.find("unit:maxInterstitial"), std::string::npos);
    }
    EXPECT_EQ(file, Trace().Text()) << "the file holds the same lines";
    EXPECT_FALSE(log().Contains("a1b2c3real"));
}

TEST_F(SandboxTest, ASecretHoldingQuotesOrBackslashesIsRedactedToo)
{
    // Written as JSON, the quote and the backslash each gain a backslash, so a search for the raw
    // secret would not find the escaped form.
    const std::string secret = R"(unit"with\quote)";
    sandbox().trace().AddSecret(secret, "<unit>");
    // The secret appears as a value, as an object key and as part of a longer string inside a
    // list, since replacement has to reach all three.
    sandbox().trace().Write(0, "main", "max", sandbox::TraceKind::Call, "LoadInterstitial",
                            {{"adUnitId", secret}, {secret, {"in a list", secret + "/suffix"}}});
    const std::string text = Trace().Text();
    EXPECT_EQ(text.find(R"(unit\"with)"), std::string::npos) << text;
    EXPECT_EQ(text.find("with"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("adUnitId":"<unit>")"), std::string::npos) << text;
    // Only the secret part is replaced; the text around it stays.
    EXPECT_NE(text.find(R"("<unit>/suffix")"), std::string::npos) << text;
}

} // namespace

namespace
{

// A driver that never pumps the sandbox (plain TestWorld steps): the hold still ends after its display time.
class UnpumpedHoldTest : public zk::testkit::TestWorld
{
};

TEST_F(UnpumpedHoldTest, AWatcherEndsTheHoldWhenTheDriverNeverPumps)
{
    auto& sb = engine().Service<sandbox::Sandbox>();
    // Set before the ad is loaded, so that its display lasts 0.5 s.
    sb.SetConfig(sandbox::SandboxConfig::Parse(R"({"admob": {"defaults": {"displaySeconds": 0.5}}})", "test"));
    std::shared_ptr<admob::InterstitialAd> ad;
    admob::InterstitialAd::Load("fa", {}, [&](auto a, auto) { ad = a; });
    // Gives up after 200 frames, so a load that does not answer fails the assertion below instead
    // of looping forever.
    for (int i = 0; i < 200 && !ad; ++i)
        StepFrames(1);
    ASSERT_TRUE(ad);
    // Atomic because the close may be raised on a thread other than the one that polls it.
    std::atomic<bool> closed{false};
    ad->OnAdFullScreenContentClosed.Add([&] { closed = true; });
    ad->Show();
    StepFrames(3);
    ASSERT_TRUE(engine().isPaused());
    // 5000 rounds of at least 200 microseconds give 1 s or more of real time, twice the 0.5 s
    // display. Without the sleep, the frames could run out before the watcher had time to end the
    // hold.
    for (int i = 0; i < 5000 && !closed; ++i)
    {
        StepFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_TRUE(closed);
    EXPECT_FALSE(engine().isPaused());
}

} // namespace
