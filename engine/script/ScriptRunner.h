#pragma once
// Plays a Script against a running engine. Steps run at step 3 of each frame, before input is sampled, so a tap
// or key lands in the frame it runs in (Update sees it there); while the app is paused no frame runs, so the app
// calls Advance() before every Engine::Step and the runner goes on there (waits count real time, paused time
// included). A step naming a missing object stops the run with one error line "SCRIPT:LINE: ..."; the run then
// has failed and the app exits non-zero.
//
//   engine::ScriptRunner runner(engine);
//   if (!runner.Load(path)) return 2;
//   while (!runner.finished()) { runner.Advance(); if (runner.finished()) break; engine.Step(1.0 / 60); }
//   return runner.exitCode();
//
// Besides its own steps the record holds, in order, what the game did while the script ran: every scene load
// ("sceneLoaded", the scene's name), each layer-0 state change of an animator on an object named by a record step
// ("animatorState", the new state's name as value), and every log line tagged for the trace ("log": a line whose
// text starts with kTraceTag, the rest of the line as target).
//
// The runner must be destroyed before its engine.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/script/Script.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine
{

class Animator;
class Engine;
class SceneObject;

// One thing the runner did: the frame it landed in, seconds since the script started, what, on what.
struct ScriptEvent
{
    int frame = 0;
    double seconds = 0;
    std::string action;   // the step's action ("tap", "key", "pause", ...); "axisEnd" when a hold ends
    std::string target;   // object path, "(x, y)" screen point, key or axis name
    int line = 0;         // script line of the step (0 for what the game did)
    nlohmann::json value; // expect and record: the value read; null for other actions

    bool operator==(const ScriptEvent&) const = default;
};

class ScriptRunner
{
public:
    // Log lines starting with this go to the record ("[trace] mission 3 started").
    static constexpr std::string_view kTraceTag = "[trace] ";

    explicit ScriptRunner(Engine& engine);
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // Reads a script file and starts it with the next frame; false (logged) when it does not parse.
    bool Load(const std::string& path);
    // Starts script text; `source` names it in messages.
    bool LoadText(std::string_view text, std::string source);
    void Start(Script script);

    // Call before every Engine::Step: goes on with the script while the app is paused and carries out a quit.
    void Advance();
    // Runs frames of `frameSeconds` on the engine's manual clock until the script ends; false when it failed
    // (or did not end within maxFrames).
    bool RunToEnd(double frameSeconds = 1.0 / 60.0, int maxFrames = 1'000'000);

    bool loaded() const { return script_.has_value(); }
    bool finished() const { return finished_; }
    bool failed() const { return failed_; }
    // 0 when the script ran to its end (or quit), 1 when it failed or none was loaded.
    int exitCode() const { return loaded() && finished_ && !failed_ ? 0 : 1; }
    // What the runner did, in order.
    const std::vector<ScriptEvent>& events() const { return events_; }
    nlohmann::json EventsJson() const;
    // One event as EventsJson has it.
    static nlohmann::json EventJson(const ScriptEvent& event);

    // The value a probe reads off the object at `path`; none with `error` set when it cannot be read.
    static std::optional<nlohmann::json> ReadProbe(Engine& engine, std::string_view path, const ScriptProbe& probe,
                                                   std::string& error);

    // The object at "Root/Child/..." in the loaded scenes (persistent first), by root name then path; inactive
    // objects included. None when there is no such object.
    static SceneObject* FindPath(Engine& engine, std::string_view path);

private:
    enum class Outcome
    {
        Done,    // go to the next step
        Waiting, // try again at the next tick
        Failed,
    };
    struct Hold
    {
        std::string axis;
        double endSeconds;
        int line;
    };

    void Tick(bool inFrame);
    Outcome Run(const ScriptStep& step, double now);
    Outcome RunPointer(const ScriptStep& step);
    Outcome Fail(const ScriptStep& step, std::string_view what);
    void EndHolds(double now, bool all);
    bool InputPending() const;
    void Record(std::string action, std::string target, int line, nlohmann::json value = nullptr);
    Outcome RunProbe(const ScriptStep& step);
    void Watch(SceneObject& object, const std::string& path);
    void PollWatches();
    void TakeLogLines();
    double Now() const;

    struct Watched
    {
        Ref<Animator> animator;
        std::string path;
        std::string state;
    };

    Engine& engine_;
    int hookId_ = 0;
    int endHookId_ = 0;
    int logSink_ = 0;
    EventToken sceneToken_{};
    std::optional<Script> script_;
    size_t index_ = 0;
    bool started_ = false;
    bool stepStarted_ = false;
    double startSeconds_ = 0;
    double waitUntil_ = 0;
    int waitFrame_ = 0;
    bool scriptPaused_ = false; // the script's last pause step was a pause, not a resume
    bool quitting_ = false;
    bool quitReady_ = false;
    bool finished_ = false;
    bool failed_ = false;
    std::vector<Hold> holds_;
    std::map<std::string, int> pressedPaths_; // path -> pointer id
    std::vector<int> pressedFingers_;
    int nextPointerId_ = 0;
    std::vector<ScriptEvent> events_;
    std::vector<Watched> watched_;
    std::mutex logMutex_; // guards logLines_ (log lines may come from any thread)
    std::vector<std::string> logLines_;
};

} // namespace engine
