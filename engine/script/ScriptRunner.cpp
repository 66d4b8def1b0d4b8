/*
 * Plays a script against a running engine and keeps a record of what happened. A hook in the input
 * stage calls Tick, which runs steps until one has to wait; steps act through scripted input, UI
 * events, pause requests and probes of scene objects. Advance is the way in from outside a frame:
 * it moves the timeline while the engine is paused and carries out a quit that Tick has prepared.
 * A waiting step is called again on later ticks, with its progress held in stepStarted_ and the
 * wait fields. Steps, scene loads, tagged log lines and animator changes all end up in one event
 * list through Record.
 */
#include "engine/script/ScriptRunner.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// Slack for times summed from frame lengths: ten additions of 0.1 give 0.9999999999999999, which
// must still count as reaching 1.
constexpr double kTimeEpsilon = 1e-9;

std::string PointText(const Vector2& p)
{
    return "(" + ToText(p.x) + ", " + ToText(p.y) + ")";
}

using nlohmann::json;

// References in a probed field read as the names of what they point at.
class NameWriter final : public WriteContext
{
public:
    // Gives a name so that a script can compare a reference with plain text. A component reads as
    // the object it sits on, other objects as their registered type names them, and what has no
    // name as null.
    json WriteReference(const Object& target) override
    {
        if (const auto* o = dynamic_cast<const SceneObject*>(&target)) return o->name();
        if (const auto* c = dynamic_cast<const Component*>(&target)) return c->gameObject().name();
        if (const TypeInfo* type = Registry::Of(target); type && type->nameOf) return type->nameOf(target);
        return nullptr;
    }
};

// The layer-0 state's name; "" without a controller or state.
std::string StateName(const Animator& animator)
{
    const AnimatorController* controller = animator.controller();
    if (!controller || animator.layerCount() == 0 || controller->layers().empty()) return {};
    // The state info identifies the state by hash only, so the name is found by hashing the states
    // of the layer until one matches.
    const int hash = animator.GetCurrentAnimatorStateInfo(0).shortNameHash;
    for (const auto& state : controller->layers().front().states)
        if (Animator::StringToHash(state.name) == hash) return state.name;
    return {};
}

// Takes the field name without its dotted part; ReadProbe picks the part afterwards. An unknown
// name gives nothing, which ReadProbe reports as a missing field.
std::optional<json> TransformField(const Transform& t, std::string_view name)
{
    if (name == "position") return FieldCodec<Vector3>::Write(t.position());
    if (name == "localPosition") return FieldCodec<Vector3>::Write(t.localPosition());
    if (name == "eulerAngles") return FieldCodec<Vector3>::Write(t.eulerAngles());
    if (name == "localEulerAngles") return FieldCodec<Vector3>::Write(t.localEulerAngles());
    if (name == "localScale") return FieldCodec<Vector3>::Write(t.localScale());
    return std::nullopt;
}

// The wording used both for failure messages and as the target of the event, such as "Player
// Health.hp" or "Canvas/Score text".
std::string ProbeText(const std::string& path, const ScriptProbe& probe)
{
    switch (probe.kind)
    {
    case ScriptProbe::Kind::State:
        return path + " state";
    case ScriptProbe::Kind::Text:
        return path + " text";
    case ScriptProbe::Kind::Field:
        break;
    }
    return path + " " + probe.component + "." + probe.field;
}

// A value that is not a number simply does not pass "near" or "within".
bool Passes(const ScriptCheck& check, const json& value)
{
    switch (check.kind)
    {
    case ScriptCheck::Kind::Equals:
        if (value.is_number() && check.expected.is_number())
        {
            const double a = value.get<double>(), b = check.expected.get<double>();
            // Floats widened to double are slightly off: 0.1f reads as about 0.1000000015 and must
            // equal 0.1. The slack grows with the expected value, 2 for 2000000, and the 1.0 keeps
            // it from vanishing near zero. Numbers inside lists or objects do not get it, as those
            // are compared whole below.
            return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(b));
        }
        return value == check.expected;
    case ScriptCheck::Kind::Near:
        // The edge counts as near: 10.5 passes for a target of 10 with a tolerance of 0.5.
        return value.is_number() && std::abs(value.get<double>() - check.target) <= check.tolerance;
    case ScriptCheck::Kind::Within:
        return value.is_number() && value.get<double>() >= check.low && value.get<double>() <= check.high;
    }
    return false;
}

