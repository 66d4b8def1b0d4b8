/*
 * Owns the scenes, their objects and the frame state, and drives them one frame at a time. Step
 * turns the clock reading into deltas, then runs the hook passes, timers and stages in a fixed
 * order and frees queued objects near the end. RefreshBehaviour decides whether a behaviour is
 * live, and the pass lists mirror that as a filled or null slot. Starts, pass entries, timers and
 * destroys raised in mid-frame wait in pending lists until their step comes round. Hooks can call
 * back into the engine, so state is updated before a hook runs.
 */
#include "engine/core/Engine.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/RoutineTimer.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"

#include <algorithm>

namespace engine
{

namespace detail
{
// Hold the mutex for each access to the queue.
std::mutex& PostMutex();
std::vector<std::function<void()>>& PostQueue();
} // namespace detail

namespace
{

Engine* gCurrent = nullptr;

// Slack for rounding in time comparisons: a timer due at 1.0 already fires at 0.999995.
constexpr double kTimeEpsilon = 1e-5;
constexpr int kMaxFixedStepsPerFrame = 1000;
constexpr int kMaxDestroyRounds = 16;

// Run when an engine starts and when it ends, so continuations posted for one engine don't run in
// the next.
void ClearPosts()
{
    std::lock_guard lock(detail::PostMutex());
    detail::PostQueue().clear();
}

// Takes the nearest nonzero order up the base chain. A class with 0 under a base with -50 gets
// -50, so a derived class can't return to 0 by registering 0.
int ExecutionOrderOf(const Behaviour& b)
{
    for (const TypeInfo* t = Registry::Of(b); t; t = t->base())
        if (t->executionOrder() != 0)
            return t->executionOrder();
    return 0;
}

} // namespace

// For callers that can't go on without an engine: it aborts when there is none. TryCurrent returns
// null instead.
Engine& Engine::Current()
{
    if (!gCurrent)
    {
        Log::Error("No engine is running");
        std::abort();
    }
    return *gCurrent;
}

Engine* Engine::TryCurrent() { return gCurrent; }

Engine::Engine(EngineConfig config) : config_(std::move(config))
{
    if (gCurrent)
        Log::Error("A second engine was created while one is running; it replaces the first");
    gCurrent = this;
    SetMainThread();
    ClearPosts();

    if (config_.clock)
    {
        clock_ = config_.clock;
        // Null when the given clock isn't a manual one; Step(seconds) then refuses to run.
        manualClock_ = dynamic_cast<ManualClock*>(clock_);
    }
    else
    {
        ownClock_ = std::make_unique<ManualClock>();
        clock_ = manualClock_ = ownClock_.get();
    }
    // Deltas count from construction, so the first frame covers the time since then.
    startNow_ = lastNow_ = clock_->Now();

    random_ = std::make_unique<RandomSource>();
    random_->Seed(config_.seed);
    Random::SetSource(random_.get());
    prefs_ = config_.prefs;
    PlayerPrefs::SetStore(prefs_);

    persistentScene_ = std::make_unique<Scene>();
    persistentScene_->name_ = "DontDestroyOnLoad";
    persistentScene_->persistent_ = true;
    prototypeScene_ = std::make_unique<Scene>();
    prototypeScene_->name_ = "Prototypes";
    prototypeScene_->prototypes_ = true;
    activeScene_ = &CreateScene(config_.firstSceneName);
}

Engine::~Engine()
{
    // Tear down scenes first: their OnDisable/OnDestroy may still use services.
    while (!scenes_.empty())
        UnloadScene(*scenes_.back());
    TearDownScene(*persistentScene_);
    TearDownScene(*prototypeScene_);
    for (auto& t : timers_)
        t->cancelled = true, t->owner = nullptr, t->Release();
    for (auto& t : pendingTimers_)
        t->cancelled = true, t->owner = nullptr, t->Release();
    timers_.clear();
    pendingTimers_.clear();
    adopted_.clear();
    // Services go in reverse of their recorded order, so a later one is gone before an earlier one
    // it may rely on.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
        services_.erase(*it);
    // Cleared only if still ours: another engine may have installed its own store since. The same
    // holds for gCurrent below.
    if (PlayerPrefs::store() == prefs_)
        PlayerPrefs::SetStore(nullptr);
    Random::SetSource(nullptr);
    ClearPosts();
    if (gCurrent == this)
        gCurrent = nullptr;
}

// ---- Frames ---------------------------------------------------------------------------------------------------

void Engine::Step(double realSeconds)
{
    if (!manualClock_)
    {
        Log::Error("Engine::Step(seconds) needs a manual clock");
        return;
    }
    manualClock_->Advance(realSeconds);
    Step();
}

void Engine::RequestPause(bool paused)
{
    std::lock_guard lock(pauseMutex_);
    pendingPauses_.push_back(paused);
}

void Engine::Step()
{
    AssertMainThread("Engine::Step");
    const double now = clock_->Now();

    std::vector<bool> notices;
    {
        // The lock covers only the swap, so a pause hook may call RequestPause itself; that notice
        // is handled in the next Step.
        std::lock_guard lock(pauseMutex_);
        notices.swap(pendingPauses_);
    }
    for (const bool p : notices)
    {
        // Only changes are delivered. Pausing and resuming between two frames still sends both
        // notices, in order.
        if (p == paused_)
            continue;
        paused_ = p;
        if (!p)
            lastNow_ = now; // the paused span never enters the deltas
        DeliverPause(p);
        if (p && prefs_)
            prefs_->Save();
    }
    if (paused_)
    {
        // Time keeps being consumed while paused, but frameCount, the deltas and the stages stand
        // still.
        lastNow_ = now;
        return;
    }

    // A clock that goes backwards gives a zero delta, not a negative one.
    const double real = std::max(0.0, now - lastNow_);
    lastNow_ = now;
    time_.unscaledDeltaTime = static_cast<float>(real);
    time_.unscaledTime += real;
    // The cap applies after scaling: 0.5 real seconds at scale 2 with a maximum of 0.3 gives 0.3.
    // The unscaled values stay uncapped.
    const double scaled = std::min(real * time_.timeScale, static_cast<double>(time_.maximumDeltaTime));
    time_.deltaTime = static_cast<float>(scaled);
    time_.time += scaled;
    ++time_.frameCount;

    RunStage(FrameStage::FrameBegin);
    if (launchNoticePending_)
    {
        // Cleared first, so the notice goes out once even if a hook steps the engine.
        launchNoticePending_ = false;
        DeliverPause(false);
    }

    // 1. Starts.
    RunStarts();

    // 2. Fixed steps.
    if (time_.timeScale > 0 && time_.fixedDeltaTime > 0)
    {
        fixedAccumulator_ += scaled;
        int steps = 0;
        // With a fixed step of 0.02, a scaled delta of 0.05 runs two steps and carries about 0.01
        // over. The 1e-9 keeps rounding from pushing a due step to the next frame. The step length
        // is tested again because a hook may set it to zero.
        while (fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0 &&
               steps++ < kMaxFixedStepsPerFrame)
        {
            fixedAccumulator_ -= time_.fixedDeltaTime;
            time_.inFixedStep = true;
            RunPassOf<Behaviour::HookFixedUpdate>(fixedList_);
            RunStage(FrameStage::Physics);
            time_.inFixedStep = false;
            RunTimers(WaitKind::PhysicsStep);
        }
        // steps exceeds the limit only when the limit itself ended the loop, since the failing
        // test still increments it: 1000 steps run and steps is 1001. The backlog is then dropped
        // instead of slowing later frames as well.
        if (steps > kMaxFixedStepsPerFrame)
            fixedAccumulator_ = 0;
    }

    // 3. Input, then posted continuations.
    RunStage(FrameStage::Input);
    DrainPosts();

    // 4. Update.
    RunPassOf<Behaviour::HookUpdate>(updateList_);

    // 5. Routines and delayed calls.
    RunTimers(WaitKind::None);

    // 6. Animators, tweens.
    RunStage(FrameStage::Animation);
    RunStage(FrameStage::Tween);

    // 7. LateUpdate.
    RunPassOf<Behaviour::HookLateUpdate>(lateList_);

    // 8. End of frame.
    RunTimers(WaitKind::EndOfFrame);

    // 9. Destroy queue.
    ProcessDestroyQueue();

    RunStage(FrameStage::FrameEnd);
}

void Engine::Quit()
{
    if (quit_)
        return;
    quit_ = true;
    for (auto& r : LiveBehaviours())
        if (Behaviour* b = r.Get(); b && b->live_)
            b->OnApplicationQuit();
    if (prefs_)
        prefs_->Save();
}

// Returns weak references because callers run hooks while walking the result. Each caller checks
// again that the behaviour exists and is live, as an earlier hook may have disabled it.
std::vector<Ref<Behaviour>> Engine::LiveBehaviours() const
{
    std::vector<Ref<Behaviour>> out;
    ForEachObject([&](SceneObject& o) {
        for (const auto& c : o.components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->live_)
                out.emplace_back(b);
        return true;
    });
    return out;
}

void Engine::DeliverPause(bool paused)
{
    for (auto& r : LiveBehaviours())
        if (Behaviour* b = r.Get(); b && b->live_)
            b->OnApplicationPause(paused);
}

void Engine::RunStarts()
{
    std::vector<Behaviour*> queue;
    // Behaviours enabled by a Start land in the fresh list and get their own Start in the next
    // frame.
    queue.swap(pendingStart_);
    for (Behaviour* b : queue)
    {
        // Cleared even when Start is skipped: a behaviour disabled before its turn can then be
        // queued again by RefreshBehaviour.
        b->startQueued_ = false;
        if (b->live_ && !b->started_)
        {
            b->started_ = true;
            SetRunnable(*b);
            b->Start();
        }
    }
}

namespace
{
using PassKey = std::pair<int, uint64_t>; // execution order, then creation
} // namespace

// Keeps entries_ and calls_ parallel and sorted by execution order, then creation. Order 0 with
// sequence 7 comes before order 5 with sequence 3.
void Engine::PassList::Insert(Behaviour& b, bool runnable)
{
    const PassKey key{b.executionOrder_, b.creationSeq_};
    const auto at = std::partition_point(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return PassKey(e.executionOrder, e.creationSeq) <= key;
    });
    calls_.insert(calls_.begin() + (at - entries_.begin()), runnable ? &b : nullptr);
    entries_.insert(at, Entry{&b, key.first, key.second});
}

