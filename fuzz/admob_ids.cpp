// Feeds arbitrary bytes to the reading of an AdMob unit list and checks that what comes back is sorted by eCPM.

#include "fuzz/common/FuzzWorld.h"
#include "game/AdsScripts/AdCompare.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zk::fuzz::Quiet();
    const std::string text = zk::fuzz::Text(data, size);
    const std::vector<GAID> ids = AdCompare::GetAdmobIds(text);
    for (std::size_t i = 1; i < ids.size(); ++i)
        if (ids[i].CompareTo(ids[i - 1]) < 0) std::abort();
    return 0;
}