// The right-hand side of a failed expect message.
std::string Wanted(const ScriptCheck& check)
{
    switch (check.kind)
    {
    case ScriptCheck::Kind::Equals:
        return check.expected.dump();
    case ScriptCheck::Kind::Near:
        return "near " + ToText(check.target) + " (within " + ToText(check.tolerance) + ")";
    case ScriptCheck::Kind::Within:
        return "within [" + ToText(check.low) + ", " + ToText(check.high) + "]";
    }
    return {};
}

} // namespace

// Registers the runner's callbacks, each of which captures this, so the runner must stay at its
// address while it lives. The engine must outlive it, as the destructor calls back into it.
ScriptRunner::ScriptRunner(Engine& engine) : engine_(engine)
{
    engine_.Service<UiEventSystem>(); // pointer dispatch runs even before the first canvas
    hookId_ = engine_.AddStageHook(
        FrameStage::Input, [this] { Tick(true); }, InputSystem::kScriptOrder);
    endHookId_ = engine_.AddStageHook(FrameStage::FrameEnd,
                                      [this]
                                      {
                                          // Queued log lines go first, so they stand before the
                                          // state changes found in the same frame.
                                          TakeLogLines();
                                          PollWatches();
                                      });
    sceneToken_ = SceneManager::sceneLoaded().Add(
        [this](Scene& scene)
        {
            // Scene loads are recorded only while a script is loaded.
            if (script_) Record("sceneLoaded", scene.name(), 0);
        });
    // The sink only queues text under the lock. The event list has no lock of its own, so turning
    // lines into events is left to TakeLogLines.
    logSink_ = Log::AddSink(
        [this](LogLevel, std::string_view text)
        {
            // Text shorter than the tag gives a shorter view and so does not match; no length test
            // is needed.
            if (text.substr(0, kTraceTag.size()) != kTraceTag) return;
            std::lock_guard lock(logMutex_);
            logLines_.emplace_back(text.substr(kTraceTag.size()));
        });
}

// Undoes the four registrations, since a callback left behind would use a destroyed runner.
ScriptRunner::~ScriptRunner()
{
    Log::RemoveSink(logSink_);
    SceneManager::sceneLoaded().Remove(sceneToken_);
    engine_.RemoveStageHook(endHookId_);
    engine_.RemoveStageHook(hookId_);
}

// A script that fails to load leaves the current one and its record as they are; only a good one
// reaches Start.
bool ScriptRunner::Load(const std::string& path)
{
    auto script = Script::Load(path);
    if (!script) return false;
    Start(std::move(*script));
    return true;
}

bool ScriptRunner::LoadText(std::string_view text, std::string source)
{
    auto script = Script::Parse(text, std::move(source));
    if (!script) return false;
    Start(std::move(*script));
    return true;
}

// Puts the runner back to the beginning so that it can play one script after another. The clock is
// not read here but in the first Tick. The pointer counter is left alone, so pointer ids go on
// from the last script.
void ScriptRunner::Start(Script script)
{
    script_ = std::move(script);
    index_ = 0;
    started_ = stepStarted_ = quitting_ = quitReady_ = finished_ = failed_ = scriptPaused_ = false;
    holds_.clear();
    pressedPaths_.clear();
    pressedFingers_.clear();
    events_.clear();
    watched_.clear();
    // Lines queued before the start do not belong to this run and are dropped.
    std::lock_guard lock(logMutex_);
    logLines_.clear();
}

// Seconds since the first Tick of the script. Before that startSeconds_ is not set for this run,
// so Record tests started_ first.
double ScriptRunner::Now() const
{
    return engine_.realtimeSinceStartup() - startSeconds_;
}

// To be called between frames. The quit is tested before the pause, so a prepared quit is carried
// out on a paused engine too.
void ScriptRunner::Advance()
{
    if (!script_ || finished_) return;
    if (quitReady_)
    {
        engine_.Quit();
        finished_ = true;
        return;
    }
    // Keeps the timeline moving during a pause, so that a later resume step can still be reached.
    if (engine_.isPaused()) Tick(false);
}