// Binary search on the same key as Insert. Returns size() when the behaviour has no entry, for
// example while it still waits in pendingPass_ or if its class doesn't join this pass.
size_t Engine::PassList::Find(const Behaviour& b) const
{
    const PassKey key{b.executionOrder_, b.creationSeq_};
    const auto at = std::partition_point(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return PassKey(e.executionOrder, e.creationSeq) < key;
    });
    return at != entries_.end() && at->behaviour == &b ? static_cast<size_t>(at - entries_.begin()) : size();
}

void Engine::PassList::SetRunnable(Behaviour& b, bool runnable)
{
    if (const size_t i = Find(b); i < size())
        calls_[i] = runnable ? &b : nullptr;
}

bool Engine::PassList::Free(const Behaviour& b)
{
    const size_t i = Find(b);
    if (i == size())
        return false;
    // The slot stays, with its key, so indices hold for a pass in progress and later searches
    // still find the list sorted.
    calls_[i] = nullptr;
    entries_[i].behaviour = nullptr;
    return true;
}

// Compacts both arrays in step. This moves entries, so it must not run while a pass walks the
// list.
void Engine::PassList::DropHoles()
{
    size_t kept = 0;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].behaviour)
        {
            calls_[kept] = calls_[i];
            entries_[kept++] = entries_[i];
        }
    calls_.resize(kept);
    entries_.resize(kept);
}

