/*
 * Plays whole app runs inside the test process and judges them by the JSON lines each run writes
 * to its trace file. One script is played for both networks: the texts it records from the
 * overlay's pages are compared with counts and sums worked out from the SDK callbacks in the same
 * trace, and the button calls are checked for their order. State directories decide what a run
 * remembers, so reusing a name means a relaunch and a new name means a fresh device. The second
 * test builds its script in code and plays it on an edited copy of the data. Nothing here is built
 * when ZK_RELEASE is defined.
 */
#ifndef ZK_RELEASE
// The ad debug overlay played by its script on the ad test scene, once per network: opened by three taps in the
// top-right corner, its comparisons, the source override (applied at the next launch), the skip switches, the
// mediation debugger, and every format page showing what the trace shows of its format.
#include "app/App.h"
#include "engine/core/Text.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/testkit/TempDir.h"
#include "tests/testkit/TraceQuery.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using zk::testkit::TraceEntry;
using zk::testkit::TraceQuery;

// Gives each test its own temporary directory and the helpers to write scripts there, play them
// and read their traces back.
class AdDebugRun : public ::testing::Test
{
protected:
    // Each run stands for a launch of its own process: the facade's switches start off, its queue empty.
    ~AdDebugRun() override { Tarn_Library::NET::AdsManager::ResetRunStatics(); }

