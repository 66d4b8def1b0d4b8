/*
 * Checks how remote JSON text becomes the two static records behind the splash, one for its steps
 * and one for custom values. Most checks call the parser directly and compare the records, the log
 * and the "test_segment" property sent to analytics. The last one goes through the fetch event,
 * which hands the remote text to the parser for as long as the listening component exists. Because
 * the records are static, they are reset around each test.
 */
#include "game/Intro/Splash/SplashRemoteConfig.h"

#include "engine/core/SceneObject.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <string>
#include <vector>

namespace
{

using namespace _0::WexloLib::Scripts::Splash;
using Tarn_Library::NET::RemoteConfig;

// Resets on both sides of a test: before, so that defaults are known, and after, so that nothing
// parsed here reaches other tests.
class SplashRemoteConfigTest : public ads_test::AdsWorld
{
protected:
    SplashRemoteConfigTest() { Reset(); }
    ~SplashRemoteConfigTest() override { Reset(); }
    static void Reset()
    {
        SplashRemoteConfig::CustomConfigValue = {};
        SplashRemoteConfig::CustomConfig = {};
    }
    // Collects the values sent for "test_segment" in trace order, so both the last value and the
    // number of sends can be checked.
    std::vector<std::string> Segments()
    {
        std::vector<std::string> out;
        const auto query = Trace().Sdk("analytics").Name("SetUserProperty").Where("name", "test_segment");
        for (const auto& e : query.Entries())
            out.push_back(e.data["value"]);
        return out;
    }
};

TEST_F(SplashRemoteConfigTest, ReadsBothRecordsWithTypesByNameOrNumber)
{
    // Types may be given by name or by number, 1 being Intro. The unknown key inside Custom and
    // the unknown "other" section are ignored and don't spoil the rest.
    SplashRemoteConfig::Parse(R"({"Splash": {"loadIntro": true, "splashConfigs": [{"type": "Language"}, {"type": 1},
        {"type": "Age"}]}, "Custom": {"timeOut": 12, "cdSelectAge": 6, "maxScreenIntro": 3,
        "timeShowButtonIntro": 2.5, "testSegment": "B", "isBtn": true, "isLeftMRec": true, "unknown": 1},
        "other": []})");
    const SplashCustomConfigValue expected{{{SplashType::Language}, {SplashType::Intro}, {SplashType::Age}}, true};
    EXPECT_EQ(SplashRemoteConfig::CustomConfigValue, expected);
    const CustomConfigValue& c = SplashRemoteConfig::CustomConfig;
    EXPECT_EQ(c.timeOut, 12);
    EXPECT_EQ(c.cdSelectAge, 6);
    EXPECT_EQ(c.maxScreenIntro, 3);
    // 2.5 is exact in binary, so comparing the floats for equality is sound.
    EXPECT_EQ(c.timeShowButtonIntro, 2.5f);
    EXPECT_EQ(c.testSegment, "B");
    // isPolicy and the button colour are absent from the text, so they must show their defaults:
    // false here and "#FFFFFF" below.
    EXPECT_TRUE(c.isBtn && c.isLeftMRec && !c.isPolicy);
    EXPECT_EQ(c.colorButtonNextIntro, "#FFFFFF");
    EXPECT_EQ(Segments(), std::vector<std::string>{"B"});
}

// Each text is parsed after a good one: the records it leaves behind, and "test_segment" sent every time.
TEST_F(SplashRemoteConfigTest, UnreadableRecordsFallBackToDefaults)
{
    struct Case
    {
        // The flags say whether each record equals its default after the parse, and whether the
        // warning about a missing Custom section is logged.
        const char* text;
        bool splashDefault, customDefault, warnsNoCustom;
    };
    // The two records fail separately: one bad step type discards the whole step record, including
    // its loadIntro, while a sound Custom beside it is still read. The warning belongs to a
    // readable text without Custom; text that can't be read at all gives defaults without it.
    const std::vector<Case> cases = {
        {R"({"Splash": {"loadIntro": true, "splashConfigs": [{"type": "Welcome"}]}, "Custom": {"timeOut": 3}})", true,
         false, false},
        {R"({"Splash": {"loadIntro": true, "splashConfigs": [{"type": 7}]}, "Custom": {"timeOut": 3}})", true, false,
         false},
        {R"({"Splash": {"loadIntro": true, "splashConfigs": {"type": "Age"}}, "Custom": {"timeOut": 3}})", true, false,
         false},
        {R"({"Splash": [1], "Custom": {"timeOut": "long"}})", true, true, false},
        {R"({"Splash": {"loadIntro": true, "splashConfigs": [{"type": "Age"}]}})", false, true, true},
        {"not json", true, true, false},
        {"", true, true, false},
        {"[1, 2]", true, true, false},
    };
    const std::string good = R"({"Splash": {"loadIntro": true, "splashConfigs": [{"type": "Age"}]},
        "Custom": {"timeOut": 3, "testSegment": "B"}})";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Fills both records with values that differ from the defaults, so a parse that merely
        // left the old values in place would be noticed.
        SplashRemoteConfig::Parse(good);
        log().Clear();
        SplashRemoteConfig::Parse(c.text);
        EXPECT_EQ(SplashRemoteConfig::CustomConfigValue == SplashCustomConfigValue{}, c.splashDefault);
        EXPECT_EQ(SplashRemoteConfig::CustomConfig == CustomConfigValue{}, c.customDefault);
        EXPECT_EQ(log().Contains("No Custom ad config found."), c.warnsNoCustom);
        // None of the tested texts sets a segment, so the default "0" must be sent and replace the
        // "B" of the good text.
        EXPECT_EQ(Segments().back(), "0");
    }
    // Two parses per case, each sending once: eight cases make sixteen values. A failed parse that
    // skipped the send would lower the count.
    EXPECT_EQ(Segments().size(), 2 * cases.size());
}

TEST_F(SplashRemoteConfigTest, FetchParsesTheRemoteTextAndStopsListeningWhenDestroyed)
{
    RemoteConfig& remote = Make("Remote").AddComponent<RemoteConfig>();
    auto& holder = Make("Splash config");
    holder.AddComponent<SplashRemoteConfig>();
    // Ins must be this instance, since its text is what the handler is expected to parse.
    ASSERT_EQ(RemoteConfig::Ins(), &remote);
    remote.custom_config = R"({"Splash": {"loadIntro": true, "splashConfigs": [{"type": "Intro"}]}})";
    RemoteConfig::OnFetchComplete.Invoke();
    EXPECT_TRUE(SplashRemoteConfig::CustomConfigValue.loadIntro);
    engine::Destroy(&holder);
    // Destruction takes effect with the frame, so one is stepped before the event is raised again.
    StepFrames(1);
    // Parsing this text would reset loadIntro to false. The value stays true, which shows that the
    // destroyed component no longer listens.
    remote.custom_config = "{}";
    RemoteConfig::OnFetchComplete.Invoke();
    EXPECT_TRUE(SplashRemoteConfig::CustomConfigValue.loadIntro);
}

} // namespace
