// Feeds arbitrary bytes to the script reader.

#include "engine/script/Script.h"
#include "fuzz/common/FuzzWorld.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zk::fuzz::Quiet();
    const auto script = engine::Script::Parse(zk::fuzz::Text(data, size), "fuzz.json");
    volatile size_t sink = script ? script->steps.size() : 0;
    (void)sink;
    return 0;
}
