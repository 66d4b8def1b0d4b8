#pragma once
// The shared simulated network behind every stand-in: its settings, seeded draws, the trace, the SDK worker threads
// and the scheduler that delivers callbacks.
//
// Determinism: every delivery has a due time in engine real time. At FrameBegin the main thread takes the
// deliveries now due, in due-time then sequence order, hands each to its SDK worker thread and waits until that
// worker has run it. Callbacks therefore really run on SDK threads, yet in the same order relative to frames on
// every run with the same seed and script (manual clock). Deliveries scheduled while a batch runs wait for the next
// frame. Tests may choose main-thread delivery instead.
//
// Full-screen ads hold the game: with fullscreenPausesApp on, an ad that starts showing sends
// Engine::RequestPause(true); when its display time has passed (checked by Pump before each Step, or by a watcher
// thread when the driver never pumps) or a script closes it, RequestPause(false) is sent and its close callback is
// delivered at the first frame after the resume.

#include "engine/core/Engine.h"
#include "sdk/sandbox/SandboxConfig.h"
#include "sdk/sandbox/SdkSettings.h"
#include "sdk/sandbox/SdkWorker.h"
#include "sdk/sandbox/Trace.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

namespace sdk::sandbox
{

// Where a delivery runs: the main thread or one service's SDK worker thread.
enum class Lane
{
    Main,
    Admob,
    Max,
    Firebase,
    Adjust,
    Review,
};

enum class Delivery
{
    Worker,      // callbacks on the SDK worker threads, each awaited by the frame that delivers it (reproducible)
    MainThread,  // every callback on the main thread (tests that want it)
    Overlapping, // callbacks on the SDK worker threads while the frame runs on; the next frame's pump awaits them

};

struct SandboxOptions
{
    std::string sandboxFile;  // empty: built-in defaults
    std::string settingsFile; // the keys file; empty: no keys
    std::string traceFile;    // empty: the trace stays in memory
    std::string stateDir;     // persisted notifications; empty: memory only
    std::uint64_t seed = 0;   // the run's seed
    Delivery delivery = Delivery::Worker;
};

// The delivery mode named by ZK_SANDBOX_DELIVERY ("worker", "main" or "overlapping"), else `fallback`.
Delivery DeliveryFromEnvironment(Delivery fallback = Delivery::Worker);

// A seeded stream of draws for one unit or service, so adding a unit never changes another unit's draws.
class Draws
{
public:
    explicit Draws(std::uint64_t seed) : gen_(seed) {}
    double Uniform();                     // [0, 1)
    double Range(double min, double max); // [min, max]
    bool Chance(double probability);      // 0 never, 1 always
    size_t Index(size_t count);           // [0, count); 0 when count is 0

private:
    std::mt19937_64 gen_;
};

// What the sandbox decided for one load: filled or not, after how long, and with which error.
struct LoadPlan
{
    bool filled = false;
    double latencySeconds = 0;
    ErrorSettings error;
    UnitSettings unit; // a copy of the unit's settings at the time of the load
};

// What the sandbox decided for one show.
struct ShowPlan
{
    bool fails = false;
    bool clicked = false;
};

// Per-sandbox state of one stand-in (made on first use, freed with the sandbox, newest first).
class SandboxModule
{
public:
    virtual ~SandboxModule() = default;
    // The sandbox was (re)configured.
    virtual void OnConfigure() {}
};

class Sandbox final : public engine::EngineService
{
public:
    explicit Sandbox(engine::Engine& engine);
    ~Sandbox() override;

    // ---- Set-up (main thread) -----------------------------------------------------------------------------
    // The app's entry point: the engine's sandbox, configured from the options (files, trace, state, seed).
    static Sandbox& Start(engine::Engine& engine, const SandboxOptions& options);
    void Configure(const SandboxOptions& options);
    // Replaces the settings (tests); keeps the options.
    void SetConfig(SandboxConfig config);
    // Replaces the keys (tests); registers them as secrets.
    void SetSettings(SdkSettings settings);
    const SandboxConfig& config() const { return config_; }
    const SdkSettings& settings() const { return settings_; }
    const SandboxOptions& options() const { return options_; }

    // ---- Access -------------------------------------------------------------------------------------------
    // The live sandbox, from any thread; none when no engine has one.
    static Sandbox* Current();
    // For SDK calls: on the main thread the running engine's sandbox (made on first use); elsewhere the live one.
    // None (logged with `caller`) when no engine runs.
    static Sandbox* Acquire(const char* caller);
    engine::Engine& engine() const { return engine_; }

    // ---- Time (any thread) --------------------------------------------------------------------------------
    double Now() const; // engine real time since start-up, seconds
    // The sandbox wall clock, ms since the epoch: config startTime plus clock time under a manual clock, the
    // system clock otherwise.
    std::int64_t WallMillis() const;

