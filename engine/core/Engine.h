#pragma once
// The engine: scenes and their objects, the frame, the destroy queue and per-engine services.
//
// Engine::Step runs one frame, in this order:
//   0. pending pause/resume notices (while paused no frame runs); the launch notice OnApplicationPause(false)
//   1. pending Starts
//   2. fixed steps while the accumulator holds one (none at time scale 0 or with a fixed step of 0):
//      FixedUpdate pass, physics step (stage hook: contacts are reported there), routines waiting for it
//   3. input (stage hook), then continuations posted with PostToMain
//   4. Update pass
//   5. routines and delayed calls due this frame, in start order
//   6. animators, then tweens (stage hooks)
//   7. LateUpdate pass
//   8. end-of-frame routines
//   9. destroy queue: OnDisable, OnDestroy, then free
//   then the frame-end stage hook (scene switches)

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine
{

class Clock;
class ManualClock;
class PrefsStore;
class RandomSource;

struct EngineConfig
{
    Clock* clock = nullptr;       // not owned; none = the engine's own ManualClock
    PrefsStore* prefs = nullptr;  // not owned; set as PlayerPrefs' store
    uint64_t seed = 0;            // seeds the engine's random source
    std::string firstSceneName = "Main";
};

enum class FrameStage
{
    FrameBegin, // before anything else, every frame (also while paused: no)
    Physics,    // once per fixed step, after the FixedUpdate pass
    Input,      // step 3, before the main-thread posts and the Update pass
    Animation,  // step 6, first
    Tween,      // step 6, after animation
    FrameEnd,   // after the destroy queue
};

// Per-engine state owned by a module (physics world, tween manager, ...), made on first use.
class EngineService
{
public:
    virtual ~EngineService() = default;
};

class Engine
{
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The live engine; one at a time per process.
    static Engine& Current();
    static Engine* TryCurrent();

    // ---- Frames -------------------------------------------------------------------------------------------
    // One frame, with time from the clock.
    void Step();
    // Advances the engine's own manual clock by realSeconds, then runs one frame.
    void Step(double realSeconds);
    // Pause/resume notice from any thread; delivered at the next Step.
    void RequestPause(bool paused);
    bool isPaused() const { return paused_; }
    // OnApplicationQuit to every active behaviour, once; saves preferences.
    void Quit();
    bool hasQuit() const { return quit_; }

    Clock& clock() const { return *clock_; }
    ManualClock* manualClock() const { return manualClock_; }

    // ---- Objects and scenes -------------------------------------------------------------------------------
    SceneObject& CreateObject(std::string name, Scene* scene = nullptr);
    // Marks for destruction at the end of the frame, or after delaySeconds of scaled time.
    void Destroy(Object* target, float delaySeconds = 0);
    // Moves the object's root to the persistent scene.
    void DontDestroyOnLoad(SceneObject& object);
    // Takes ownership of an object that lives outside scenes (settings assets); Destroy frees it.
    Object& Adopt(std::unique_ptr<Object> object);

    Scene& activeScene() const { return *activeScene_; }
    Scene& persistentScene() const { return *persistentScene_; }
    // Loaded scenes in load order (the persistent scene is not among them).
    std::vector<Scene*> loadedScenes() const;
    Scene& CreateScene(std::string name, int buildIndex = -1);
    void SetActiveScene(Scene& scene);
    // Tears the scene down: every OnDisable/OnDestroy first, then the objects are freed.
    void UnloadScene(Scene& scene);
    // Holds template prototypes; its objects never wake or step.
    Scene& prototypeScene() const { return *prototypeScene_; }

    // While building from data, Awake/OnEnable wait until EndBuild (then run in creation order).
    void BeginBuild();
    void EndBuild();

    // ---- Lookups ------------------------------------------------------------------------------------------
    // First T on an object active in the hierarchy: persistent scene, then loaded scenes in load order, then
    // creation order; includes components whose Start has not run.
    template <class T> T* FindFirst(bool includeInactive = false) const
    {
        T* found = nullptr;
        ForEachObject([&](SceneObject& o) {
            if (!includeInactive && !o.activeInHierarchy())
                return true;
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> FindAll(bool includeInactive = false) const
    {
        std::vector<T*> out;
        ForEachObject([&](SceneObject& o) {
            if (includeInactive || o.activeInHierarchy())
                for (T* t : o.GetComponents<T>())
                    out.push_back(t);
            return true;
        });
        return out;
    }
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    // Visits objects of the persistent and loaded scenes in lookup order; stop by returning false.
    void ForEachObject(const std::function<bool(SceneObject&)>& visit) const;

    // ---- Time ---------------------------------------------------------------------------------------------
    struct TimeState
    {
        float deltaTime = 0;
        float unscaledDeltaTime = 0;
        double time = 0;
        double unscaledTime = 0;
        float timeScale = 1;
        float fixedDeltaTime = 0.02f;
        float maximumDeltaTime = 1.0f / 3.0f;
        int frameCount = 0;
        bool inFixedStep = false;
        int targetFrameRate = -1;
    };
    const TimeState& time() const { return time_; }
    TimeState& mutableTime() { return time_; }
    double realtimeSinceStartup() const;

    // ---- Services -----------------------------------------------------------------------------------------
    RandomSource& random() const { return *random_; }
    PrefsStore* prefs() const { return prefs_; }

    // Registers a callback at a stage of every frame; lower order first. Returns an id for RemoveStageHook.
    int AddStageHook(FrameStage stage, std::function<void()> hook, int order = 0);
    void RemoveStageHook(int id);

    // The engine's instance of service S (S constructible from Engine&), made on first use.
    template <class S> S& Service()
    {
        auto it = services_.find(typeid(S));
        if (it == services_.end())
        {
            auto made = std::make_unique<S>(*this);
            S& ref = *made;
            serviceOrder_.push_back(typeid(S));
            services_.emplace(typeid(S), std::move(made));
            return ref;
        }
        return static_cast<S&>(*it->second);
    }
    template <class S> S* FindService() const
    {
        auto it = services_.find(typeid(S));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    // ---- Internal: used by SceneObject, Behaviour and the engine modules -----------------------------------
    void OnComponentAttached(Component& component);
    void RefreshBehaviour(Behaviour& behaviour);
    void RefreshActiveTree(SceneObject& object);
    void QueueTimer(std::shared_ptr<RoutineTimer> timer);
    uint64_t NextSequence() { return ++sequence_; }
    // Delivers OnApplicationPause to every active behaviour (also used by the stand-ins' full-screen ads).
    void DeliverPause(bool paused);
    void MoveToScene(SceneObject& root, Scene& scene);

private:
    void RunStarts();
    // The behaviours of one pass in execution order. The pass reads only `calls`: the behaviour while it is
    // runnable, else null. Entries are neither added nor removed while a pass runs: behaviours made during it wait
    // in pendingPass_, and freed ones leave holes until the pass ends.
    class PassList
    {
    public:
        void Insert(Behaviour& b, bool runnable);
        void SetRunnable(Behaviour& b, bool runnable);
        bool Free(const Behaviour& b); // true when b had an entry, now a hole
        void DropHoles();
        Behaviour* const* calls() const { return calls_.data(); }
        size_t size() const { return calls_.size(); }

    private:
        struct Entry
        {
            Behaviour* behaviour; // null once freed
            int executionOrder;
            uint64_t creationSeq;
        };
        size_t Find(const Behaviour& b) const; // size() when absent
        std::vector<Behaviour*> calls_;
        std::vector<Entry> entries_;
    };
    template <uint8_t Hook> void RunPassOf(PassList& list);
    void RunTimers(WaitKind stage);
    void RunStage(FrameStage stage);
    void MergePending();
    void ProcessDestroyQueue();
    void FreeObjects(std::vector<SceneObject*>& objects, std::vector<Component*>& components);
    void DrainPosts();
    void AwakeComponent(Component& c);
    // Sets b's runnable flag, in b and in its passes.
    void SetRunnable(Behaviour& b);
    void DropPassHoles();
    void EndTimers(Behaviour& b);
    void TearDownScene(Scene& scene);
    std::vector<Ref<Behaviour>> LiveBehaviours() const;
    bool TimerDue(const RoutineTimer& t, WaitKind stage) const;

    EngineConfig config_;
    std::unique_ptr<ManualClock> ownClock_;
    Clock* clock_ = nullptr;
    ManualClock* manualClock_ = nullptr;
    PrefsStore* prefs_ = nullptr;
    std::unique_ptr<RandomSource> random_;
    double startNow_ = 0;
    double lastNow_ = 0;
    double fixedAccumulator_ = 0;
    TimeState time_;
    uint64_t sequence_ = 0;

    std::vector<std::unique_ptr<Scene>> scenes_; // loaded scenes in load order
    std::unique_ptr<Scene> persistentScene_;
    std::unique_ptr<Scene> prototypeScene_;
    Scene* activeScene_ = nullptr;
    std::unordered_map<const SceneObject*, std::unique_ptr<SceneObject>> objects_;
    std::unordered_map<const Object*, std::unique_ptr<Object>> adopted_;

    int buildDepth_ = 0;
    std::vector<Ref<Component>> builtComponents_;

    PassList updateList_, lateList_, fixedList_;
    std::vector<Behaviour*> pendingPass_; // joins the passes at the next pass
    bool inPass_ = false;
    bool passHoles_ = false;
    std::vector<Behaviour*> pendingStart_;

    std::vector<std::shared_ptr<RoutineTimer>> timers_;        // start order
    std::vector<std::shared_ptr<RoutineTimer>> pendingTimers_; // started since the last merge

    std::vector<Ref<Object>> destroyQueue_;
    struct DelayedDestroy
    {
        Ref<Object> target;
        double dueTime;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    struct StageHook
    {
        int id;
        FrameStage stage;
        int order;
        std::function<void()> fn;
    };
    std::vector<StageHook> stageHooks_;
    int nextHookId_ = 1;

    std::unordered_map<std::type_index, std::unique_ptr<EngineService>> services_;
    std::vector<std::type_index> serviceOrder_;

    std::mutex pauseMutex_;
    std::vector<bool> pendingPauses_;
    bool paused_ = false;
    bool launchNoticePending_ = true;
    bool quit_ = false;
};

// ---- Static conveniences over the current engine --------------------------------------------------------------
void Destroy(Object* target, float delaySeconds = 0);
inline void Destroy(Object& target, float delaySeconds = 0) { Destroy(&target, delaySeconds); }
void DontDestroyOnLoad(SceneObject& object);
template <class T> T* FindFirst(bool includeInactive = false)
{
    return Engine::Current().FindFirst<T>(includeInactive);
}
template <class T> std::vector<T*> FindAll(bool includeInactive = false)
{
    return Engine::Current().FindAll<T>(includeInactive);
}

} // namespace engine