    // Returns the app's exit code. The state and trace names are relative to the test's directory,
    // while sandbox names a file in the repository's data. The seed is fixed, which the comparison
    // of two traces depends on.
    int Run(const std::string& script, const std::string& sandbox, const std::string& state, const std::string& trace)
    {
        // Several runs can share one test and one process, so the reset is needed before each run
        // and not only when the fixture goes away.
        Tarn_Library::NET::AdsManager::ResetRunStatics();
        const fs::path data = fs::path(ZK_SOURCE_DIR) / "data";
        std::vector<std::string> args = {"zarvok",      "run",
                                         "--script",    script,
                                         "--sandbox",   (data / sandbox).string(),
                                         "--fast",      "--quiet",
                                         "--data-dir",  data.string(),
                                         "--state-dir", (dir_ / state).string(),
                                         "--trace",     (dir_ / trace).string(),
                                         "--seed",      "7"};
        // The pointers refer to the characters held in args, so args must be complete before this
        // loop and stay unchanged until RunApp returns.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        return zarvok::RunApp(static_cast<int>(argv.size()), argv.data());
    }
    std::vector<std::string> Lines(const std::string& trace) const
    {
        std::ifstream in(dir_ / trace);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    std::string WriteScript(const std::string& name, const nlohmann::json& script) const
    {
        const fs::path p = dir_ / name;
        // The unnamed stream is closed at the end of this statement, so the script is fully on
        // disk before a run opens it.
        std::ofstream(p) << script.dump();
        return p.string();
    }

    zk::testkit::TempDir dir_{"zk_ad_debug_"};
};

// The SDK callbacks of one page's format on one network.
bool OfPage(const TraceEntry& e, const std::string& page, const std::string& network)
{
    // Entries without a unit give an empty string, which matches neither of the unit names below.
    const std::string unit = e.data.value("unit", std::string());
    if (network == "max")
    {
        // There is no native entry, so for max that page matches no callback and is expected to
        // stay blank.
        static const std::map<std::string, std::string> prefix = {{"banner", "Banner."},
                                                                  {"interstitial", "Interstitial."},
                                                                  {"reward", "Rewarded."},
                                                                  {"appOpen", "AppOpen."},
                                                                  {"mrec", "MRec."}};
        const auto it = prefix.find(page);
        return e.sdk == "max" && it != prefix.end() && e.name.starts_with(it->second);
    }
    if (e.sdk != "admob") return false;
    // On admob, banners and mrecs both report as BannerView, so only the unit tells the two pages
    // apart.
    if (page == "banner") return e.name.starts_with("BannerView.") && unit == "sandbox-admob-banner";
    if (page == "mrec") return e.name.starts_with("BannerView.") && unit == "sandbox-admob-mrec";
    if (page == "interstitial") return e.name.starts_with("InterstitialAd.");
    if (page == "reward") return e.name.starts_with("RewardedAd.");
    if (page == "appOpen") return e.name.starts_with("AppOpenAd.");
    if (page == "native") return e.name.starts_with("NativeAd.") || e.name.starts_with("AdLoader.");
    return false;
}

// Works in two passes: first it collects the texts the script recorded, then for each page and
// network it recounts the callbacks and compares. A text that was never recorded reads as an empty
// string from the map and fails its comparison.
void CheckPages(const TraceQuery& trace, int typeMediation)
{
    std::map<std::string, std::string> recorded;
    uint64_t firstRecord = 0;
    for (size_t i = 0; i < trace.Count(); ++i)
        if (trace[i].sdk == "script" && trace[i].name == "record")
        {
            std::string target = trace[i].data.value("target", std::string());
            // Drops everything up to and including "/Pages/", which is 7 characters. The next line
            // cuts the last 5 characters, leaving keys such as banner/Max/impressionText. Every
            // record step in this script must therefore point below a Pages node.
            target = target.substr(target.find("/Pages/") + 7);
            recorded[target.substr(0, target.size() - 5)] = trace[i].data.value("value", std::string());
            // Zero stands for no record seen yet. The first record's number is the cut-off for the
            // counts below, because callbacks that come after it may be missing from the texts.
            if (firstRecord == 0) firstRecord = trace[i].seq;
        }
    // A fatal check ends only this function; the calling test carries on with its remaining
    // checks.
    ASSERT_FALSE(recorded.empty());
    const std::string serving = typeMediation == 0 ? "max" : "admob";
    for (const std::string page : {"banner", "interstitial", "reward", "appOpen", "native", "mrec"})
        for (const std::string network : {"max", "admob"})
        {
            SCOPED_TRACE(page + " " + network);
            const std::string unit = page + "/" + (network == "max" ? "Max" : "Admob") + "/";
            int paid = 0, callbacks = 0;
            double revenue = 0;
            for (size_t i = 0; i < trace.Count(); ++i)
            {
                const TraceEntry& e = trace[i];
                if (e.seq > firstRecord || e.kind != "callback" || !OfPage(e, page, network)) continue;
                ++callbacks;
                // Max reports revenue as a plain amount, so it is added unchanged.
                if (e.name.ends_with("OnAdRevenuePaidEvent"))
                {
                    ++paid;
                    revenue += e.data["adInfo"].value("revenue", 0.0);
                }
                if (e.name.ends_with("OnAdPaid") || e.name.ends_with("OnPaidEvent"))
                {
                    ++paid;
                    // Admob reports millionths of a currency unit: 25000 becomes 0.025. The
                    // division is done in float and the sum kept in double. The total is compared
                    // as text, so a change of precision here could change the digits.
                    revenue += static_cast<float>(e.data["value"].value("valueMicros", 0)) / 1000000.0f;
                }
            }
            EXPECT_EQ(recorded[unit + "impressionText"], "Paid rev count: " + std::to_string(paid));
            EXPECT_EQ(recorded[unit + "revenueText"], "Total revenue: " + engine::ToText(revenue) + "$");
            // A format with no callbacks keeps its placeholder texts. Once there has been one,
            // only the event name is checked, since the status depends on how far the ad got.
            if (callbacks == 0)
            {
                EXPECT_EQ(recorded[unit + "statusText"], "----");
                EXPECT_EQ(recorded[unit + "eventNameText"], "----");
            }
            else
            {
                EXPECT_NE(recorded[unit + "eventNameText"], "----");
            }
            // A network that does not serve a page's format shows nothing of it.
            if (network != serving && page != "native" && page != "appOpen")
            {
                // Native and app open are left out because admob is called for them even when max
                // serves, as the expected button calls for mediation 0 show.
                EXPECT_EQ(callbacks, 0);
            }
        }
}

// The ad calls that reached the SDKs after the test scene's first button, in order, "sdk name".
std::vector<std::string> ButtonCalls(const TraceQuery& trace)
{
    std::vector<std::string> out;
    bool started = false;
    for (size_t i = 0; i < trace.Count(); ++i)
    {
        const TraceEntry& e = trace[i];
        // Calls made before this tap, such as loads at start-up, are not the work of the buttons
        // and are left out.
        if (e.sdk == "script" && e.name == "tap" && e.data.value("target", std::string()) == "Canvas/ShowBanner")
            started = true;
        if (started && e.kind == "call" && (e.sdk == "max" || e.sdk == "admob")) out.push_back(e.sdk + " " + e.name);
    }
    return out;
}

// True when wanted appears in all in the same order, with other calls allowed in between. For A,
// X, B the list A, B is found, but B, A stops after one match. A name wanted twice needs two
// separate calls.
bool InOrder(const std::vector<std::string>& all, const std::vector<std::string>& wanted)
{
    size_t next = 0;
    for (const std::string& call : all)
        if (next < wanted.size() && call == wanted[next]) ++next;
    return next == wanted.size();
}

TEST_F(AdDebugRun, TheOverlayShowsEveryFormatOfTheServingNetworkAndDrivesItsSwitches)
{
    const std::string script = (fs::path(ZK_SOURCE_DIR) / "data" / "scripts" / "ad_debug.json").string();
    const std::string relaunch =
        WriteScript("relaunch.json",
                    {{"name", "relaunch"}, {"scene", "AdDebugTest"}, {"steps", {{{"wait", 10}}, {{"quit", true}}}}});
    for (const int typeMediation : {0, 1})
    {
        SCOPED_TRACE(typeMediation);
        const std::string sandbox = typeMediation == 0 ? "sandbox_ad_debug_max.json" : "sandbox_ad_debug_admob.json";
        // One directory per network, so the override saved by the first pass is not read by the
        // second.
        const std::string state = "state" + std::to_string(typeMediation);
        ASSERT_EQ(Run(script, sandbox, state, "a.jsonl"), 0);
        const TraceQuery trace(Lines("a.jsonl"));
        // Exactly one call: a second would mean that the button had fired twice.
        EXPECT_EQ(trace.Sdk("max").Name("ShowMediationDebugger").Count(), 1u);
        // Both test buttons ran with the skip switches off: no full-screen ad reached an SDK.
        EXPECT_TRUE(trace.Calls().Name("ShowInterstitial").Empty());
        EXPECT_TRUE(trace.Calls().Name("ShowRewarded").Empty());
        CheckPages(trace, typeMediation);
        // The test scene's buttons, each through the facade (or the adapter's app-open show).
        const std::vector<std::string> expected =
            typeMediation == 0
                ? std::vector<std::string>{"max ShowBanner",        "max HideBanner",  "max DestroyBanner",
                                           "max ShowMRec",          "max HideMRec",    "max DestroyMRec",
                                           "admob AdLoader.LoadAd", "max ShowAppOpen", "admob AppOpenAd.Show"}
                : std::vector<std::string>{"admob BannerView.Hide", "admob BannerView.Destroy",
                                           "admob BannerView.Destroy", "admob AdLoader.LoadAd", "admob AppOpenAd.Show"};
        EXPECT_TRUE(InOrder(ButtonCalls(trace), expected)) << ::testing::PrintToString(ButtonCalls(trace));

        // The same seed gives the same trace.
        ASSERT_EQ(Run(script, sandbox, state + "b", "b.jsonl"), 0);
        // The second run used a fresh state directory, since the first one now holds the saved
        // override and would start differently.
        const std::vector<std::string> first = Lines("a.jsonl"), second = Lines("b.jsonl");
        // Given both ends, mismatch also copes with traces of different lengths. They are equal
        // only if both iterators reach their end; otherwise the message shows the first pair of
        // lines that differ.
        const auto differ = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
        EXPECT_TRUE(differ.first == first.end() && differ.second == second.end())
            << (differ.first != first.end() ? *differ.first : "(end)") << "\n"
            << (differ.second != second.end() ? *differ.second : "(end)");

        // The next launch on that device reads the override.
        ASSERT_EQ(Run(relaunch, sandbox, state, "next.jsonl"), 0);
        // This run reused the state directory of the first run, which is how the override chosen
        // there reaches it.
        const TraceQuery next(Lines("next.jsonl"));
        const TraceQuery network = next.Sdk("analytics").Name("SetUserProperty").Where("name", "tarn_network");
        // Stops here when the property was never set, because Last needs an entry to return.
        ASSERT_FALSE(network.Empty());
        EXPECT_EQ(network.Last().data.value("value", std::string()), "mtg");
    }
}

TEST_F(AdDebugRun, WithTheDebugFlagTheSplashOpensTheOverlayByThreeTapsAndKeepsItInTheCity)
{
    // The repository's data with the splash's debug flag on.
    const fs::path data = dir_ / "data";
    // The scene file is changed below, so the test works on a copy and leaves the repository's
    // data as it was.
    fs::copy(fs::path(ZK_SOURCE_DIR) / "data", data, fs::copy_options::recursive);
    nlohmann::json splash = nlohmann::json::parse(std::ifstream(data / "scenes" / "scene_splash.json"));
    // The next line finds the flag by position, as the first component of the first object. If the
    // scene were reordered, this check stops the test before the flag lands on another object.
    ASSERT_EQ(splash["objects"][0]["name"], "Tarn_SETUP");
    splash["objects"][0]["components"][0]["fields"]["isDebug"] = true;
    std::ofstream(data / "scenes" / "scene_splash.json") << splash.dump();

    const std::string overlay = "AdsManager/AdDebugOverlay";
    // Three taps on one spot, two frames apart, should bring up the open button. The two record
    // steps at the end read a text and then a colour, and the checks after the run rely on that
    // order.
    nlohmann::json steps = {
        {{"wait", 1.5}},
        {{"tap", {1900, 1060}}},
        {{"waitFrames", 2}},
        {{"tap", {1900, 1060}}},
        {{"waitFrames", 2}},
        {{"tap", {1900, 1060}}},
        {{"waitActive", overlay + "/DragArea/openDebugBtn"}, {"timeoutSeconds", 1}},
        {{"tap", overlay + "/DragArea/openDebugBtn"}},
        {{"waitActive", overlay + "/debugPanel"}, {"timeoutSeconds", 1}},
        {{"tap", overlay + "/debugPanel/Tabs/Tab6"}},
        {{"wait", 3}},
        {{"record", overlay + "/debugPanel/Pages/config/firebaseText"}, {"text", true}},
        {{"record", overlay + "/debugPanel/Pages/config/dataNetworkText"}, {"component", "Text"}, {"field", "color"}}};
    // Then the first launch's onboarding into the city, where the overlay is still open.
    const nlohmann::json first = nlohmann::json::parse(std::ifstream(data / "scripts" / "splash_first.json"));
    // The borrowed script's quit steps are dropped so that the run lasts until the overlay has
    // been looked for in the city. A quit of its own is added after that.
    for (const auto& step : first["steps"])
        if (!step.contains("quit")) steps.push_back(step);
    steps.push_back({{"waitActive", overlay + "/debugPanel/Pages/config"}, {"timeoutSeconds", 1}});
    steps.push_back({{"quit", true}});
    const std::string script =
        WriteScript("splash_overlay.json",
                    {{"name", "splash_overlay"}, {"scene", "scene_splash"}, {"timeoutSeconds", 120}, {"steps", steps}});

    // Run is not used here because it always plays the repository's data, so its reset has to be
    // repeated by hand.
    Tarn_Library::NET::AdsManager::ResetRunStatics();
    std::vector<std::string> args = {"zarvok",      "run",
                                     "--script",    script,
                                     "--fast",      "--quiet",
                                     "--data-dir",  data.string(),
                                     "--state-dir", (dir_ / "state").string(),
                                     "--trace",     (dir_ / "splash.jsonl").string()};
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    ASSERT_EQ(zarvok::RunApp(static_cast<int>(argv.size()), argv.data()), 0);

    const TraceQuery trace(Lines("splash.jsonl"));
    const TraceQuery records = trace.Sdk("script").Name("record");
    // Exactly the two record steps written above, so the borrowed steps must not record anything
    // themselves.
    ASSERT_EQ(records.Count(), 2u);
    // Present before the first fetch, so its texts follow it.
    EXPECT_TRUE(records[0].data.value("value", std::string()).starts_with("REMOTE STT: ")) << records[0].line;
    // Pure red has no green part, so any green at all means another colour. A value without a g
    // reads as 0 and fails.
    EXPECT_NE(records[1].data["value"].value("g", 0.0), 0.0) << records[1].line; // compared: not red
    bool city = false;
    // Looks for the scene being loaded anywhere in the trace, as proof that the onboarding steps
    // did reach the city.
    for (size_t i = 0; i < trace.Count(); ++i)
        city =
            city || (trace[i].name == "sceneLoaded" && trace[i].data.value("target", std::string()) == "scene_night");
    EXPECT_TRUE(city);
}

} // namespace
#endif