// Plays the loaded script with fixed frame lengths and gives true when it did not fail. The manual
// clock is required because each Step is told how much time passes.
bool ScriptRunner::RunToEnd(double frameSeconds, int maxFrames)
{
    if (!script_)
    {
        Log::Error("ScriptRunner: no script is loaded");
        return false;
    }
    if (!engine_.manualClock())
    {
        Log::Error("ScriptRunner::RunToEnd needs the engine's manual clock");
        return false;
    }
    for (int frame = 0; frame < maxFrames && !finished_ && !engine_.hasQuit(); ++frame)
    {
        Advance();
        if (finished_) break;
        engine_.Step(frameSeconds);
    }
    // A quit step run in the last allowed frame has only been prepared by then. This call
    // completes it before the run is judged.
    Advance();
    if (!finished_ && engine_.hasQuit())
    {
        const size_t line = index_ < script_->steps.size() ? static_cast<size_t>(script_->steps[index_].line) : 0;
        // An app that quits by itself gives a warning and not a failure, so the result is still
        // true unless a step failed earlier.
        Log::Warningf("{}:{}: the app quit before the script ended", script_->source, line);
        finished_ = true;
    }
    if (!finished_)
    {
        Log::Errorf("{}: the run did not end within {} frames", script_->source, maxFrames);
        failed_ = finished_ = true;
    }
    return !failed_;
}

// One pass over the timeline. inFrame tells whether the engine is in the middle of a frame, in
// which case a quit is only prepared and left to the next Advance.
void ScriptRunner::Tick(bool inFrame)
{
    if (!script_ || finished_ || quitReady_) return;
    // The clock starts here, so time between loading the script and its first tick counts neither
    // for "at" nor for the timeout.
    if (!started_)
    {
        started_ = true;
        startSeconds_ = engine_.realtimeSinceStartup();
    }
    // Read once, so all steps run in this pass share the same time.
    const double now = Now();
    const auto& steps = script_->steps;
    // Tested before any step runs, so a step that waits too long cannot keep the run alive.
    if (now > script_->timeoutSeconds + kTimeEpsilon)
    {
        const int line = index_ < steps.size() ? steps[index_].line : 0;
        Log::Errorf("{}:{}: the run did not end within {} s", script_->source, line, ToText(script_->timeoutSeconds));
        failed_ = finished_ = true;
        return;
    }
    // Due holds end before the steps run. When a blocking axis step is over, its axis is thus
    // already released by the time the next step starts.
    EndHolds(now, false);
    // Steps that do not wait follow each other within the same tick. A quit step leaves the loop,
    // and steps after it are not run.
    while (index_ < steps.size() && !quitting_)
    {
        const ScriptStep& step = steps[index_];
        // "at" only delays the start: with "at" 3 and now 2.5 the pass ends here, while a time
        // already gone by has no effect. A step that has started is not held back again.
        if (!stepStarted_ && step.atSeconds && now + kTimeEpsilon < *step.atSeconds) return;
        const Outcome outcome = Run(step, now);
        // The index and stepStarted_ stay as they are, so the next tick calls the same step again.
        if (outcome == Outcome::Waiting) return;
        if (outcome == Outcome::Failed)
        {
            failed_ = finished_ = true;
            return;
        }
        // Must be cleared between steps, or the next one would take the old wait time for its own.
        stepStarted_ = false;
        ++index_;
    }
    // The timeline is done: let holds end and queued input reach a frame, then finish (or quit outside a frame).
    if (!holds_.empty() && !quitting_) return;
    if (engine_.isPaused() != scriptPaused_) return; // a pause or resume notice has yet to reach the app
    // Input is not waited for while the script has the app paused, as the run could otherwise stay
    // open for as long as the pause lasts.
    if (!scriptPaused_ && InputPending()) return;
    if (quitting_)
    {
        // A quit does not wait for running holds; they are ended early and recorded as such.
        EndHolds(now, true);
        quitReady_ = true;
        // Outside a frame the quit can happen at once. Advance finds quitReady_ set and does not
        // come back here.
        if (!inFrame) Advance();
        return;
    }
    finished_ = true;
}

