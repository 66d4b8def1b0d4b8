#include "addons/console/DebugConsole.h"

#include "tests/testkit/TestWorld.h"

namespace
{

using addons::console::DebugConsole;
using DebugConsoleTest = zk::testkit::TestWorld;

TEST_F(DebugConsoleTest, StartsOncePerRun)
{
    EXPECT_FALSE(DebugConsole::IsRunning());
    DebugConsole::Start();
    DebugConsole::Start();
    EXPECT_TRUE(DebugConsole::IsRunning());
    EXPECT_EQ(log().Count("[DebugConsole] started"), 1);
    Restart();
    EXPECT_FALSE(DebugConsole::IsRunning());
}

} // namespace
