/*
 * Sends one message through each logging helper and compares the whole captured log, so the text,
 * the colour tags and the order of the lines are all fixed by one expectation.
 */
#include "game/Intro/Scripts/LogHelper.h"

#include "tests/testkit/TestWorld.h"

namespace
{

using _0::WexloLib::Scripts::Common::LogHelper;

class LogHelperTest : public zk::testkit::TestWorld
{
};

TEST_F(LogHelperTest, LinesCarryTheirTagsAndColours)
{
    LogHelper::LogYellow("a");
    LogHelper::LogPurple("b");
    LogHelper::LogError("c");
    LogHelper::CheckPoint("d");
    // With two arguments the detail comes first and the tag second, but the line prints them the
    // other way round: ("detail", "e") becomes "[e] - detail".
    LogHelper::CheckPoint("detail", "e");
    LogHelper::Todo("later", "f");
    LogHelper::CheckPointRemove("g");
    LogHelper::CheckPointBoolRemove("h");
    EXPECT_EQ(log().Lines(), (std::vector<std::string>{
                                 "<color=yellow>[LOG]a</color>",
                                 "<color=#FF00E6>[LOG]b</color>",
                                 "<color=red>[CHECK POINT]-[c]</color>",
                                 "<color=yellow>[CHECK POINT]-[d]</color>",
                                 "<color=yellow>[CHECK POINT]-[e] - detail</color>",
                                 "<color=#1AFFFF>[TODO]-[f] - later</color>",
                                 "<color=yellow>[COMMENT CODE][g]</color>",
                                 "<color=yellow>[Return true][h]</color>",
                             }));
    // LogError is an ordinary line painted red, so it must not show up among the engine's errors,
    // which other tests require to be empty.
    EXPECT_TRUE(log().Errors().empty());
}

} // namespace