// A service that does not exist has nothing pending.
bool ScriptRunner::InputPending() const
{
    const auto* input = engine_.FindService<InputSystem>();
    const auto* ui = engine_.FindService<UiEventSystem>();
    return (input && const_cast<InputSystem*>(input)->scripted().pending()) || (ui && ui->hasPendingCommands());
}

// Ends the holds whose time is up, or every one when all is set. A hold of 0.5 s begun at 2.0 ends
// in the first tick that reaches 2.5.
void ScriptRunner::EndHolds(double now, bool all)
{
    auto& input = engine_.Service<InputSystem>();
    for (auto it = holds_.begin(); it != holds_.end();)
    {
        if (!all && now + kTimeEpsilon < it->endSeconds)
        {
            ++it;
            continue;
        }
        input.scripted().ClearAxis(it->axis);
        // A virtual axis was set separately when the hold began, so clearing the scripted value
        // alone would leave it deflected.
        if (input.HasVirtualAxis(it->axis)) input.SetVirtualAxis(it->axis, 0);
        Record("axisEnd", it->axis, it->line);
        it = holds_.erase(it);
    }
}

// The one place that adds events. Before the first tick the time is recorded as 0.
void ScriptRunner::Record(std::string action, std::string target, int line, json value)
{
    // Log events come from TakeLogLines itself, hence the exception.
    if (action != "log") TakeLogLines(); // lines logged before this event come first
    // Microseconds: the same run gives the same record, whatever the clock's base.
    const double seconds = started_ ? std::round(Now() * 1e6) / 1e6 : 0;
    events_.push_back(
        {engine_.time().frameCount, seconds, std::move(action), std::move(target), line, std::move(value)});
}

void ScriptRunner::TakeLogLines()
{
    std::vector<std::string> lines;
    {
        std::lock_guard lock(logMutex_);
        // Swapped out under the lock and recorded after it, so a thread that logs is not held up
        // while events are built.
        lines.swap(logLines_);
    }
    // Without a script the lines are dropped, not kept for a later one.
    if (!script_) return;
    for (auto& line : lines)
        Record("log", std::move(line), 0);
}

// Follows the animator of an object named by a record step. Each animator is watched once, under
// the path used first, and an object without one is ignored. The current state is the starting
// point, so only later changes become events.
void ScriptRunner::Watch(SceneObject& object, const std::string& path)
{
    Animator* animator = object.GetComponent<Animator>();
    if (!animator) return;
    for (const Watched& w : watched_)
        if (w.animator.Get() == animator) return;
    watched_.push_back({Ref<Animator>(*animator), path, StateName(*animator)});
}

// Runs once at the end of a frame, so a state entered and left within one frame is not seen. An
// animator that is gone gives null and is skipped.
void ScriptRunner::PollWatches()
{
    for (Watched& w : watched_)
    {
        const Animator* animator = w.animator.Get();
        if (!animator) continue;
        std::string state = StateName(*animator);
        if (state == w.state) continue;
        w.state = std::move(state);
        Record("animatorState", w.path, 0, w.state);
    }
}