void Engine::SetRunnable(Behaviour& b)
{
    // The flag is updated even if the behaviour isn't in the lists yet; MergePending reads it on
    // insertion, so no change is lost.
    b.SetRunnable();
    const bool runnable = (b.passFlags_ & Behaviour::Runnable) != 0;
    if (b.passFlags_ & Behaviour::HookUpdate)
        updateList_.SetRunnable(b, runnable);
    if (b.passFlags_ & Behaviour::HookLateUpdate)
        lateList_.SetRunnable(b, runnable);
    if (b.passFlags_ & Behaviour::HookFixedUpdate)
        fixedList_.SetRunnable(b, runnable);
}

void Engine::MergePending()
{
    if (pendingPass_.empty())
        return;
    std::vector<Behaviour*> pending;
    pending.swap(pendingPass_);
    for (Behaviour* b : pending)
    {
        const bool runnable = (b->passFlags_ & Behaviour::Runnable) != 0;
        if (b->passFlags_ & Behaviour::HookUpdate)
            updateList_.Insert(*b, runnable);
        if (b->passFlags_ & Behaviour::HookLateUpdate)
            lateList_.Insert(*b, runnable);
        if (b->passFlags_ & Behaviour::HookFixedUpdate)
            fixedList_.Insert(*b, runnable);
    }
}

