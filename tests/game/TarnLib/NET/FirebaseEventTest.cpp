/*
 * Sends analytics and ad-revenue events through the static helpers and checks what reached the
 * SDKs by reading the sandbox trace. Expected parameters are compared as whole arrays, so a change
 * in order, name or type fails a test as surely as a wrong value. The table-driven tests clear the
 * trace before each case, because a query counts what has been recorded so far. Later tests cover
 * the debug echo in the log, the reading back of parameters, and the counters that live both in
 * the saved preferences and in user properties.
 */
#include "game/TarnLib/NET/FirebaseEvent.h"

#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::FirebaseEvent;
using Tarn_Library::NET::FirebaseHelper;
using Parameter = FirebaseEvent::Parameter;

// The parameters of an analytics event in the trace as [name, type, value] triples.
nlohmann::json Params(std::initializer_list<std::tuple<const char*, const char*, nlohmann::json>> list)
{
    // Starts as an explicit array, because a default json is null and an empty list would then not
    // compare equal to [].
    nlohmann::json out = nlohmann::json::array();
    for (const auto& [name, type, value] : list)
        out.push_back({{"name", name}, {"type", type}, {"value", value}});
    return out;
}

class FirebaseEventTest : public ads_test::AdsWorld
{
protected:
    // Builds a new query at each call, so call it after the send under test; screen views come
    // through here too, as they go out by LogEvent.
    zk::testkit::TraceQuery Events() { return Trace().Sdk("analytics").Name("LogEvent"); }
    zk::testkit::TraceQuery Revenues() { return Trace().Sdk("adjust").Name("TrackAdRevenue"); }
};