// Reads the probed value as JSON, or gives nothing and fills error with the reason. The object is
// looked up on each call, so it may have been replaced since the last one.
std::optional<json> ScriptRunner::ReadProbe(Engine& engine, std::string_view path, const ScriptProbe& probe,
                                            std::string& error)
{
    SceneObject* object = FindPath(engine, path);
    if (!object)
    {
        error = "no object '" + std::string(path) + "' in the loaded scenes";
        return std::nullopt;
    }
    if (probe.kind == ScriptProbe::Kind::State)
    {
        if (const Animator* animator = object->GetComponent<Animator>()) return StateName(*animator);
        error = "'" + std::string(path) + "' has no Animator";
        return std::nullopt;
    }
    if (probe.kind == ScriptProbe::Kind::Text)
    {
        // A label is preferred; the input field is asked only when the object has no label.
        if (const TextBase* label = object->GetComponent<TextBase>()) return label->text();
        if (const InputField* field = object->GetComponent<InputField>()) return field->text();
        error = "'" + std::string(path) + "' has no text label";
        return std::nullopt;
    }
    // Splits at the first dot: "records.0.hp" reads the field "records" and then its part "0.hp".
    // Without a dot the head is the whole text.
    const size_t dot = probe.field.find('.');
    const std::string head = probe.field.substr(0, dot);
    std::optional<json> whole;
    if (probe.component == "Transform")
        whole = TransformField(object->transform(), head);
    else if (const TypeInfo* type = Registry::Find(probe.component))
    {
        Component* component = nullptr;
        // The first component that is of the named class or derived from it is used, so a base
        // class name works too.
        for (const auto& c : object->components())
            if (const TypeInfo* t = c->typeInfo(); t && t->IsA(*type))
            {
                component = c.get();
                break;
            }
        if (!component)
        {
            error = "'" + std::string(path) + "' has no " + probe.component;
            return std::nullopt;
        }
        // The field is looked up on the class the script names, so one declared only by a derived
        // class has to be probed by that class's name.
        const FieldInfo* field = type->FindField(head);
        if (void* self = field && field->self ? field->self(component) : nullptr)
        {
            // While the scope lives, references inside the field are written as names; it has to
            // surround the write call.
            NameWriter names;
            const WriteScope scope(names);
            whole = field->write(self);
        }
    }
    else
    {
        error = "no component class " + probe.component;
        return std::nullopt;
    }
    if (!whole)
    {
        error = probe.component + " has no field '" + head + "'";
        return std::nullopt;
    }
    if (dot == std::string::npos) return whole;
    const json::json_pointer at = DottedPointer(std::string_view(probe.field).substr(dot + 1));
    // Tested before indexing, because indexing a mutable json by pointer can create a missing part
    // instead of failing.
    if (!whole->contains(at))
    {
        error = probe.component + "." + head + " has no part '" + probe.field.substr(dot + 1) + "'";
        return std::nullopt;
    }
    return (*whole)[at];
}

// Reads the value once and does not wait for it to become right; a script that needs time puts a
// wait step before it. A passed expect is recorded with its value as well.
ScriptRunner::Outcome ScriptRunner::RunProbe(const ScriptStep& step)
{
    const std::string action(step.actionName());
    std::string error;
    const std::optional<json> value = ReadProbe(engine_, step.path, step.probe, error);
    if (!value) return Fail(step, action + ": " + error);
    const std::string what = ProbeText(step.path, step.probe);
    if (step.action == ScriptAction::Expect && !Passes(step.check, *value))
        return Fail(step, "expect: " + what + " is " + value->dump() + ", expected " + Wanted(step.check));
    // A record step also starts the watch, so later state changes of that object's animator appear
    // without further steps.
    if (step.action == ScriptAction::Record)
        if (SceneObject* object = FindPath(engine_, step.path)) Watch(*object, step.path);
    Record(action, what, step.line, *value);
    return Outcome::Done;
}

// Only logs and reports the failure; Tick then ends the run.
ScriptRunner::Outcome ScriptRunner::Fail(const ScriptStep& step, std::string_view what)
{
    Log::Errorf("{}:{}: {}", script_->source, step.line, what);
    return Outcome::Failed;
}