void Engine::DropPassHoles()
{
    updateList_.DropHoles();
    lateList_.DropHoles();
    fixedList_.DropHoles();
    passHoles_ = false;
}

template <uint8_t Hook> void Engine::RunPassOf(PassList& list)
{
    // Merging happens only here, before the walk. Behaviours created during a pass therefore miss
    // it and join from the next one, and the calls pointer and count below stay valid.
    MergePending();
    inPass_ = true;
    Behaviour* const* const calls = list.calls();
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
        if (Behaviour* b = calls[i])
        {
            if constexpr (Hook == Behaviour::HookUpdate)
                b->Update();
            else if constexpr (Hook == Behaviour::HookLateUpdate)
                b->LateUpdate();
            else
                b->FixedUpdate();
        }
    inPass_ = false;
    if (passHoles_)
        DropPassHoles();
}

void Engine::QueueTimer(std::shared_ptr<RoutineTimer> timer) { pendingTimers_.push_back(std::move(timer)); }

// Says whether a timer may run in this stage. Delayed calls and timed, frame or condition waits
// belong to the None stage after Update, and not in the frame they started. Waits for a physics
// step or the end of the frame have no such limit and can end in the same frame.
bool Engine::TimerDue(const RoutineTimer& t, WaitKind stage) const
{
    if (t.isInvoke)
        return stage == WaitKind::None && time_.frameCount > t.startFrame && time_.timeScale > 0 &&
               time_.time + kTimeEpsilon >= t.due;
    switch (t.wait)
    {
    case WaitKind::EndOfFrame: return stage == WaitKind::EndOfFrame;
    case WaitKind::PhysicsStep: return stage == WaitKind::PhysicsStep;
    // No wait is set, so there is nothing that could make the routine due.
    case WaitKind::None: return false;
    default: break;
    }
    if (stage != WaitKind::None || time_.frameCount <= t.startFrame)
        return false;
    switch (t.wait)
    {
    // Scaled waits stand still at time scale 0; real-time waits go on.
    case WaitKind::ScaledSeconds: return time_.timeScale > 0 && time_.time + kTimeEpsilon >= t.due;
    case WaitKind::RealSeconds: return realtimeSinceStartup() + kTimeEpsilon >= t.due;
    case WaitKind::Frames: return time_.frameCount >= t.dueFrame;
    case WaitKind::Until: return !t.condition || t.condition();
    default: return false;
    }
}

void Engine::RunTimers(WaitKind stage)
{
    if (!pendingTimers_.empty())
    {
        // A routine takes its sequence number before its first step but is queued after it. If
        // routine 5 starts routine 6 in that step, 6 is queued first; sorting restores the order
        // in which they were started.
        std::sort(pendingTimers_.begin(), pendingTimers_.end(), [](const auto& a, const auto& b) { return a->seq < b->seq; });
        timers_.insert(timers_.end(), pendingTimers_.begin(), pendingTimers_.end());
        pendingTimers_.clear();
    }
    bool compact = false;
    // Timers queued by the calls below go to pendingTimers_, so they wait for the next run and
    // timers_ doesn't grow under the loop.
    const size_t n = timers_.size();
    for (size_t i = 0; i < n; ++i)
    {
        // A copy of the pointer keeps the timer alive throughout the call, whatever lists drop it
        // meanwhile.
        std::shared_ptr<RoutineTimer> t = timers_[i];
        if (t->ended())
        {
            compact = true;
            continue;
        }
        if (!t->owner || !TimerDue(*t, stage))
            continue;
        if (t->isInvoke)
        {
            Behaviour* owner = t->owner;
            if (t->period > 0)
            {
                // Advances from the due time, not from now, so the rhythm doesn't drift: due at
                // 1.0 with period 0.5 and fired at 1.2, the next is due at 1.5. Setting startFrame
                // allows one call per frame, so after a long frame missed calls catch up one frame
                // at a time.
                t->due += t->period;
                t->startFrame = time_.frameCount;
            }
            else
                t->done = true;
            Registry::CallMethod(*owner, t->method);
        }
        else
        {
            // Reset before resuming: unless the step sets a new wait, TimerDue won't pick the
            // routine again.
            t->wait = WaitKind::None;
            t->running = true;
            t->leaf.resume();
            t->running = false;
        }
        if (t->ended())
        {
            t->owner = nullptr;
            t->Release();
            compact = true;
        }
    }
    if (compact)
        std::erase_if(timers_, [](const auto& t) { return t->ended(); });
}

