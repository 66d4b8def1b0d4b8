/*
 * Sends interstitial requests through the static AdsManager calls to a fake core and checks which
 * are refused, which are shown and when the caller's callback runs. The table test builds a new
 * world for each row, sets the clock and the last ad time, makes one request and compares the
 * status text, the core calls and the callback count. The other tests follow a shown ad to its
 * close: the test raises isFAHidden where an adapter would, and the next stepped frame runs the
 * pending callback. LastTimeAd links the two halves, since requests measure their elapsed time
 * from it.
 */
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <string>

namespace
{

using Tarn_Library::NET::AdsManager;

// Interstitials on; "mission" 60 s less 5 s per counted interstitial down to 20 s; "short" 30 s; "off" never;
// "twice" listed twice, the first entry off; "nointerval" without timeShow.
constexpr const char* Rules = R"({"interstitial": {"isEnable": true, "minTimeInterstitialShow": 20,
    "decreaseInterTPI": 5, "posInfos": [
        {"pos": "mission", "isShow": true, "timeShow": 60}, {"pos": "short", "isShow": true, "timeShow": 30},
        {"pos": "off", "isShow": false, "timeShow": 0}, {"pos": "twice", "isShow": false},
        {"pos": "twice", "isShow": true}, {"pos": "nointerval", "isShow": true},
        {"pos": "endless", "isShow": true, "timeShow": 1e39}]}})";
// An interval of inf - inf: NaN.
constexpr const char* NanRules = R"({"interstitial": {"isEnable": true, "minTimeInterstitialShow": 20,
    "decreaseInterTPI": 1e39, "posInfos": [{"pos": "mission", "isShow": true, "timeShow": 1e39}]}})";
// Type 0 selects the fake held in maxCore. The "no core" row overrides it with type 7, which
// matches neither fake.
constexpr const char* MaxCore = R"({"typeMediation": 0})";

// Release builds refuse the debug switch: the request then runs as any other.
#ifdef ZK_RELEASE
constexpr bool ReleaseBuild = true;
#else
// A constant instead of more conditional blocks lets both builds compile the same table. Just the
// expected status and shows of the debug switch rows depend on it.
constexpr bool ReleaseBuild = false;
#endif

// One request with its expected outcome. The defaults describe a ready core 100 s after start with
// no ad closed yet, so a row names just what differs. Rows use designated initializers, which must
// follow declaration order, so moving a field here can stop the table from compiling.
struct CappingCase
{
    const char* name;
    const char* placement;
    int count = 0; // "Interstitial count" preference
    // The clock is advanced by this much once the facade exists. Elapsed time is this value minus
    // lastTimeAd: 100 - 81 gives the 19 in the first refused row.
    double secondsSinceStart = 100;
    // Zero means no ad has closed, so the time since start-up counts as the elapsed time and a
    // request soon after launch is held back too.
    float lastTimeAd = 0;
    bool ready = true;
    const char* rules = Rules;
    const char* network = MaxCore;
    bool ignore = false;
    const char* status = ""; // the one FA status text raised
    bool shows = false;      // handed to the core's ShowFA
};

class AdsCapping : public ads_test::AdsWorld
{
};

