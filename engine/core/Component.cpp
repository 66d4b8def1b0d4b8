/*
 * Forwards a component's questions about identity to its scene object, and gives behaviours
 * routines and delayed calls. Both become a shared RoutineTimer held in two places: the
 * behaviour's timers_, for stopping and querying, and the engine's queue, which resumes or fires
 * it during Step. Starting either needs a live behaviour. Ending a timer here marks it cancelled
 * and clears its owner; the engine drops its own entry on a later run through its timers.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/RoutineTimer.h"
#include "engine/core/SceneObject.h"

namespace engine
{

// These forwards dereference object_, which is still null in a component's own constructor, so
// they need an attached component.
Transform& Component::transform() const { return object_->transform(); }
const std::string& Component::name() const { return object_->name(); }
const std::string& Component::tag() const { return object_->tag(); }
bool Component::CompareTag(std::string_view tag) const { return object_->CompareTag(tag); }
const TypeInfo* Component::typeInfo() const { return Registry::Of(*this); }
std::string_view Component::typeName() const
{
    const TypeInfo* t = typeInfo();
    return t ? std::string_view(t->name()) : std::string_view();
}

void Behaviour::SetEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    Engine::Current().RefreshBehaviour(*this);
}

RoutineHandle Behaviour::StartRoutine(Routine routine)
{
    // From here this function owns the coroutine frame: it must either destroy it or hand it to a
    // timer.
    Routine::Handle frame = routine.Release();
    if (!frame)
        return {};
    if (!live_)
    {
        Log::Errorf("StartRoutine on '{}' refused: the object is inactive or the behaviour disabled",
                    gameObject().name());
        frame.destroy();
        return {};
    }
    Engine& engine = Engine::Current();
    auto timer = std::make_shared<RoutineTimer>();
    timer->seq = engine.NextSequence();
    timer->owner = this;
    timer->frame = frame;
    timer->leaf = frame;
    timer->startFrame = engine.time().frameCount;
    // Linked before the first resume, so the step can already reach its timer through the promise.
    frame.promise().timer = timer.get();

    timer->running = true;
    frame.resume();
    timer->running = false;
    if (timer->ended())
    {
        timer->Release();
        timer->owner = nullptr;
        return RoutineHandle(timer); // already ended: IsRunning() is false
    }
    // Ended timers are pruned whenever one is added, which keeps timers_ from growing with each
    // routine started.
    std::erase_if(timers_, [](const auto& t) { return t->ended(); });
    timers_.push_back(timer);
    engine.QueueTimer(timer);
    return RoutineHandle(timer);
}

void Behaviour::StopRoutine(RoutineHandle& handle)
{
    auto t = handle.timer_.lock();
    // A handle from another behaviour is ignored, as is one whose timer has gone or ended.
    if (!t || t->owner != this || t->ended())
        return;
    t->cancelled = true;
    t->owner = nullptr;
    t->Release();
}

void Behaviour::StopAllRoutines()
{
    for (auto& t : timers_)
    {
        if (t->isInvoke || t->ended())
            continue;
        t->cancelled = true;
        t->owner = nullptr;
        t->Release();
    }
}

void Behaviour::AddInvoke(std::string_view method, float delaySeconds, float periodSeconds)
{
    const TypeInfo* type = typeInfo();
    const MethodInfo* m = type ? type->FindMethod(method) : nullptr;
    // The engine fires delayed calls without an argument, so only methods of arity 0 qualify.
    if (!m || m->arity != 0)
    {
        Log::Errorf("Invoke: '{}' has no method named '{}'", type ? type->name() : std::string("(unregistered)"),
                    method);
        return;
    }
    if (!live_)
    {
        Log::Errorf("Invoke of '{}' on '{}' refused: the object is inactive or the behaviour disabled", method,
                    gameObject().name());
        return;
    }
    Engine& engine = Engine::Current();
    auto timer = std::make_shared<RoutineTimer>();
    timer->seq = engine.NextSequence();
    timer->owner = this;
    timer->isInvoke = true;
    timer->method = std::string(method);
    timer->period = periodSeconds;
    timer->startFrame = engine.time().frameCount;
    timer->due = engine.time().time + delaySeconds;
    std::erase_if(timers_, [](const auto& t) { return t->ended(); });
    timers_.push_back(timer);
    engine.QueueTimer(timer);
}

void Behaviour::Invoke(std::string_view method, float delaySeconds) { AddInvoke(method, delaySeconds, 0); }

void Behaviour::InvokeRepeating(std::string_view method, float delaySeconds, float periodSeconds)
{
    // Written as a negation so that NaN is caught too. A period of 0 makes the timer fire once.
    if (!(periodSeconds > 0.00001f))
    {
        Log::Errorf("InvokeRepeating '{}': the period must be greater than 0.00001; called once instead", method);
        periodSeconds = 0;
    }
    AddInvoke(method, delaySeconds, periodSeconds);
}

void Behaviour::CancelInvoke()
{
    for (auto& t : timers_)
        if (t->isInvoke && !t->ended())
        {
            // No Release here: a delayed call never gets a coroutine frame, so marking it is
            // enough.
            t->cancelled = true;
            t->owner = nullptr;
        }
}

void Behaviour::CancelInvoke(std::string_view method)
{
    for (auto& t : timers_)
        if (t->isInvoke && !t->ended() && t->method == method)
        {
            t->cancelled = true;
            t->owner = nullptr;
        }
}

bool Behaviour::IsInvoking() const
{
    for (const auto& t : timers_)
        if (t->isInvoke && !t->ended())
            return true;
    return false;
}

bool Behaviour::IsInvoking(std::string_view method) const
{
    for (const auto& t : timers_)
        if (t->isInvoke && !t->ended() && t->method == method)
            return true;
    return false;
}

} // namespace engine
