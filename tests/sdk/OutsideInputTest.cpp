// Every reader of outside or stored JSON answers hostile text with its documented default and one error line.

#include "sdk/firebase/RemoteConfigSource.h"
#include "sdk/notifications/NotificationCenter.h"
#include "sdk/sandbox/SandboxConfig.h"
#include "sdk/sandbox/SdkSettings.h"
#include "tests/testkit/SdkWorld.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{

using zk::testkit::SdkWorld;

// Builds balanced brackets, for example "[[]]" for 2 levels: valid JSON grammar that challenges a
// parser by depth alone.
std::string Nested(int levels)
{
    return std::string(static_cast<size_t>(levels), '[') + std::string(static_cast<size_t>(levels), ']');
}

// Each text is grammatical JSON, so a plain syntax check would let it through. Three hold numbers
// beyond the range of a double (about 1.8e308), at the top level or inside an object or array, and
// one nests 100000 levels deep.
const std::string Hostile[] = {R"({"entries": {"interval": 1e999}})", "7e777", Nested(100000),
                               R"({"units": {"fa": [-1e400]}})"};

class OutsideInputTest : public SdkWorld
{
};

TEST_F(OutsideInputTest, SandboxAndKeysFilesFallBackToTheirDefaults)
{
    for (const auto& text : Hostile)
    {
        // Cut to 40 characters because the nested text is 200000 characters long and would flood a
        // failure message.
        SCOPED_TRACE(text.substr(0, 40));
        log().Clear();
        const auto config = sdk::sandbox::SandboxConfig::Parse(text, "sandbox.json");
        // Compared with a default-constructed config instead of a literal, so the test follows a
        // change of the default.
        EXPECT_EQ(config.admob.defaults.fill, sdk::sandbox::SandboxConfig{}.admob.defaults.fill);
        const auto keys = sdk::sandbox::SdkSettings::Parse(text, "settings.json");
        EXPECT_TRUE(keys.units.empty());
        const auto errors = log().Errors();
        // One line from each parser, in the order of the two calls above.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[0].find("sandbox.json: line "), std::string::npos) << errors[0];
        EXPECT_NE(errors[1].find("settings.json: line "), std::string::npos) << errors[1];
    }
}

TEST_F(OutsideInputTest, ARemoteConfigBodyBeyondTheLimitsIsAMalformedFetch)
{
    for (const auto& text : Hostile)
    {
        SCOPED_TRACE(text.substr(0, 40));
        const auto r = sdk::firebase::ParseRemoteConfig(text, "https://config.example/body");
        EXPECT_EQ(r.outcome, sdk::firebase::FetchOutcome::Error);
        EXPECT_TRUE(r.malformed);
        EXPECT_TRUE(r.values.empty());
        // rfind with position 0 matches only at the start, so the message has to begin with the
        // source and its line.
        EXPECT_EQ(r.error.rfind("https://config.example/body: line ", 0), 0u) << r.error;
    }
}

TEST_F(OutsideInputTest, AHostileNotificationsStateStartsEmpty)
{
    using sdk::notifications::NotificationCenter;
    for (const auto& text : Hostile)
    {
        SCOPED_TRACE(text.substr(0, 40));
        std::ofstream(stateDir() + "/notifications.json", std::ios::trunc) << text;
        log().Clear();
        Restart();
        EXPECT_TRUE(NotificationCenter::ScheduledNotifications().empty());
        // The log was cleared just before the restart, so the one error comes from loading the
        // store.
        ASSERT_EQ(log().Errors().size(), 1u);
        EXPECT_NE(log().Errors()[0].find("notifications.json: line "), std::string::npos) << log().Errors()[0];
    }
}

TEST_F(OutsideInputTest, AStoredFireTimeBeyondTheClockSaturates)
{
    using sdk::notifications::NotificationCenter;
    // The first time fits in 64 bits as milliseconds, but multiplying by 1000 to get microseconds
    // already exceeds the limit of about 9.2e18. The second lies one above the lowest 64-bit value
    // and tests the negative end. Both entries must survive loading without an error.
    std::ofstream(stateDir() + "/notifications.json", std::ios::trunc)
        << R"({"channels": [{"id": "default"}], "scheduled": [{"id": 1, "channel": "default", "fireTimeMs": )"
           R"(1717502400010000000}, {"id": 2, "channel": "default", "fireTimeMs": -9223372036854775807}]})";
    log().Clear();
    Restart();
    EXPECT_EQ(NotificationCenter::ScheduledNotifications().size(), 2u);
    EXPECT_TRUE(log().Errors().empty());
}

} // namespace