// Starts a step or continues it. Waiting means that Tick calls again with the same step, so
// one-time actions must stay under the test of stepStarted_ or end the step in the same call.
ScriptRunner::Outcome ScriptRunner::Run(const ScriptStep& step, double now)
{
    auto& input = engine_.Service<InputSystem>();
    const std::string action(step.actionName());
    switch (step.action)
    {
    case ScriptAction::Tap:
    case ScriptAction::Press:
    case ScriptAction::Release:
    case ScriptAction::Move:
        return RunPointer(step);
    case ScriptAction::Axis:
        if (!stepStarted_)
        {
            // An axis that is neither virtual nor known to the input system fails at once, so a
            // misspelt name does not pass unnoticed.
            const bool isVirtual = input.HasVirtualAxis(step.name);
            if (!isVirtual && !input.HasAxis(step.name)) return Fail(step, "axis: no axis '" + step.name + "'");
            input.scripted().SetAxis(step.name, step.value);
            if (isVirtual) input.SetVirtualAxis(step.name, step.value);
            Record(action, step.name, step.line);
            holds_.push_back({step.name, now + step.seconds, step.line});
            // The hold is already in the list, so EndHolds releases the axis in a later tick while
            // the timeline goes on.
            if (!step.block) return Outcome::Done;
            stepStarted_ = true;
            waitUntil_ = now + step.seconds;
            // EndHolds has already run in this tick, so a blocking hold of zero seconds has to be
            // ended here, before the next step runs.
            if (step.seconds <= 0) EndHolds(now, false);
        }
        return now + kTimeEpsilon >= waitUntil_ ? Outcome::Done : Outcome::Waiting;
    case ScriptAction::KeyDown:
        input.scripted().KeyDown(step.key);
        Record(action, step.name, step.line);
        return Outcome::Done;
    case ScriptAction::KeyUp:
        input.scripted().KeyUp(step.key);
        Record(action, step.name, step.line);
        return Outcome::Done;
    case ScriptAction::Key:
        input.scripted().KeyPress(step.key);
        Record(action, step.name, step.line);
        return Outcome::Done;
    case ScriptAction::Type:
    {
        SceneObject* object = FindPath(engine_, step.path);
        if (!object) return Fail(step, "type: no object '" + step.path + "' in the loaded scenes");
        auto* field = object->GetComponent<InputField>();
        if (!field) return Fail(step, "type: '" + step.path + "' has no InputField");
        // All three tests come before the field is touched, so a failed step leaves it unchanged.
        if (!object->activeInHierarchy()) return Fail(step, "type: '" + step.path + "' is inactive");
        field->ActivateInputField();
        field->AppendText(step.text);
        // Without "submit" this step leaves the edit open.
        if (step.submit) field->DeactivateInputField();
        Record(action, step.path, step.line);
        return Outcome::Done;
    }
    case ScriptAction::Pause:
    case ScriptAction::Resume:
        // Remembered because the engine is only asked here. Tick compares it with the engine's own
        // state and does not finish the run until the two agree.
        scriptPaused_ = step.action == ScriptAction::Pause;
        engine_.RequestPause(scriptPaused_);
        Record(action, "", step.line);
        return Outcome::Done;
    case ScriptAction::Wait:
        if (!stepStarted_)
        {
            stepStarted_ = true;
            // The end is fixed in the first call: 1 s begun at 2.0 ends at 3.0, however many ticks
            // lie between.
            waitUntil_ = now + step.seconds;
        }
        return now + kTimeEpsilon >= waitUntil_ ? Outcome::Done : Outcome::Waiting;
    case ScriptAction::WaitFrames:
        if (!stepStarted_)
        {
            stepStarted_ = true;
            // With 3 frames at frame 10 the step is done at frame 13; with 0 it is done at once.
            waitFrame_ = engine_.time().frameCount + step.frames;
        }
        return engine_.time().frameCount >= waitFrame_ ? Outcome::Done : Outcome::Waiting;
    case ScriptAction::WaitActive:
    {
        if (!stepStarted_)
        {
            stepStarted_ = true;
            waitUntil_ = now + step.seconds;
        }
        // Searched again on every tick, as the object may appear, vanish or change its state while
        // the step waits.
        const SceneObject* object = FindPath(engine_, step.path);
        if (object && object->activeInHierarchy())
        {
            Record(action, step.path, step.line);
            return Outcome::Done;
        }
        // The time is tested after the object, so one that becomes active in the last tick still
        // passes. A timeout of 0 means a single look.
        if (now + kTimeEpsilon < waitUntil_) return Outcome::Waiting;
        return Fail(step, object
                              ? "waitActive: '" + step.path + "' is still inactive after " + ToText(step.seconds) + " s"
                              : "waitActive: no object '" + step.path + "' in the loaded scenes after " +
                                    ToText(step.seconds) + " s");
    }
    case ScriptAction::Expect:
    case ScriptAction::Record:
        return RunProbe(step);
    case ScriptAction::Quit:
        Record(action, "", step.line);
        // Only marks the quit; Tick leaves its loop and prepares the rest.
        quitting_ = true;
        return Outcome::Done;
    }
    return Fail(step, "unknown step");
}

