/*
 * Plays one game from start to exit code: it opens the preferences, builds the engine on a real or
 * manual clock, starts the sandbox services, picks a script and a scene, then loops over frames.
 * Each pass advances the script, copies its new events into the trace, pumps the sandbox and steps
 * the engine. Trace lines also feed the console timeline through a listener. The locals of RunGame
 * refer to one another, so their declaration order is also their lifetime order.
 */
#include "app/RunLoop.h"

#include "engine/assets/DataLoader.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/prefs/SqlitePrefs.h"
#include "engine/script/ScriptRunner.h"
#include "sdk/sandbox/Sandbox.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

namespace zarvok
{
namespace
{

constexpr int kDefaultFrameRate = 60;

// The readable console timeline: game-clock time, then the event; lines may come from service threads.
class Timeline
{
public:
    explicit Timeline(bool quiet) : quiet_(quiet) {}
    void operator()(double seconds, const std::string& text)
    {
        // `quiet_` is const, so it can be read without the lock.
        if (quiet_) return;
        std::lock_guard lock(mutex_);
        // At 1.5 seconds a line starts with "[    1.50] ".
        std::printf("[%8.2f] %s\n", seconds, text.c_str());
        std::fflush(stdout);
    }
    void operator()(const engine::Engine& engine, const std::string& text)
    {
        (*this)(engine.realtimeSinceStartup(), text);
    }

private:
    const bool quiet_;
    std::mutex mutex_;
};

bool EndsWith(std::string_view text, std::string_view end)
{
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than `end`.
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The timeline's line for a trace line: analytics events and ads shown; empty for everything else.
std::string TimelineText(const nlohmann::json& line)
{
    const std::string sdk = line.value("sdk", "");
    const std::string name = line.value("name", "");
    const nlohmann::json data = line.value("data", nlohmann::json::object());
    if (sdk == "analytics" && name == "LogEvent") return "analytics " + data.value("event", "");
    // Analytics events have already returned above whatever their kind; an ad counts as shown only
    // on a callback.
    if (line.value("kind", "") != "callback") return {};
    // Entries with a leading dot match that callback on any class, the others only on the named
    // one. "NativeAd.OnImpressionRecorded" yields "ad shown", the sdk, "NativeAd" and the unit, as
    // the name is cut at its first dot.
    for (const char* shown :
         {".OnAdFullScreenContentOpened", ".OnAdDisplayedEvent", "BannerView.OnAdImpressionRecorded",
          "NativeAd.OnImpressionRecorded", "NativeOverlayAd.OnAdImpressionRecorded"})
        if (EndsWith(name, shown))
            return "ad shown " + sdk + " " + name.substr(0, name.find('.')) + " " + data.value("unit", "");
    return {};
}

// Sets each key of a JSON object of preferences: integers as ints, other numbers as floats, texts as texts.
bool PresetPrefs(const std::string& file, engine::PrefsStore& prefs)
{
    const engine::JsonInput::File read = engine::JsonInput::ReadFile(file);
    if (!read.text)
    {
        std::fprintf(stderr, "zarvok: cannot read the preferences file '%s': %s\n", file.c_str(), read.error.c_str());
        return false;
    }
    const engine::JsonInput::Parsed parsed = engine::JsonInput::Parse(*read.text);
    // Malformed JSON becomes null here, so it is refused by the same test as a valid value that is
    // not an object.
    const nlohmann::json data = parsed.value.value_or(nlohmann::json());
    if (!data.is_object())
    {
        std::fprintf(stderr, "zarvok: %s: expected a JSON object of preferences\n", file.c_str());
        return false;
    }
    for (const auto& [key, value] : data.items())
    {
        // An integer that misses the 32-bit range is not a JSON float either, so 3000000000 ends
        // in the error branch instead of being rounded to a float. Booleans, nulls, arrays and
        // nested objects end there too.
        if (value.is_number_integer() && value.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
            value.get<int64_t>() <= std::numeric_limits<int32_t>::max())
            prefs.SetInt(key, static_cast<int32_t>(value.get<int64_t>()));
        else if (value.is_number_float())
            prefs.SetFloat(key, value.get<float>());
        else if (value.is_string())
            prefs.SetString(key, value.get<std::string>());
        else
        {
            std::fprintf(stderr, "zarvok: %s: %s: a preference is a 32-bit integer, a number or a text\n", file.c_str(),
                         key.c_str());
            return false;
        }
    }
    prefs.Save();
    return true;
}

} // namespace

int RunGame(const RunOptions& options)
{
    // Declared ahead of the engine, which gets a raw pointer to it, so that the store is destroyed
    // after the engine.
    auto prefs = engine::SqlitePrefs::Open(std::filesystem::path(options.stateDir) / "prefs.sqlite");
    if (!options.prefsFile.empty() && !PresetPrefs(options.prefsFile, *prefs)) return 1;
    // Has to precede the division below; it applies to real-time runs too, although they don't use
    // the value.
    if (options.fps <= 0)
    {
        std::fprintf(stderr, "zarvok: --fps must be above 0\n");
        return 1;
    }
    const double fastFrameSeconds = 1.0 / options.fps;
    Timeline timeline(options.quiet);
    // Both clocks exist whichever is chosen, and both outlive the engine that is given a pointer
    // to one.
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
    sandbox.trace().SetListener(
        [&timeline](const nlohmann::json& line)
        {
            if (const std::string text = TimelineText(line); !text.empty()) timeline(line.value("t", 0.0), text);
        });
    // The listener holds a reference to `timeline`. Being declared later, this guard is destroyed
    // first and detaches the listener on every return path while `timeline` still exists.
    struct ListenerReset
    {
        sdk::sandbox::Sandbox& sandbox;
        ~ListenerReset() { sandbox.trace().SetListener({}); }
    } listenerReset{sandbox};
    engine::ProjectSettings::Load();

    // Added before the first LoadSceneNow so that the starting scene gets its timeline line as
    // well.
    engine::SceneManager::sceneLoaded().Add([&engine, &timeline](engine::Scene& scene)
                                            { timeline(engine, "scene " + scene.name()); });

    // The autopilot plays when no script is named.
    const std::string scriptPath =
        options.scriptPath.empty() ? engine::DataLoader::PathOf("scripts/autopilot.json").string() : options.scriptPath;
    auto script = engine::Script::Load(scriptPath);
    // Exit code 2 sets a script that cannot be loaded apart from the other failures, which return
    // 1.
    if (!script) return 2;
    // The command line wins over the script. This must be read before `*script` is moved into the
    // runner.
    std::string scene = !options.scene.empty() ? options.scene : script->scene;
    if (scene.empty()) scene = engine::SceneManager::firstSceneName();
    if (engine::SceneManager::GetBuildIndex(scene) < 0)
    {
        std::fprintf(stderr, "zarvok: no scene '%s' in the build list\n", scene.c_str());
        return 1;
    }
    auto runner = std::make_unique<engine::ScriptRunner>(engine);
    runner->Start(std::move(*script));
    if (!engine::SceneManager::LoadSceneNow(scene))
    {
        std::fprintf(stderr, "zarvok: cannot load the scene '%s'\n", scene.c_str());
        return 1;
    }
    timeline(engine, "script " + scriptPath);

    // Script steps go into the trace beside the services' calls, in the order they happen; each frame writes only
    // the events recorded since the last.
    size_t tracedSteps = 0;
    const auto traceSteps = [&]
    {
        const auto& events = runner->events();
        for (; tracedSteps < events.size(); ++tracedSteps)
        {
            const engine::ScriptEvent& e = events[tracedSteps];
            sandbox.trace().Write(e.seconds, "main", "script", sdk::sandbox::TraceKind::Event, e.action,
                                  engine::ScriptRunner::EventJson(e));
        }
    };

    using Clock = std::chrono::steady_clock;
    auto nextFrame = Clock::now();
    while (!engine.hasQuit())
    {
        runner->Advance();
        traceSteps();
        // A finished script ends the run at once, without pumping or stepping another frame.
        if (runner->finished())
        {
            engine.Quit();
            break;
        }
        // Nothing else in this loop moves the manual clock; at the default 60 fps each frame adds
        // about 0.0167 seconds.
        if (options.fast) manualClock.Advance(fastFrameSeconds);
        sandbox.Pump();
        engine.Step();
        // The small tolerance absorbs rounding: sixty additions of 1/60 may land just under 1.0,
        // which would cost an extra frame.
        if (options.seconds > 0 && engine.realtimeSinceStartup() + 1e-9 >= options.seconds) engine.Quit();
        if (!options.fast)
        {
            const int fps = engine.time().targetFrameRate > 0 ? engine.time().targetFrameRate : kDefaultFrameRate;
            // Counts from the previous deadline, not from now, so that oversleeping does not add
            // up. At 60 fps the step is 16666 microseconds.
            nextFrame += std::chrono::microseconds(1'000'000 / fps);
            // A frame that misses its deadline moves the schedule to now; otherwise a slow stretch
            // would be followed by a burst of frames without sleep.
            const auto now = Clock::now();
            if (nextFrame > now)
                std::this_thread::sleep_until(nextFrame);
            else
                nextFrame = now;
        }
    }
    // Picks up events recorded after the last pass's trace, when the loop ended through a quit.
    traceSteps();
    // Quitting before the script has finished still returns 0 unless the script has failed.
    const int code = runner->failed() ? 1 : 0;
    timeline(engine, code == 0 ? "quit" : "script failed");
    runner.reset();
    return code;
}

} // namespace zarvok