// The engine's own list may still hold these timers; with the owner cleared they can't fire, and
// RunTimers drops them.
void Engine::EndTimers(Behaviour& b)
{
    for (auto& t : b.timers_)
    {
        if (t->ended())
            continue;
        t->cancelled = true;
        t->owner = nullptr;
        t->Release();
    }
    b.timers_.clear();
}

void Engine::RunStage(FrameStage stage)
{
    // Hooks are few; one added or removed while running is seen by id, never by a stale index.
    for (size_t i = 0; i < stageHooks_.size(); ++i)
    {
        if (stageHooks_[i].stage != stage)
            continue;
        const int id = stageHooks_[i].id;
        // Called through a copy, because the hook may change stageHooks_ and so move or destroy
        // the stored function while it runs.
        const std::function<void()> fn = stageHooks_[i].fn;
        fn();
        if (i >= stageHooks_.size() || stageHooks_[i].id != id)
        {
            // The list changed under us: continue after the hook that just ran.
            size_t j = 0;
            while (j < stageHooks_.size() && stageHooks_[j].id != id)
                ++j;
            i = j < stageHooks_.size() ? j : i;
        }
    }
}

int Engine::AddStageHook(FrameStage stage, std::function<void()> hook, int order)
{
    const int id = nextHookId_++;
    StageHook h{id, stage, order, std::move(hook)};
    // Sorted by stage, then order; upper_bound puts equal hooks in the order they were added.
    const auto it = std::upper_bound(stageHooks_.begin(), stageHooks_.end(), h, [](const StageHook& a, const StageHook& b) {
        return std::pair(static_cast<int>(a.stage), a.order) < std::pair(static_cast<int>(b.stage), b.order);
    });
    stageHooks_.insert(it, std::move(h));
    return id;
}

void Engine::RemoveStageHook(int id)
{
    std::erase_if(stageHooks_, [id](const StageHook& h) { return h.id == id; });
}

void Engine::DrainPosts()
{
    std::vector<std::function<void()>> posts;
    {
        std::lock_guard lock(detail::PostMutex());
        // The queue is taken under the lock but run without it, so a continuation may post again;
        // that one runs in the next frame.
        posts.swap(detail::PostQueue());
    }
    for (auto& fn : posts)
        fn();
}

// ---- Objects --------------------------------------------------------------------------------------------------

SceneObject& Engine::CreateObject(std::string name, Scene* scene)
{
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject& obj = *owned;
    obj.creationSeq_ = NextSequence();
    // Without a scene given, the active scene is used, so one must exist.
    Scene* s = scene ? scene : activeScene_;
    obj.scene_ = s;
    s->objects_.push_back(&obj);
    s->roots_.push_back(&obj);
    objects_.emplace(&obj, std::move(owned));
    obj.AddComponent<Transform>();
    return obj;
}

// For objects that are neither scene objects nor components. The engine owns them until Destroy is
// processed or the engine ends.
Object& Engine::Adopt(std::unique_ptr<Object> object)
{
    Object& ref = *object;
    adopted_.emplace(&ref, std::move(object));
    return ref;
}

void Engine::OnComponentAttached(Component& c)
{
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b)
        return;
    b->creationSeq_ = NextSequence();
    b->executionOrder_ = ExecutionOrderOf(*b);
    SceneObject& obj = c.gameObject();
    // Prototype behaviours join no pass and are never woken here.
    if (obj.scene_ && obj.scene_->prototypes_)
        return;
    pendingPass_.push_back(b);
    // During a build, Awake waits for EndBuild. Otherwise a behaviour on an active object wakes at
    // once, and one on an inactive object when RefreshActiveTree activates it.
    if (buildDepth_ > 0)
        builtComponents_.emplace_back(&c);
    else if (obj.activeInHierarchy_)
        AwakeComponent(c);
}