// One impression call makes two records, an analytics event and an attribution revenue record.
// Whatever the rule decides, both must appear or both must be absent, or the two revenue totals
// drift apart.
TEST_F(FirebaseEventTest, RevenueRuleKeepsAnalyticsAndAttributionInStep)
{
    // The cap is the float 0.3 widened to double, about 0.3000000119. The double 0.3 lies just
    // below it and passes, while 0.30000002 lies above it and is dropped. The comparison must stay
    // in double: narrowed to float, 0.30000002 would round to the cap itself and be sent. The NaN
    // row matters because a plain "greater than the cap" test is false for NaN and would let it
    // through.
    const struct
    {
        const char* name;
        double value;
        const char* source;
        bool isShow;
        const char* currency;
        bool sent;
    } cases[] = {
        {"typical MAX impression", 0.25, "AppLovin", true, "USD", true},
        {"above the cap", 0.35, "AppLovin", true, "USD", false},
        {"0.3 as a double is under the cap", 0.3, "AppLovin", true, "USD", true},
        {"exactly the cap", static_cast<double>(0.3f), "AppLovin", true, "USD", true},
        {"just above the cap", 0.30000002, "AppLovin", true, "USD", false},
        {"unknown source", 0.01, "", true, "USD", false},
        {"failed show as a zero impression", 0, "admob", false, "", true},
        {"not a number", std::nan(""), "AppLovin", true, "USD", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this the counts below would include the records of earlier rows.
        sandbox().trace().Clear();
        FirebaseEvent::LogEventAdImpression("INTER", "applovin_max_sdk", c.source, "unit-1", "mission", c.isShow,
                                            c.value, c.currency);
        const auto events = Events();
        const auto revenues = Revenues();
        // A fatal assertion, because the code below indexes record 0.
        ASSERT_EQ(events.Count(), c.sent ? 1u : 0u);
        ASSERT_EQ(revenues.Count(), c.sent ? 1u : 0u);
        if (!c.sent) continue;
        EXPECT_EQ(events[0].data["event"], "ad_impression");
        // The flag travels as the text "1" or "0", while the revenue stays a double; the failed
        // show still carries its empty currency.
        EXPECT_EQ(events[0].data["params"], Params({{"ad_format", "text", "INTER"},
                                                    {"ad_platform", "text", "applovin_max_sdk"},
                                                    {"ad_source", "text", c.source},
                                                    {"ad_unit_id", "text", "unit-1"},
                                                    {"placement", "text", "mission"},
                                                    {"is_show", "text", c.isShow ? "1" : "0"},
                                                    {"value", "double", c.value},
                                                    {"currency", "text", c.currency}}));
        // The names shift between the two SDKs: the ad platform becomes "source" here, and the ad
        // source becomes "network". This is an object, so key order does not matter.
        EXPECT_EQ(revenues[0].data, (nlohmann::json{{"source", "applovin_max_sdk"},
                                                    {"revenue", c.value},
                                                    {"currency", c.currency},
                                                    {"network", c.source},
                                                    {"unit", "unit-1"},
                                                    {"placement", "mission"}}));
    }
}

// Pins the layouts that have no revenue. Numbers and flags go out as text, and an empty ad source
// is still sent as an empty parameter rather than left out.
TEST_F(FirebaseEventTest, AdEventsCarryTheirFixedParameterLayouts)
{
    // Click, expanded and collapsed share these five parameters; only the source varies between
    // the rows.
    const auto five = [](const char* source)
    {
        return Params({{"ad_format", "text", "MREC"},
                       {"ad_platform", "text", "admob_sdk"},
                       {"ad_source", "text", source},
                       {"ad_unit_id", "text", "u"},
                       {"placement", "text", "language"}});
    };
    // Completion is the shared layout plus a sixth parameter at the end, with the duration 30 sent
    // as text.
    nlohmann::json complete = five("net");
    complete.push_back({{"name", "ad_duration"}, {"type", "text"}, {"value", "30"}});
    const struct
    {
        std::function<void()> send;
        const char* event;
        nlohmann::json params;
    } cases[] = {
        {[] { FirebaseEvent::LogEventAdRequest("INTER", "admob_sdk", "", "u", false, 1234); }, "ad_request",
         Params({{"ad_format", "text", "INTER"},
                 {"ad_platform", "text", "admob_sdk"},
                 {"ad_source", "text", ""},
                 {"ad_unit_id", "text", "u"},
                 {"is_load", "text", "0"},
                 {"load_time", "text", "1234"}})},
        {[] { FirebaseEvent::LogEventAdRequest("INTER", "admob_sdk", "net", "u", true, 0); }, "ad_request",
         Params({{"ad_format", "text", "INTER"},
                 {"ad_platform", "text", "admob_sdk"},
                 {"ad_source", "text", "net"},
                 {"ad_unit_id", "text", "u"},
                 {"is_load", "text", "1"},
                 {"load_time", "text", "0"}})},
        {[] { FirebaseEvent::LogEventAdClick("MREC", "admob_sdk", "net", "u", "language"); }, "ad_click", five("net")},
        {[] { FirebaseEvent::LogEventAdExpanded("MREC", "admob_sdk", "net", "u", "language"); }, "ad_expanded",
         five("net")},
        {[] { FirebaseEvent::LogEventAdCollapsed("MREC", "admob_sdk", "", "u", "language"); }, "ad_collapsed",
         five("")},
        {[] { FirebaseEvent::LogEventAdComplete("MREC", "admob_sdk", "net", "u", "language", 30); }, "ad_complete",
         complete},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.event);
        sandbox().trace().Clear();
        c.send();
        ASSERT_EQ(Events().Count(), 1u);
        EXPECT_EQ(Events()[0].data["event"], c.event);
        EXPECT_EQ(Events()[0].data["params"], c.params);
        // Only impressions may reach attribution, so none of these events may leave a revenue
        // record.
        EXPECT_TRUE(Revenues().Empty());
    }
}

