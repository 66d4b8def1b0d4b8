// Feeds arbitrary bytes to the reading of a remote game switch as a number and checks what it gives back.

#include "fuzz/common/FuzzWorld.h"
#include "game/AdsScripts/RemoteConfigControl.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zk::fuzz::Quiet();
    const std::string text = zk::fuzz::Text(data, size);
    const std::optional<int> value = RemoteConfigControl::SwitchNumber(text);
    // Text without a digit is never a number other than 0.
    if (value && *value != 0 && text.find_first_of("0123456789") == std::string::npos) std::abort();
    return 0;
}