void Engine::AwakeComponent(Component& c)
{
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (!b || b->awoken_ || b->freeing_)
        return;
    // Set before the hook, so Awake can't be entered twice if it triggers another activation.
    b->awoken_ = true;
    b->Awake();
    RefreshBehaviour(*b);
}

// The one place that changes live_: each input to the condition may change freely as long as this
// is called afterwards. Calling it without a change does nothing.
void Engine::RefreshBehaviour(Behaviour& b)
{
    SceneObject& obj = b.gameObject();
    const bool want = b.awoken_ && b.enabled_ && obj.activeInHierarchy_ && !b.freeing_ && !obj.freeing_ &&
                      !(obj.scene_ && obj.scene_->prototypes_);
    if (want == b.live_)
        return;
    // Set before the hooks, so nested calls compare against the new state. If OnEnable disables
    // its own behaviour, the inner call sends OnDisable and live_ is false on return, so no Start
    // is queued.
    b.live_ = want;
    SetRunnable(b);
    if (want)
    {
        b.OnEnable();
        if (b.live_ && !b.started_ && !b.startQueued_)
        {
            b.startQueued_ = true;
            pendingStart_.push_back(&b);
        }
    }
    else
    {
        // Timers end before OnDisable, and since live_ is already false the hook can't start new
        // ones.
        EndTimers(b);
        b.OnDisable();
    }
}