TEST_F(FirebaseEventTest, EchoFollowsTheSettingAndEventsAreSentEitherWay)
{
    // Five calls but four LogEvent records: the scene is sent as an event, while the user property
    // goes through a separate SDK call.
    const auto sendAll = []
    {
        FirebaseEvent::LogEventAdRequest("BANNER", "admob_sdk", "net", "u", true, 7);
        FirebaseEvent::LogEventAdImpression("BANNER", "admob_sdk", "net", "u", "home", true, 0.001, "USD");
        FirebaseEvent::LogEvent("fn_home_show");
        FirebaseEvent::TrackScene("Scene Night");
        FirebaseEvent::SetUserProperty("tarn_network", "Organic");
    };
    WriteSettings({{"firebaseDebuggable", false}});
    sendAll();
    EXPECT_EQ(log().Count("FIREBASE"), 0);
    EXPECT_EQ(Events().Count(), 4u);

    // The second run counts four events again, not eight, so the trace has to begin anew here.
    Restart();
    WriteSettings({{"firebaseDebuggable", true}});
    // Drops lines logged since the restart, so that the indexes below refer to the echo alone.
    log().Clear();
    sendAll();
    EXPECT_EQ(Events().Count(), 4u);
    const std::vector<std::string> lines = log().Lines();
    // The user property is not echoed, which leaves four lines for the five calls.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "<color=blue>FIREBASE EVENT:</color> ad_request: \n"
                        "1. ad_format = BANNER\n2. ad_platform = admob_sdk\n3. ad_source = net\n4. ad_unit_id = u\n"
                        "5. is_load = 1\n6. load_time = 7");
    // The echo cannot print a double, so a fixed text stands in place of 0.001; the event itself
    // still carries the number.
    EXPECT_EQ(lines[1], "<color=blue>FIREBASE EVENT:</color> ad_impression: \n"
                        "1. ad_format = BANNER\n2. ad_platform = admob_sdk\n3. ad_source = net\n4. ad_unit_id = u\n"
                        "5. placement = home\n6. is_show = 1\n7. value = NỜ Ô NÔ ( BẮN STRING OR INT ĐI )\n"
                        "8. currency = USD");
    EXPECT_EQ(lines[2], "<color=blue>FIREBASE EVENT:</color> fn_home_show");
    EXPECT_EQ(lines[3], "<color=blue>FIREBASE LOG SCENE:</color> Scene Night");
}

// "Scene Night" is sent as "scene_night", whereas the echo keeps the name as it was given.
TEST_F(FirebaseEventTest, TrackSceneSendsTheScreenNameInLowerCaseWithUnderscores)
{
    FirebaseEvent::TrackScene("Scene Night");
    ASSERT_EQ(Events().Count(), 1u);
    EXPECT_EQ(Events()[0].data["event"], "screen_view");
    EXPECT_EQ(Events()[0].data["params"],
              Params({{"screen_name", "text", "scene_night"}, {"screen_class", "text", FirebaseEvent::ScreenClass}}));
}

// Text and integers come back as their own variant alternative. Comparing variants checks the
// alternative as well, so 42 returned as text would fail. A double yields the fixed unreadable
// text.
TEST_F(FirebaseEventTest, HelperReadsTextAndIntegersBackAndNamesTheRest)
{
    using Value = std::variant<std::string, std::int64_t>;
    EXPECT_EQ(FirebaseHelper::GetParameterName(Parameter("placement", "menu")), "placement");
    EXPECT_EQ(FirebaseHelper::GetParameterValue(Parameter("placement", "menu")), Value(std::string("menu")));
    EXPECT_EQ(FirebaseHelper::GetParameterValue(Parameter("count", 42)), Value(std::int64_t{42}));
    EXPECT_EQ(FirebaseHelper::GetParameterValue(Parameter("value", 0.5)),
              Value(std::string(FirebaseHelper::UnreadableValue)));
}

TEST_F(FirebaseEventTest, CountersAdvanceThePreferenceAndTheUserProperty)
{
    // A saved value of 4 shows that the counter continues from the preference: the next advance
    // gives 5. The reward counter has no saved value and reaches 2 after two calls.
    engine::PlayerPrefs::SetInt("Interstitial count", 4);
    AdsManager::SetInterstitialCount();
    AdsManager::SetRewardCount();
    AdsManager::SetRewardCount();
    EXPECT_EQ(AdsManager::GetInterstitialCount(), 5);
    EXPECT_EQ(AdsManager::GetRewardCount(), 2);
    const auto properties = Trace().Sdk("analytics").Name("SetUserProperty");
    // One property is sent per advance, in call order, so index 2 is the second reward; the values
    // are text.
    ASSERT_EQ(properties.Count(), 3u);
    EXPECT_EQ(properties[0].data, (nlohmann::json{{"name", "inter_count"}, {"value", "5"}}));
    EXPECT_EQ(properties[2].data, (nlohmann::json{{"name", "reward_count"}, {"value", "2"}}));
}

} // namespace
