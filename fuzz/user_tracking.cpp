// Feeds arbitrary bytes to the tracking record's reader as the stored "UserTracking" text; a record read back must
// survive its own save unchanged.

#include "engine/prefs/PlayerPrefs.h"
#include "fuzz/common/FuzzWorld.h"
#include "game/gameplay/UIMissionPanel.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk::fuzz::World();
    zk::fuzz::Quiet();
    engine::PlayerPrefs::SetString(UserTracking::Key, zk::fuzz::Text(data, size));
    UserTracking::Reset();
    const std::vector<std::string> read = UserTracking::GetData().trackings;
    UserTracking::Save();
    UserTracking::Reset();
    if (UserTracking::GetData().trackings != read) std::abort();
    UserTracking::Reset();
    return 0;
}
