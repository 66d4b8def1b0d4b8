#include "engine/assets/DataCheck.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using DataFilesTest = zk::testkit::TestWorld;

// project.json and every scene, template and settings asset under data/ load without an error line, with the
// game's classes registered; only a release build leaves debug-only entries out.
TEST_F(DataFilesTest, EveryDataFileLoads)
{
    const engine::DataCheckResult result = engine::CheckDataFilesAndLeftOut();
    for (const auto& e : result.errors)
        ADD_FAILURE() << e;
#ifndef ZK_RELEASE
    EXPECT_TRUE(result.leftOut.empty()) << result.leftOut.front();
#endif
}

} // namespace