    // ---- Scheduling (any thread) --------------------------------------------------------------------------
    // Runs fn at the first frame whose real time is at least dueSeconds, on the lane's thread.
    void Schedule(Lane lane, double dueSeconds, std::function<void()> fn);
    void ScheduleAfter(Lane lane, double delaySeconds, std::function<void()> fn);
    // As Schedule, once `ready` also holds: under a manual clock the due frame waits for it (at most
    // maxWaitSeconds of wall time); under a real clock the delivery moves to a later frame.
    void ScheduleWhen(Lane lane, double dueSeconds, std::function<bool()> ready, double maxWaitSeconds,
                      std::function<void()> fn);
    // Deliveries not yet run.
    size_t PendingCount() const;

    // ---- Full-screen holds --------------------------------------------------------------------------------
    // A full-screen ad starts showing (any thread); `close` is delivered on `lane` when it closes. False when
    // another full-screen ad is showing (nothing changes).
    bool BeginFullscreen(Lane lane, double displaySeconds, std::string what, std::function<void()> close);
    bool FullscreenShowing() const;
    // Scripted close of the showing full-screen ad (main thread); false when none shows.
    bool CloseFullscreenAd();
    // Called by the driver just before each Engine::Step: ends a hold whose display time has passed.
    void Pump();

    // ---- Draws, units and the trace -----------------------------------------------------------------------
    // Guards the draws and the stand-ins' module state; never held while a game callback runs.
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(mutex_); }
    // The stream named `key` (with the lock held).
    Draws& DrawsFor(const std::string& key);
    // The settings of a unit: its own entry (by id or alias), else the network's defaults (any thread: a copy taken
    // under the lock, as a test may set a new configuration meanwhile).
    UnitSettings Unit(Lane network, const std::string& unitId) const;
    // Seeded decisions for a unit of an ad network (any thread). AdMob test units always fill.
    LoadPlan PlanLoad(Lane network, const std::string& unitId);
    ShowPlan PlanShow(Lane network, const std::string& unitId);
    // A unit id as the trace and the log may show it (secret ids become their alias).
    std::string Label(std::string_view unitId) const { return trace_.Redact(unitId); }
    Trace& trace() { return trace_; }
    void Record(std::string_view sdk, TraceKind kind, std::string_view name, const nlohmann::json& data = {});
    // "main", the SDK worker's name, or "other".
    static std::string ThreadLabel();

    // Registers a reset run whenever a sandbox goes (static SDK state such as callback lists); static-init time.
    static void AddTeardown(void (*reset)());

    // ---- Module state -------------------------------------------------------------------------------------
    // The sandbox's instance of M (constructible from Sandbox&), made on first use; any thread.
    template <class M> M& Module()
    {
        std::lock_guard lock(modulesMutex_);
        for (auto& [type, m] : modules_)
            if (type == typeid(M)) return static_cast<M&>(*m);
        auto made = std::make_unique<M>(*this);
        M& ref = *made;
        modules_.emplace_back(typeid(M), std::move(made));
        return ref;
    }

private:
    // Unit with the lock held.
    const UnitSettings& UnitLocked(Lane network, const std::string& unitId) const;

    struct Item
    {
        double due = 0;
        std::uint64_t seq = 0;
        Lane lane = Lane::Main;
        std::function<void()> fn;
        std::function<bool()> ready;
        double maxWaitSeconds = 0;
    };
    struct Hold
    {
        bool active = false;
        bool pausing = false;
        double closeDue = 0;
        Lane lane = Lane::Main;
        std::string what;
        std::function<void()> close;
    };

    void OnFrameBegin();
    void Deliver(Item& item);
    // In the overlapping mode, waits for the callbacks handed to the workers by the previous frame.
    void AwaitOverlappingDeliveries();
    void ReleaseLocked(double due);
    void WatchLoop();
    SdkWorker& WorkerFor(Lane lane);
    void RegisterSecrets();

    engine::Engine& engine_;
    int hookId_ = 0;
    SandboxOptions options_;
    SandboxConfig config_;
    SdkSettings settings_;
    std::atomic<std::int64_t> startWallMillis_{0}; // read from any thread
    Trace trace_;

    mutable std::mutex mutex_; // guards queue_, nextSeq_, hold_, draws_, pumped_, stopping_
    std::vector<Item> queue_;
    std::uint64_t nextSeq_ = 0;
    Hold hold_;
    std::map<std::string, std::unique_ptr<Draws>> draws_;
    bool pumped_ = false;
    bool stopping_ = false;
    std::condition_variable watchWake_;
    std::thread watcher_;

    std::map<Lane, std::unique_ptr<SdkWorker>> workers_; // main thread only

    std::mutex modulesMutex_; // guards modules_
    std::vector<std::pair<std::type_index, std::unique_ptr<SandboxModule>>> modules_;
};

} // namespace sdk::sandbox