// Parents are settled before children, as each child reads its parent's cached flag. An unchanged
// object ends the descent, because nothing below it can have changed either.
void Engine::RefreshActiveTree(SceneObject& o)
{
    const SceneObject* parent = o.ParentObject();
    const bool now = o.activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (now == o.activeInHierarchy_)
        return;
    o.activeInHierarchy_ = now;
    const bool prototype = o.scene_ && o.scene_->prototypes_;
    // Indexed with a fresh size each time, since Awake or OnEnable may add components and
    // reallocate the vector.
    for (size_t i = 0; i < o.components_.size(); ++i)
    {
        Component& c = *o.components_[i];
        auto* b = dynamic_cast<Behaviour*>(&c);
        if (!b)
            continue;
        if (now && !b->awoken_)
        {
            if (buildDepth_ == 0 && !prototype)
                AwakeComponent(c);
        }
        else
            RefreshBehaviour(*b);
    }
    // A copy, because hooks further down may reparent or add children.
    const std::vector<Transform*> children = o.transform().children_;
    for (Transform* child : children)
        RefreshActiveTree(child->gameObject());
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild()
{
    // Builds nest: only the outermost end wakes anything, and an unmatched call does nothing.
    if (buildDepth_ == 0 || --buildDepth_ > 0)
        return;
    std::vector<Ref<Component>> built;
    // Swapped out first, so a build begun inside an Awake collects into its own list.
    built.swap(builtComponents_);
    // Each component gets Awake and, if enabled, OnEnable before the next one wakes. Those on
    // inactive objects are passed over until activation.
    for (auto& r : built)
        if (Component* c = r.Get(); c && c->gameObject().activeInHierarchy_)
            AwakeComponent(*c);
}

void Engine::Destroy(Object* target, float delaySeconds)
{
    if (!target)
        return;
    if (dynamic_cast<Transform*>(target))
    {
        Log::Error("Destroying a Transform is not allowed; destroy its object instead");
        return;
    }
    // A delayed request doesn't mark the object as pending, so an immediate Destroy can still
    // overtake it; the weak reference is then empty and the entry is dropped.
    if (delaySeconds > 0)
    {
        delayedDestroys_.push_back({Ref<Object>(target), time_.time + delaySeconds});
        return;
    }
    if (target->destroyPending_)
        return;
    target->destroyPending_ = true;
    destroyQueue_.emplace_back(target);
}

void Engine::ProcessDestroyQueue()
{
    for (auto it = delayedDestroys_.begin(); it != delayedDestroys_.end();)
    {
        Object* o = it->target.Get();
        if (!o)
            it = delayedDestroys_.erase(it);
        else if (time_.time + kTimeEpsilon >= it->dueTime)
        {
            // Only appends to destroyQueue_, so the iterator into delayedDestroys_ stays valid.
            Destroy(o);
            it = delayedDestroys_.erase(it);
        }
        else
            ++it;
    }

    // OnDisable and OnDestroy may queue further objects, which the next round takes. After 16
    // rounds the rest stays queued for the next frame, so a chain of destroys can't hang this one.
    for (int round = 0; round < kMaxDestroyRounds && !destroyQueue_.empty(); ++round)
    {
        std::vector<Ref<Object>> queue;
        queue.swap(destroyQueue_);
        std::vector<SceneObject*> objects;
        std::vector<Component*> components;
        std::vector<Object*> others;
        for (auto& r : queue)
        {
            Object* o = r.Get();
            if (!o)
                continue;
            if (auto* so = dynamic_cast<SceneObject*>(o))
            {
                if (so->freeing_)
                    continue;
                so->VisitTree(true, [&](const SceneObject& x) {
                    auto& m = const_cast<SceneObject&>(x);
                    // The mark keeps an object from being listed twice when both it and its parent
                    // were queued, in either order.
                    if (!m.freeing_)
                    {
                        m.freeing_ = true;
                        objects.push_back(&m);
                    }
                    return true;
                });
            }
            else if (auto* c = dynamic_cast<Component*>(o))
            {
                if (!c->object_->freeing_)
                    components.push_back(c);
            }
            else
                others.push_back(o);
        }
        FreeObjects(objects, components);
        for (Object* o : others)
            if (adopted_.erase(o) == 0)
                Log::Error("Destroy: the object is not owned by the engine");
    }
}

void Engine::FreeObjects(std::vector<SceneObject*>& objects, std::vector<Component*>& components)
{
    if (objects.empty() && components.empty())
        return;
    std::vector<Behaviour*> behaviours;
    for (SceneObject* o : objects)
        for (const auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()))
                behaviours.push_back(b);
    for (Component* c : components)
        if (auto* b = dynamic_cast<Behaviour*>(c))
            behaviours.push_back(b);

    // Every OnDisable, then every OnDestroy, before anything is freed.
    for (Behaviour* b : behaviours)
    {
        // Makes RefreshBehaviour's condition false for good, so live behaviours get OnDisable now
        // and none can be enabled again.
        b->freeing_ = true;
        RefreshBehaviour(*b);
    }
    for (Behaviour* b : behaviours)
        if (b->awoken_)
            b->OnDestroy();
    // Timers keep a raw owner pointer and sit in the engine's list as well, so none may still
    // point here once the behaviour is freed.
    for (Behaviour* b : behaviours)
        EndTimers(*b);

    // Pass entries become holes; the lists shrink once no pass is walking them.
    for (Behaviour* b : behaviours)
        for (PassList* list : {&updateList_, &lateList_, &fixedList_})
            passHoles_ |= list->Free(*b);
    if (!inPass_ && passHoles_)
        DropPassHoles();
    const auto dead = [](const Behaviour* b) { return b->freeing_; };
    // These lists hold raw pointers, so they are purged before the memory goes.
    std::erase_if(pendingPass_, dead);
    std::erase_if(pendingStart_, dead);

    for (Component* c : components)
    {
        SceneObject& owner = *c->object_; // c is freed by the erase
        std::erase_if(owner.components_, [c](const auto& p) { return p.get() == c; });
        ++owner.componentsVersion_;
    }

    std::vector<Scene*> touched;
    for (SceneObject* o : objects)
    {
        Transform& t = o->transform();
        // Only a surviving parent needs its child list repaired.
        if (t.parent_ && !t.parent_->gameObject().freeing_)
            std::erase(t.parent_->children_, &t);
        if (o->scene_ && std::find(touched.begin(), touched.end(), o->scene_) == touched.end())
            touched.push_back(o->scene_);
    }
    // Each scene is swept once, however many of its objects die. The sweep reads freeing_ through
    // the pointers, so it must come before the objects are erased below.
    for (Scene* s : touched)
    {
        std::erase_if(s->objects_, [](const SceneObject* o) { return o->freeing_; });
        std::erase_if(s->roots_, [](const SceneObject* o) { return o->freeing_; });
    }
    for (SceneObject* o : objects)
        objects_.erase(o);
}

void Engine::DontDestroyOnLoad(SceneObject& object)
{
    // The whole tree moves, since a child can't live in another scene than its root.
    SceneObject& root = object.transform().root().gameObject();
    if (root.scene_ == persistentScene_.get())
        return;
    MoveToScene(root, *persistentScene_);
}

