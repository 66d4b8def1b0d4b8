#include "engine/assets/DataCheck.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using DataFilesTest = zk::testkit::TestWorld;

// Every scene, template and settings asset under data/ loads without an error line, with the game's classes
// registered.
TEST_F(DataFilesTest, EveryDataFileLoads)
{
    const std::vector<std::string> errors = engine::CheckDataFiles();
    for (const auto& e : errors)
        ADD_FAILURE() << e;
}

} // namespace
