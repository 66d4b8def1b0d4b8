// Feeds arbitrary bytes to the sandbox file reader.

#include "fuzz/common/FuzzWorld.h"
#include "sdk/sandbox/SandboxConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk::fuzz::Quiet();
    const auto config = sdk::sandbox::SandboxConfig::Parse(zk::fuzz::Text(data, size), "sandbox.json");
    volatile double sink = config.admob.defaults.fill;
    (void)sink;
    return 0;
}
