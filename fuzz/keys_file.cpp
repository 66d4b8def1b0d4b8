// Feeds arbitrary bytes to the keys (settings) file reader and asks for a unit.

#include "fuzz/common/FuzzWorld.h"
#include "sdk/sandbox/SdkSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk::fuzz::Quiet();
    const auto keys = sdk::sandbox::SdkSettings::Parse(zk::fuzz::Text(data, size), "settings.json");
    volatile size_t sink = keys.units.size() + keys.maxSdkKey.size() + keys.Unit("admobBanner").size();
    (void)sink;
    return 0;
}