// A path goes to the UI event system and a point to the scripted touches. Each way has its own
// list of what is held, so a press by path cannot be released by a point.
ScriptRunner::Outcome ScriptRunner::RunPointer(const ScriptStep& step)
{
    const std::string action(step.actionName());
    if (!step.path.empty())
    {
        auto& ui = engine_.Service<UiEventSystem>();
        SceneObject* object = FindPath(engine_, step.path);
        if (!object) return Fail(step, action + ": no object '" + step.path + "' in the loaded scenes");
        // A release is let through on an inactive object, so a press can still be ended after its
        // target was hidden.
        if (step.action != ScriptAction::Release && !object->activeInHierarchy())
            return Fail(step, action + ": '" + step.path + "' is inactive");
        const auto pressed = pressedPaths_.find(step.path);
        switch (step.action)
        {
        case ScriptAction::Tap:
        case ScriptAction::Press:
        {
            if (pressed != pressedPaths_.end()) return Fail(step, action + ": '" + step.path + "' is already pressed");
            // Each tap or press by path gets an id of its own, counting down from
            // kScriptPointerId, so several objects can be held at the same time.
            const int id = UiEventSystem::kScriptPointerId - nextPointerId_++;
            if (step.action == ScriptAction::Tap)
                ui.TapObject(*object, id);
            else
            {
                ui.PressObject(*object, id);
                pressedPaths_.emplace(step.path, id);
            }
            break;
        }
        case ScriptAction::Release:
            if (pressed == pressedPaths_.end()) return Fail(step, "release: '" + step.path + "' is not pressed");
            // The release needs the id given at the press, which is why it is kept by path.
            ui.ReleaseObject(pressed->second);
            pressedPaths_.erase(pressed);
            break;
        default:
            break;
        }
        Record(action, step.path, step.line);
        return Outcome::Done;
    }

    ScriptedInputSource& source = engine_.Service<InputSystem>().scripted();
    // The parser sets a point for every pointer step without a path.
    const Vector2 p = *step.point;
    const auto finger = std::find(pressedFingers_.begin(), pressedFingers_.end(), step.finger);
    const bool down = finger != pressedFingers_.end();
    const std::string fingerText = "finger " + std::to_string(step.finger);
    switch (step.action)
    {
    case ScriptAction::Tap:
        if (down) return Fail(step, "tap: " + fingerText + " is down; release it first");
        // A tap is a complete press and release, so the finger is not added to the held ones.
        source.Tap(step.finger, p);
        break;
    case ScriptAction::Press:
        if (down) return Fail(step, "press: " + fingerText + " is already down");
        source.TouchDown(step.finger, p);
        pressedFingers_.push_back(step.finger);
        break;
    case ScriptAction::Move:
        if (!down) return Fail(step, "move: " + fingerText + " is not down");
        source.TouchMove(step.finger, p);
        break;
    case ScriptAction::Release:
        if (!down) return Fail(step, "release: " + fingerText + " is not down");
        // TouchUp takes no position, so the finger is first moved to where the script lets go.
        source.TouchMove(step.finger, p);
        source.TouchUp(step.finger);
        pressedFingers_.erase(finger);
        break;
    default:
        break;
    }
    Record(action, PointText(p), step.line);
    return Outcome::Done;
}

nlohmann::json ScriptRunner::EventsJson() const
{
    auto out = nlohmann::json::array();
    for (const ScriptEvent& e : events_)
        out.push_back(EventJson(e));
    return out;
}

// The value is left out when it is null, so a probe that read null looks the same as a step
// without a value.
nlohmann::json ScriptRunner::EventJson(const ScriptEvent& e)
{
    json event = {
        {"frame", e.frame}, {"time", e.seconds}, {"action", e.action}, {"target", e.target}, {"line", e.line}};
    if (!e.value.is_null()) event["value"] = e.value;
    return event;
}

// Splits "Canvas/Menu/Button" into the root "Canvas" and the rest "Menu/Button". The persistent
// scene is searched before the loaded ones and the first match wins. Whether the object is active
// is left to the callers.
SceneObject* ScriptRunner::FindPath(Engine& engine, std::string_view path)
{
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    std::vector<Scene*> scenes{&engine.persistentScene()};
    for (Scene* s : engine.loadedScenes())
        scenes.push_back(s);
    for (const Scene* scene : scenes)
        for (SceneObject* root : scene->GetRootGameObjects())
        {
            if (root->name() != rootName) continue;
            if (rest.empty()) return root;
            // A root of the right name without the rest does not end the search; another root or
            // scene may have the same name and the wanted child.
            if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
        }
    return nullptr;
}

} // namespace engine
