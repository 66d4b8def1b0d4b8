#include "app/RunLoop.h"

#include "engine/assets/DataLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/script/ScriptRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/prefs/SqlitePrefs.h"
#include "sdk/sandbox/Sandbox.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

namespace zarvok
{
namespace
{

constexpr double kFastFrameSeconds = 1.0 / 60.0;
constexpr int kDefaultFrameRate = 60;

// Prints a line of the readable timeline: game-clock time, then the event.
void Timeline(const engine::Engine& engine, const std::string& text)
{
    std::printf("[%8.2f] %s\n", engine.realtimeSinceStartup(), text.c_str());
    std::fflush(stdout);
}

} // namespace

int RunGame(const RunOptions& options)
{
    auto prefs = engine::SqlitePrefs::Open(std::filesystem::path(options.stateDir) / "prefs.sqlite");
    engine::RealClock realClock;
    engine::ManualClock manualClock;
    engine::EngineConfig config;
    config.clock = options.fast ? static_cast<engine::Clock*>(&manualClock) : &realClock;
    config.prefs = prefs.get();
    config.seed = options.seed;
    engine::Engine engine(config);
    sdk::sandbox::SandboxOptions sandboxOptions;
    sandboxOptions.sandboxFile = options.sandboxFile;
    sandboxOptions.settingsFile = options.settingsFile;
    sandboxOptions.traceFile = options.traceFile;
    sandboxOptions.stateDir = options.stateDir;
    sandboxOptions.seed = options.seed;
    sdk::sandbox::Sandbox& sandbox = sdk::sandbox::Sandbox::Start(engine, sandboxOptions);

    engine::SceneManager::sceneLoaded().Add([&engine](engine::Scene& scene) {
        Timeline(engine, "scene " + scene.name());
    });
    if (!engine::SceneManager::LoadFirstScene())
    {
        std::fprintf(stderr, "zarvok: cannot load the first scene '%s'\n",
                     engine::SceneManager::firstSceneName().c_str());
        return 1;
    }

    // The autopilot plays when no script is named.
    const std::string scriptPath = options.scriptPath.empty()
                                       ? engine::DataLoader::PathOf("scripts/autopilot.json").string()
                                       : options.scriptPath;
    auto runner = std::make_unique<engine::ScriptRunner>(engine);
    if (!runner->Load(scriptPath))
        return 2;
    Timeline(engine, "script " + scriptPath);

    // Script steps go into the trace beside the services' calls, in the order they happen.
    size_t tracedSteps = 0;
    const auto traceSteps = [&] {
        const nlohmann::json events = runner->EventsJson();
        for (; tracedSteps < events.size(); ++tracedSteps)
        {
            const auto& e = events[tracedSteps];
            sandbox.trace().Write(e.value("time", 0.0), "main", "script", sdk::sandbox::TraceKind::Event,
                                  e.value("action", ""), e);
        }
    };

    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    while (!engine.hasQuit())
    {
        runner->Advance();
        traceSteps();
        if (runner->finished())
        {
            engine.Quit();
            break;
        }
        if (options.fast)
            manualClock.Advance(kFastFrameSeconds);
        sandbox.Pump();
        engine.Step();
        if (options.seconds > 0 && engine.realtimeSinceStartup() + 1e-9 >= options.seconds)
            engine.Quit();
        if (!options.fast)
        {
            const int fps = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : kDefaultFrameRate;
            nextFrame += std::chrono::microseconds(1'000'000 / fps);
            const auto now = Clock::now();
            if (nextFrame > now)
                std::this_thread::sleep_until(nextFrame);
            else
                nextFrame = now;
        }
    }
    traceSteps();
    const int code = runner->failed() ? 1 : 0;
    Timeline(engine, code == 0 ? "quit" : "script failed");
    runner.reset();
    return code;
}

} // namespace zarvok
