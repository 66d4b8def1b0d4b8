#include "app/App.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/SqlitePrefs.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <thread>

namespace zarvok
{

int RunApp(int argc, char** argv)
{
    CLI::App cli{"zarvok: the open-city hero game, headless"};
    double seconds = 0;
    std::string stateDir = "state";
    uint64_t seed = 0;
    cli.add_option("--seconds", seconds, "Run this many seconds of real time, then quit (0 = until quit)");
    cli.add_option("--state-dir", stateDir, "Folder for preferences, traces and downloads");
    cli.add_option("--seed", seed, "Seed of every random choice");
    CLI11_PARSE(cli, argc, argv);

    std::error_code ec;
    std::filesystem::create_directories(stateDir, ec);
    auto prefs = engine::SqlitePrefs::Open((std::filesystem::path(stateDir) / "prefs.sqlite").string());
    engine::RealClock clock;
    engine::EngineConfig config;
    config.clock = &clock;
    config.prefs = prefs.get();
    config.seed = seed;
    engine::Engine engine(config);
    while (!engine.hasQuit())
    {
        engine.Step();
        if (seconds > 0 && engine.realtimeSinceStartup() >= seconds)
            engine.Quit();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return 0;
}

} // namespace zarvok
