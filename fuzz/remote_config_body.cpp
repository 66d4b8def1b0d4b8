// Feeds arbitrary bytes to the remote-config body reader, as a server's answer.

#include "fuzz/common/FuzzWorld.h"
#include "sdk/firebase/RemoteConfigSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk::fuzz::Quiet();
    const auto result = sdk::firebase::ParseRemoteConfig(zk::fuzz::Text(data, size), "https://fuzz/config");
    size_t total = result.error.size();
    for (const auto& [key, value] : result.values)
        total += key.size() + value.size();
    volatile size_t sink = total;
    (void)sink;
    return 0;
}