// A refused request must still call done, or the game flow behind the ad would wait for a close
// that never comes. A shown one must hold done back until the close is reported. Each row checks
// both sides of that rule.
TEST_F(AdsCapping, EachRequestRaisesOneStatusAndRunsDoneOnceUnlessShown)
{
    // The expected interval is timeShow minus count times the decrease, raised to the minimum: 60
    // - 3 * 5 = 45, while 60 - 10 * 5 = 10 becomes 20. Elapsed time equal to the interval passes,
    // so the rows come in pairs such as 19 s refused and 20 s shown. The value 1e39 lies beyond
    // the float range and turns infinite; such rows must fall back to the minimum of 20 instead of
    // blocking forever or letting everything through.
    const CappingCase cases[] = {
        {.name = "ignored by the debug switch",
         .placement = "mission",
         .ignore = true,
         .status = ReleaseBuild ? "Request mission => Success request || Ready: True"
                                : "Request mission => Ignore by script editor",
         .shows = ReleaseBuild},
        {.name = "interstitials off",
         .placement = "mission",
         .rules = R"({"interstitial": {"isEnable": false}})",
         .status = "Request mission => Set off"},
        {.name = "unknown placement", .placement = "nowhere", .status = "Request nowhere => Struct ads ignore"},
        {.name = "placement off", .placement = "off", .status = "Request off => Struct ads ignore"},
        {.name = "first of two entries decides", .placement = "twice", .status = "Request twice => Struct ads ignore"},
        {.name = "placement names compare exactly",
         .placement = "Mission",
         .status = "Request Mission => Struct ads ignore"},
        {.name = "10 counted: interval 20, refused at 19 s",
         .placement = "mission",
         .count = 10,
         .lastTimeAd = 81,
         .status = "Request mission => Delta time: 19 < Interval: 20"},
        {.name = "10 counted: shown at 20 s",
         .placement = "mission",
         .count = 10,
         .lastTimeAd = 80,
         .status = "Request mission => Success request || Ready: True",
         .shows = true},
        {.name = "3 counted: interval 45",
         .placement = "mission",
         .count = 3,
         .lastTimeAd = 56,
         .status = "Request mission => Delta time: 44 < Interval: 45"},
        {.name = "3 counted: shown at 45 s",
         .placement = "mission",
         .count = 3,
         .lastTimeAd = 55,
         .status = "Request mission => Success request || Ready: True",
         .shows = true},
        {.name = "none counted: interval 60",
         .placement = "mission",
         .lastTimeAd = 40.5f,
         .status = "Request mission => Delta time: 59.5 < Interval: 60"},
        {.name = "10 s after start-up, before any ad closed",
         .placement = "short",
         .secondsSinceStart = 10,
         .status = "Request short => Delta time: 10 < Interval: 30"},
        {.name = "no timeShow: only the minimum limits",
         .placement = "nointerval",
         .lastTimeAd = 80,
         .status = "Request nointerval => Success request || Ready: True",
         .shows = true},
        {.name = "no timeShow: the minimum still applies",
         .placement = "nointerval",
         .lastTimeAd = 85,
         .status = "Request nointerval => Delta time: 15 < Interval: 20"},
        {.name = "an infinite interval from data: the minimum wins",
         .placement = "endless",
         .lastTimeAd = 80,
         .status = "Request endless => Success request || Ready: True",
         .shows = true},
        {.name = "a NaN interval from data: the minimum still applies",
         .placement = "mission",
         .count = 1,
         .lastTimeAd = 85,
         .rules = NanRules,
         .status = "Request mission => Delta time: 15 < Interval: 20"},
        {.name = "break ads skip placement and interval",
         .placement = "tarn_break_ads",
         .lastTimeAd = 99,
         .status = "Request tarn_break_ads => Success request || Ready: True",
         .shows = true},
        {.name = "break ads still need interstitials on",
         .placement = "tarn_break_ads",
         .rules = R"({"interstitial": {"isEnable": false}})",
         .status = "Request tarn_break_ads => Set off"},
        {.name = "break ads still honour the debug switch",
         .placement = "tarn_break_ads",
         .ignore = true,
         .status = ReleaseBuild ? "Request tarn_break_ads => Success request || Ready: True"
                                : "Request tarn_break_ads => Ignore by script editor",
         .shows = ReleaseBuild},
        {.name = "core not ready",
         .placement = "mission",
         .ready = false,
         .status = "Request mission => Success request || Ready: False"},
        {.name = "no core", .placement = "mission", .network = R"({"typeMediation": 7})", .status = "AdsCore null"},
    };
    for (const CappingCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        // The status list is compared as a whole below, so texts from the previous row must be
        // gone.
        status.Clear();
        // Set after Restart because the switches end with the run that set them.
        AdsManager::SetIgnoreInterstitial(c.ignore);
        // Written for every row, zero included, so no row inherits the count of the one before.
        engine::PlayerPrefs::SetInt("Interstitial count", c.count);
        // Must come before BuildFacade: in Awake mode the facade takes its network and rules texts
        // from these settings while it starts.
        WriteSettings(AwakeSettings(c.network, c.rules));
        AdsManager& facade = BuildFacade();
        maxCore->faReady = c.ready;
        clock().Advance(c.secondsSinceStart);
        facade.LastTimeAd = c.lastTimeAd;
        // A marker value: a refused request has to leave the last shown placement as it was.
        AdsManager::LastInterstitialPos = "before";

        int done = 0;
        AdsManager::ShowInterstitial(c.placement, [&] { ++done; });

        // Comparing the full list, not just its last entry, also catches a request that raises a
        // second status.
        EXPECT_EQ(status.fa, std::vector<std::string>{c.status});
        EXPECT_EQ(maxCore->Count("ShowFA"), c.shows ? 1 : 0);
        EXPECT_EQ(done, c.shows ? 0 : 1);
        EXPECT_EQ(AdsManager::LastInterstitialPos, c.shows ? c.placement : "before");
        // No close has been reported yet, so these frames must neither run a refused request's
        // done a second time nor release a shown request's done early.
        StepFrames(3);
        EXPECT_EQ(done, c.shows ? 0 : 1) << "done runs once, inside the call";
        if (!c.shows) continue;
        facade.isFAHidden = true; // the adapter reports the close
        StepFrames(1);
        EXPECT_EQ(done, 1);
        // The first report used up the pending callback, so a repeated report finds nothing to
        // run.
        facade.isFAHidden = true;
        StepFrames(1);
        EXPECT_EQ(done, 1);
    }
}

