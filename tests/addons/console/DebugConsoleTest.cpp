/*
 * Checks that two starts in one run leave a single start line in the log, that ZK_RELEASE builds
 * ignore the call, and that a restart leaves the console stopped.
 */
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
#ifdef ZK_RELEASE
    // Release builds leave the console out.
    EXPECT_FALSE(DebugConsole::IsRunning());
    EXPECT_EQ(log().Count("[DebugConsole] started"), 0);
#else
    EXPECT_TRUE(DebugConsole::IsRunning());
    EXPECT_EQ(log().Count("[DebugConsole] started"), 1);
#endif
    Restart();
    EXPECT_FALSE(DebugConsole::IsRunning());
}

} // namespace
