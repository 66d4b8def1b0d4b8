// Feeds arbitrary bytes to the reading of the splash's "custom_config" records and checks what it gives back.

#include "engine/core/Log.h"
#include "game/Intro/Splash/SplashRemoteConfig.h"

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
    using namespace _0::WexloLib::Scripts::Splash;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const SplashRemoteConfig::Records records = SplashRemoteConfig::Read(text);
    // Every step read is one of the four named types.
    for (const SplashConfig& config : records.splash.splashConfigs)
        if (static_cast<int>(config.type) < 0 || static_cast<int>(config.type) > 3) std::abort();
    // Steps without the switch come only from a readable record, which is never the case for a text without '{'.
    if (text.find('{') == std::string_view::npos && (records.splash.loadIntro || !records.splash.splashConfigs.empty()))
        std::abort();
    return 0;
}
