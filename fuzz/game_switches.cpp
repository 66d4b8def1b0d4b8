// Feeds arbitrary bytes to the reading of a remote game switch as a number and checks what it gives back.

#include "engine/core/Log.h"
#include "game/AdsScripts/RemoteConfigControl.h"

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
    const std::optional<int> value = RemoteConfigControl::SwitchNumber(text);
    // Text without a digit is never a number other than 0.
    if (value && *value != 0 && text.find_first_of("0123456789") == std::string_view::npos) std::abort();
    return 0;
}
