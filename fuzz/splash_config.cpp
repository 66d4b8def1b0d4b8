// Feeds arbitrary bytes to the reading of the splash's "custom_config" records and checks what it gives back.

#include "fuzz/common/FuzzWorld.h"
#include "game/Intro/Splash/SplashRemoteConfig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zk::fuzz::Quiet();
    using namespace _0::WexloLib::Scripts::Splash;
    const std::string text = zk::fuzz::Text(data, size);
    const SplashRemoteConfig::Records records = SplashRemoteConfig::Read(text);
    // Every step read is one of the four named types.
    for (const SplashConfig& config : records.splash.splashConfigs)
        if (static_cast<int>(config.type) < 0 || static_cast<int>(config.type) > 3) std::abort();
    // Steps without the switch come only from a readable record, which is never the case for a text without '{'.
    if (text.find('{') == std::string::npos && (records.splash.loadIntro || !records.splash.splashConfigs.empty()))
        std::abort();
    return 0;
}
