// What a release build keeps of the ad debug overlay and the ad test scripts: the names only, so their data is
// left out without an error, and the facade's skip switches stay off.
#include "engine/core/Reflection.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using DebugReleaseTest = zk::testkit::TestWorld;

TEST_F(DebugReleaseTest, OverlayClassesExistInDebugBuildsOnly)
{
    for (const char* name : {"AdUnitView", "AdFormatViewManager", "DebugManager", "DragNetBtn", "SelectPanels",
                             "ToggleFA", "ToggleRW", "NADebugRealtime", "TestNA", "TestAdCommon", "TestAdsMREC"})
    {
        SCOPED_TRACE(name);
#ifdef ZK_RELEASE
        EXPECT_EQ(engine::Registry::Find(name), nullptr);
        EXPECT_TRUE(engine::Registry::IsLeftOut(name));
#else
        EXPECT_NE(engine::Registry::Find(name), nullptr);
        EXPECT_FALSE(engine::Registry::IsLeftOut(name));
#endif
    }
    using Tarn_Library::NET::AdsManager;
    AdsManager::SetIgnoreReward(true);
    AdsManager::SetIgnoreInterstitial(true);
#ifdef ZK_RELEASE
    EXPECT_FALSE(AdsManager::ignoreReward());
    EXPECT_FALSE(AdsManager::ignoreInterstitial());
    EXPECT_TRUE(log().Contains("ignoreReward is a debug switch"));
#else
    EXPECT_TRUE(AdsManager::ignoreReward());
    EXPECT_TRUE(AdsManager::ignoreInterstitial());
#endif
    AdsManager::SetIgnoreReward(false);
    AdsManager::SetIgnoreInterstitial(false);
}

} // namespace