// Covers both places where done would be called: inside a refused request and on the frame after a
// close. Calling an empty std::function throws, so each place has to test it first.
TEST_F(AdsCapping, AMissingDoneCallbackIsFine)
{
    WriteSettings(AwakeSettings(MaxCore, Rules));
    AdsManager& facade = BuildFacade();
    maxCore->faReady = true;
    clock().Advance(100);
    AdsManager::ShowInterstitial("nowhere");
    AdsManager::ShowInterstitial("mission");
    facade.isFAHidden = true;
    StepFrames(1);
    EXPECT_EQ(maxCore->Count("ShowFA"), 1);
    EXPECT_FALSE(facade.faAction);
}

// The interval counts from the close, not from the request. Both requests at 100 s pass because
// LastTimeAd is still 0 and 100 is above 30; once it is set to 100, the request at 105 s has 5 s
// elapsed and is refused.
TEST_F(AdsCapping, AShownAdOpensTheIntervalOnlyWhenItsCloseIsReported)
{
    WriteSettings(AwakeSettings(MaxCore, Rules));
    AdsManager& facade = BuildFacade();
    maxCore->faReady = true;
    clock().Advance(100);
    AdsManager::ShowInterstitial("short");
    AdsManager::ShowInterstitial("short"); // the facade itself never writes LastTimeAd
    EXPECT_EQ(maxCore->Count("ShowFA"), 2);

    facade.LastTimeAd = 100; // as the adapter does when the ad closes
    clock().Advance(5);
    AdsManager::ShowInterstitial("short");
    EXPECT_EQ(status.fa.back(), "Request short => Delta time: 5 < Interval: 30");
    EXPECT_EQ(maxCore->Count("ShowFA"), 2);
}

// There is one slot for a pending done. The later show overwrites it, and the close that follows
// belongs to the later callback.
TEST_F(AdsCapping, ANewShowReplacesAPendingDoneWithoutRunningIt)
{
    WriteSettings(AwakeSettings(MaxCore, Rules));
    AdsManager& facade = BuildFacade();
    maxCore->faReady = true;
    clock().Advance(100);
    std::vector<std::string> ran;
    AdsManager::ShowInterstitial("mission", [&] { ran.push_back("first"); });
    StepFrames(5); // the ad failed to display: no close is reported, so "first" stays pending
    EXPECT_TRUE(ran.empty());
    // Break ads skip placement and interval, so this request gets through whatever the capping
    // state is.
    AdsManager::ShowInterstitial("tarn_break_ads", [&] { ran.push_back("second"); });
    facade.isFAHidden = true;
    // The second frame would expose a late run of the replaced callback.
    StepFrames(2);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

} // namespace
