// Feeds arbitrary bytes to the notifications state reader: written as the stored file, then restored by the
// sandbox as at start-up.

#include "fuzz/common/FuzzWorld.h"
#include "sdk/notifications/NotificationCenter.h"
#include "sdk/sandbox/Sandbox.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    engine::Engine& world = zk::fuzz::World();
    // The options are built once per process and reused for each input. The process id in the
    // directory name keeps fuzz processes running side by side from overwriting each other's state
    // file.
    static const sdk::sandbox::SandboxOptions options = []
    {
        sdk::sandbox::SandboxOptions o;
        o.stateDir = (std::filesystem::temp_directory_path() / ("zk_fuzz_state_" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(o.stateDir);
        return o;
    }();
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before Configure starts the restore.
    std::ofstream(std::filesystem::path(options.stateDir) / "notifications.json", std::ios::binary | std::ios::trunc)
        << zk::fuzz::Text(data, size);
    auto& sandbox = world.Service<sdk::sandbox::Sandbox>();
    sandbox.Configure(options);
    // The volatile sink keeps the two reads from being optimised away.
    volatile size_t sink = sdk::notifications::NotificationCenter::ScheduledNotifications().size() +
                           sdk::notifications::NotificationCenter::Channels().size();
    (void)sink;
    return 0;
}