void Engine::MoveToScene(SceneObject& root, Scene& scene)
{
    Scene* old = root.scene_;
    if (old == &scene)
        return;
    // Only parentless objects are listed in roots_.
    if (old && !root.transform().parent_)
    {
        std::erase(old->roots_, &root);
        scene.roots_.push_back(&root);
    }
    root.VisitTree(true, [&](const SceneObject& x) {
        auto& o = const_cast<SceneObject&>(x);
        if (o.scene_)
            std::erase(o.scene_->objects_, &o);
        // Inserts by creation sequence, so each scene's list stays in creation order and lookups
        // give stable results after a move.
        const auto at = std::upper_bound(scene.objects_.begin(), scene.objects_.end(), &o,
                                         [](const SceneObject* a, const SceneObject* b) { return a->creationSeq_ < b->creationSeq_; });
        scene.objects_.insert(at, &o);
        o.scene_ = &scene;
        return true;
    });
}

// ---- Scenes ---------------------------------------------------------------------------------------------------

std::vector<Scene*> Engine::loadedScenes() const
{
    std::vector<Scene*> out;
    for (const auto& s : scenes_)
        out.push_back(s.get());
    return out;
}

Scene& Engine::CreateScene(std::string name, int buildIndex)
{
    auto s = std::make_unique<Scene>();
    s->name_ = std::move(name);
    s->buildIndex_ = buildIndex;
    s->loadSeq_ = NextSequence();
    Scene& ref = *s;
    scenes_.push_back(std::move(s));
    if (!activeScene_)
        activeScene_ = &ref;
    return ref;
}

void Engine::SetActiveScene(Scene& scene)
{
    if (scene.persistent_ || scene.prototypes_)
    {
        Log::Error("SetActiveScene: the persistent scene cannot be the active scene");
        return;
    }
    activeScene_ = &scene;
}

void Engine::TearDownScene(Scene& scene)
{
    std::vector<SceneObject*> objects;
    // Everything is marked before any hook runs, so the hooks see the whole scene as being freed.
    for (SceneObject* o : scene.objects_)
        if (!o->freeing_)
        {
            o->freeing_ = true;
            objects.push_back(o);
        }
    std::vector<Component*> none;
    FreeObjects(objects, none);
}

void Engine::UnloadScene(Scene& scene)
{
    if (scene.persistent_ || scene.prototypes_)
    {
        Log::Error("UnloadScene: the persistent scene cannot be unloaded");
        return;
    }
    TearDownScene(scene);
    scene.loaded_ = false;
    // Read before the erase, which destroys the scene and leaves the reference dangling. Callers
    // must not use it afterwards either.
    const bool wasActive = activeScene_ == &scene;
    std::erase_if(scenes_, [&](const auto& s) { return s.get() == &scene; });
    // The last scene in the list takes over, or none if this was the only one.
    if (wasActive)
        activeScene_ = scenes_.empty() ? nullptr : scenes_.back().get();
}

// ---- Lookups --------------------------------------------------------------------------------------------------

void Engine::ForEachObject(const std::function<bool(SceneObject&)>& visit) const
{
    auto walk = [&](const Scene& s) {
        // Indexed because a visitor that appends objects would invalidate iterators.
        for (size_t i = 0; i < s.objects_.size(); ++i)
            if (!visit(*s.objects_[i]))
                return false;
        return true;
    };
    if (!walk(*persistentScene_))
        return;
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (!walk(*scenes_[i]))
            return;
}

// Returns the first active match in ForEachObject's order, so a persistent object wins over one in
// a loaded scene; null when nothing matches.
SceneObject* Engine::FindWithTag(std::string_view tag) const
{
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.CompareTag(tag))
            found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const
{
    std::vector<SceneObject*> out;
    ForEachObject([&](SceneObject& o) {
        if (o.activeInHierarchy() && o.CompareTag(tag))
            out.push_back(&o);
        return true;
    });
    return out;
}

void Destroy(Object* target, float delaySeconds) { Engine::Current().Destroy(target, delaySeconds); }
void DontDestroyOnLoad(SceneObject& object) { Engine::Current().DontDestroyOnLoad(object); }

} // namespace engine
