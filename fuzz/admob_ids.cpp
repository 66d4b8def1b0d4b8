// Feeds arbitrary bytes to the reading of an AdMob unit list and checks that what comes back is sorted by eCPM.

#include "engine/core/Log.h"
#include "game/AdsScripts/AdCompare.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = []
    {
        engine::Log::SetEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<GAID> ids = AdCompare::GetAdmobIds(text);
    for (std::size_t i = 1; i < ids.size(); ++i)
        if (ids[i].CompareTo(ids[i - 1]) < 0) std::abort();
    return 0;
}
