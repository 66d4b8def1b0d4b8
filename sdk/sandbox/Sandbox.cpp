/*
 * Runs a simulated SDK backend around one queue of timed callbacks. Threads add items under
 * mutex_, and the frame hook on the main thread takes the due ones, sorts them and passes them to
 * per-lane workers or runs them itself. A full-screen hold ends by turning its close callback into
 * another queue item, so closes follow the same path. Load and show plans come from random streams
 * seeded by name, which keeps them repeatable for a given seed and order of calls.
 */
#include "sdk/sandbox/Sandbox.h"

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

namespace sdk::sandbox
{

namespace
{

std::atomic<Sandbox*> gCurrent{nullptr};

// A function-local static is built on first use, so registrations made during static
// initialisation find a constructed list whatever the order of translation units.
std::vector<void (*)()>& Teardowns()
{
    static std::vector<void (*)()> list;
    return list;
}

// Folds the text into 64 bits byte by byte, with multiplication wrapping on overflow. Unlike
// std::hash, the result does not depend on the standard library, so stream seeds stay the same
// across platforms. Reading bytes as unsigned char avoids sign extension for values above 127.
std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char c : text)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

std::uint64_t SplitMix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

const char* LaneName(Lane lane)
{
    switch (lane)
    {
    case Lane::Main:
        return "main";
    case Lane::Admob:
        return "admob";
    case Lane::Max:
        return "max";
    case Lane::Firebase:
        return "firebase";
    case Lane::Adjust:
        return "adjust";
    case Lane::Review:
        return "review";
    }
    return "sdk";
}

} // namespace

// ---- Draws ----------------------------------------------------------------------------------------------------

double Draws::Uniform()
{
    // Keeps the top 53 bits, as many as a double holds exactly, and scales by 2^-53. The largest
    // result is (2^53 - 1) / 2^53, so 1 is never returned.
    return static_cast<double>(gen_() >> 11) * (1.0 / 9007199254740992.0);
}

double Draws::Range(double min, double max)
{
    // An empty or reversed range returns min without consuming a draw, so it leaves the stream
    // where it was.
    if (max <= min) return min;
    return min + (max - min) * Uniform();
}

bool Draws::Chance(double probability)
{
    // Certain outcomes consume no draw: changing a probability from 0.5 to 1 therefore shifts the
    // later draws of the same stream.
    if (probability >= 1) return true;
    if (probability <= 0) return false;
    return Uniform() < probability;
}

size_t Draws::Index(size_t count)
{
    return count == 0 ? 0 : static_cast<size_t>(gen_() % count);
}

// ---- Set-up ---------------------------------------------------------------------------------------------------

Sandbox::Sandbox(engine::Engine& engine) : engine_(engine)
{
    // The parsed time is in seconds and is stored in milliseconds; a start time that does not
    // parse counts as the epoch.
    startWallMillis_.store(ParseDateTime(config_.startTime).value_or(0) * 1000);
    hookId_ = engine_.AddStageHook(
        engine::FrameStage::FrameBegin, [this] { OnFrameBegin(); }, -1000);
    gCurrent.store(this);
}

// Teardown order matters. The hook goes first so no new frame delivers, then stopping_ makes later
// scheduling and full-screen requests do nothing. The watcher and the workers end before the
// modules are freed, because callbacks may hold references to module state.
Sandbox::~Sandbox()
{
    engine_.RemoveStageHook(hookId_);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
        hold_ = {};
    }
    watchWake_.notify_all();
    if (watcher_.joinable()) watcher_.join();
    workers_.clear();
    // Modules go before the sandbox pointer, newest first: they may still ask for the sandbox.
    while (!modules_.empty())
        modules_.pop_back();
    for (auto reset : Teardowns())
        reset();
    Sandbox* self = this;
    // Clears the pointer only if it still names this sandbox, so one constructed later stays
    // current.
    gCurrent.compare_exchange_strong(self, nullptr);
}

void Sandbox::AddTeardown(void (*reset)())
{
    Teardowns().push_back(reset);
}

Sandbox& Sandbox::Start(engine::Engine& engine, const SandboxOptions& options)
{
    Sandbox& sb = engine.Service<Sandbox>();
    sb.Configure(options);
    return sb;
}

void Sandbox::Configure(const SandboxOptions& options)
{
    options_ = options;
    config_ = options.sandboxFile.empty() ? SandboxConfig{} : SandboxConfig::Load(options.sandboxFile);
    settings_ = options.settingsFile.empty() ? SdkSettings{} : SdkSettings::Load(options.settingsFile);
    RegisterSecrets();
    if (!options.traceFile.empty()) trace_.SetFile(options.traceFile);
    // Goes through SetConfig even though config_ is already set, because that also drops the old
    // draw streams, letting a new seed take effect, and notifies the modules.
    SetConfig(config_);
}

void Sandbox::SetConfig(SandboxConfig config)
{
    {
        std::lock_guard lock(mutex_);
        config_ = std::move(config);
        draws_.clear();
        startWallMillis_.store(ParseDateTime(config_.startTime).value_or(0) * 1000);
    }
    // The pointers are copied so that OnConfigure runs with neither mutex held; a module calling
    // Module or Unit from there would otherwise deadlock on a non-recursive mutex.
    std::vector<SandboxModule*> modules;
    {
        std::lock_guard lock(modulesMutex_);
        for (auto& [type, m] : modules_)
            modules.push_back(m.get());
    }
    for (SandboxModule* m : modules)
        m->OnConfigure();
}

void Sandbox::SetSettings(SdkSettings settings)
{
    settings_ = std::move(settings);
    RegisterSecrets();
}

void Sandbox::RegisterSecrets()
{
    const auto secret = [this](const std::string& value, const std::string& alias)
    {
        if (!value.empty() && !IsAdmobTestId(value)) trace_.AddSecret(value, alias);
    };
    secret(settings_.maxSdkKey, "<maxSdkKey>");
    secret(settings_.admobAppId, "<admobAppId>");
    secret(settings_.adjustAppToken, "<adjustAppToken>");
    for (const auto& [alias, id] : settings_.units)
        secret(id, "unit:" + alias);
}

// ---- Access ---------------------------------------------------------------------------------------------------

Sandbox* Sandbox::Current()
{
    return gCurrent.load();
}

Sandbox* Sandbox::Acquire(const char* caller)
{
    // Only the main thread may create the sandbox, through the engine's service lookup. Other
    // threads get the existing one or null, and the main thread without an engine gets null even
    // if a sandbox pointer is set.
    if (engine::IsMainThread())
    {
        if (engine::Engine* e = engine::Engine::TryCurrent()) return &e->Service<Sandbox>();
    }
    else if (Sandbox* sb = Current())
        return sb;
    engine::Log::Errorf("{}: no engine is running; the call has no effect", caller);
    return nullptr;
}

// ---- Time -----------------------------------------------------------------------------------------------------

double Sandbox::Now() const
{
    return engine_.realtimeSinceStartup();
}

std::int64_t Sandbox::WallMillis() const
{
    // With a manual clock, a start of 1,000 s and a clock at 2.5 s give 1,002,500 ms. With a real
    // clock the configured start time is ignored.
    if (engine_.manualClock())
        return startWallMillis_.load() + static_cast<std::int64_t>(std::llround(engine_.clock().Now() * 1000.0));
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// ---- Scheduling -----------------------------------------------------------------------------------------------

void Sandbox::Schedule(Lane lane, double dueSeconds, std::function<void()> fn)
{
    ScheduleWhen(lane, dueSeconds, nullptr, 0, std::move(fn));
}

void Sandbox::ScheduleAfter(Lane lane, double delaySeconds, std::function<void()> fn)
{
    Schedule(lane, Now() + std::max(0.0, delaySeconds), std::move(fn));
}

void Sandbox::ScheduleWhen(Lane lane, double dueSeconds, std::function<bool()> ready, double maxWaitSeconds,
                           std::function<void()> fn)
{
    std::lock_guard lock(mutex_);
    // Callbacks scheduled during shutdown are dropped without being run.
    if (stopping_) return;
    queue_.push_back(Item{dueSeconds, ++nextSeq_, lane, std::move(fn), std::move(ready), maxWaitSeconds});
}

size_t Sandbox::PendingCount() const
{
    std::lock_guard lock(mutex_);
    return queue_.size();
}

void Sandbox::OnFrameBegin()
{
    // Finishes the previous frame's overlapping callbacks before this frame picks its batch, so
    // anything they scheduled that is already due can join it.
    AwaitOverlappingDeliveries();
    const double now = Now();
    std::vector<Item> batch;
    {
        std::lock_guard lock(mutex_);
        // Ends only holds that do not pause the app; pausing ones are left to Pump, the watcher or
        // a scripted close. The close item is due at closeDue, which has been reached, so it joins
        // the batch taken just below.
        if (hold_.active && !hold_.pausing && now + 1e-9 >= hold_.closeDue) ReleaseLocked(hold_.closeDue);
        // Moves items that are not yet due to the front, leaving the due ones as a tail that can
        // be cut off. The 1e-9 tolerance stops rounding from delaying an item by a frame.
        auto due =
            std::stable_partition(queue_.begin(), queue_.end(), [now](const Item& i) { return i.due > now + 1e-9; });
        batch.assign(std::make_move_iterator(due), std::make_move_iterator(queue_.end()));
        queue_.erase(due, queue_.end());
    }
    // Items due at 1.0 with sequence 7 and at 1.0 with sequence 4 run as 4, then 7; an item due at
    // 0.9 precedes both.
    std::sort(batch.begin(), batch.end(),
              [](const Item& a, const Item& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (Item& item : batch)
    {
        // An item without a ready test is delivered directly.
        if (item.ready && !item.ready())
        {
            if (!engine_.manualClock())
            {
                std::lock_guard lock(mutex_);
                // The item keeps its sequence number but becomes due now, so it is tested again
                // next frame without blocking this one.
                item.due = now;
                queue_.push_back(std::move(item));
                continue;
            }
            // The limit uses the steady clock because this wait blocks the main thread, which
            // would otherwise advance the manual clock. When time runs out the item is delivered
            // even though it is still not ready.
            const auto until =
                std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, item.maxWaitSeconds));
            while (!item.ready() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Deliver(item);
    }
}

void Sandbox::Deliver(Item& item)
{
    // The main lane stays on the main thread in each delivery mode; the mode only affects the SDK
    // lanes.
    if (item.lane == Lane::Main || options_.delivery == Delivery::MainThread)
    {
        RunGuarded(item.fn, "the main thread");
        return;
    }
    // Post lets the frame go on while the worker runs the callback, whereas Run holds the frame
    // until it has finished.
    if (options_.delivery == Delivery::Overlapping)
        WorkerFor(item.lane).Post(std::move(item.fn));
    else
        WorkerFor(item.lane).Run(std::move(item.fn));
}

void Sandbox::AwaitOverlappingDeliveries()
{
    if (options_.delivery != Delivery::Overlapping) return;
    for (auto& [lane, worker] : workers_)
        if (worker) worker->WaitIdle();
}

// Matches the mode names exactly, in lower case. An unset or empty variable gives the fallback
// silently, while an unknown name is logged first.
Delivery DeliveryFromEnvironment(Delivery fallback)
{
    const char* name = std::getenv("ZK_SANDBOX_DELIVERY");
    if (!name || !*name) return fallback;
    const std::string_view text(name);
    if (text == "worker") return Delivery::Worker;
    if (text == "main") return Delivery::MainThread;
    if (text == "overlapping") return Delivery::Overlapping;
    engine::Log::Errorf("ZK_SANDBOX_DELIVERY: unknown mode \"{}\" (worker, main or overlapping)", text);
    return fallback;
}

// Creates the lane's worker on its first delivery and reuses it afterwards, so callbacks of one
// lane share a thread; the review lane's is named "review-worker".
SdkWorker& Sandbox::WorkerFor(Lane lane)
{
    auto& w = workers_[lane];
    if (!w) w = std::make_unique<SdkWorker>(std::string(LaneName(lane)) + "-worker");
    return *w;
}

// ---- Full-screen holds ----------------------------------------------------------------------------------------

bool Sandbox::BeginFullscreen(Lane lane, double displaySeconds, std::string what, std::function<void()> close)
{
    const double now = Now();
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || hold_.active) return false;
        // The pause setting is copied into the hold, so a configuration change while the ad shows
        // cannot leave a pause request without its matching release.
        hold_ =
            Hold{true, config_.fullscreenPausesApp, now + std::max(0.0, displaySeconds), lane, what, std::move(close)};
        trace_.Write(now, ThreadLabel(), "sandbox", TraceKind::Event, "FullscreenBegin",
                     {{"what", what}, {"pausesApp", hold_.pausing}, {"displaySeconds", displaySeconds}});
        if (hold_.pausing)
        {
            engine_.RequestPause(true);
            // A paused engine may run no frames to end the hold, so a watcher thread does it when
            // nobody has called Pump. It starts at most once and then serves later holds too.
            if (!pumped_ && !watcher_.joinable()) watcher_ = std::thread([this] { WatchLoop(); });
        }
    }
    // Wakes a watcher that is sleeping without a timeout between holds.
    watchWake_.notify_all();
    return true;
}

bool Sandbox::FullscreenShowing() const
{
    std::lock_guard lock(mutex_);
    return hold_.active;
}

bool Sandbox::CloseFullscreenAd()
{
    std::lock_guard lock(mutex_);
    if (!hold_.active) return false;
    // Uses the current time rather than closeDue, so a close ahead of schedule is due at the next
    // frame instead of at the planned end.
    ReleaseLocked(Now());
    return true;
}

void Sandbox::Pump()
{
    std::lock_guard lock(mutex_);
    // Stays set for the sandbox's lifetime: from the first Pump on, the driver ends pausing holds
    // and the watcher only sleeps.
    pumped_ = true;
    if (hold_.active && hold_.pausing && Now() + 1e-9 >= hold_.closeDue) ReleaseLocked(hold_.closeDue);
}

// Needs mutex_ held. The hold is moved out and reset before the close callback is queued, so
// another ad can begin before that callback has run.
void Sandbox::ReleaseLocked(double due)
{
    Hold hold = std::move(hold_);
    hold_ = {};
    if (hold.pausing) engine_.RequestPause(false);
    trace_.Write(Now(), ThreadLabel(), "sandbox", TraceKind::Event, "FullscreenEnd", {{"what", hold.what}});
    queue_.push_back(Item{due, ++nextSeq_, hold.lane, std::move(hold.close), nullptr, 0});
}

void Sandbox::WatchLoop()
{
    std::unique_lock lock(mutex_);
    while (!stopping_)
    {
        if (hold_.active && hold_.pausing && !pumped_)
        {
            // Now follows the engine's clock, which a condition variable cannot wait on, so the
            // loop polls each millisecond while a hold is pausing and otherwise sleeps until
            // notified.
            if (Now() + 1e-9 >= hold_.closeDue)
                ReleaseLocked(hold_.closeDue);
            else
                watchWake_.wait_for(lock, std::chrono::milliseconds(1));
        }
        else
            watchWake_.wait(lock);
    }
}

// ---- Draws, units, trace --------------------------------------------------------------------------------------

Draws& Sandbox::DrawsFor(const std::string& key)
{
    // The seed depends only on the key and the run's seed, not on which stream was used first. The
    // returned reference is valid until SetConfig clears the streams.
    auto& d = draws_[key];
    if (!d) d = std::make_unique<Draws>(SplitMix(Fnv1a(key) ^ SplitMix(options_.seed)));
    return *d;
}

UnitSettings Sandbox::Unit(Lane network, const std::string& unitId) const
{
    std::lock_guard lock(mutex_);
    return UnitLocked(network, unitId);
}

const UnitSettings& Sandbox::UnitLocked(Lane network, const std::string& unitId) const
{
    // Looks for an entry under the id itself, then under an alias that maps to this id, then takes
    // the network's defaults. Lanes other than Max read the AdMob settings. The reference points
    // into config_, so the lock must outlive its use.
    const NetworkSettings& n = network == Lane::Max ? config_.max : config_.admob;
    if (const auto it = n.units.find(unitId); it != n.units.end()) return it->second;
    for (const auto& [alias, id] : settings_.units)
        if (id == unitId)
            if (const auto it = n.units.find(alias); it != n.units.end()) return it->second;
    return n.defaults;
}

LoadPlan Sandbox::PlanLoad(Lane network, const std::string& unitId)
{
    std::lock_guard lock(mutex_);
    const UnitSettings& u = UnitLocked(network, unitId);
    Draws& d = DrawsFor(std::string(LaneName(network)) + "/load/" + unitId);
    LoadPlan plan;
    plan.unit = u;
    plan.latencySeconds = d.Range(u.latencyMinSeconds, u.latencyMaxSeconds);
    const bool test = network == Lane::Admob && IsAdmobTestId(unitId);
    // The draw stands before the test-unit check so that the short circuit cannot skip it; test
    // units consume the stream as others do.
    plan.filled = d.Chance(u.fill) || test;
    // Drawn even when the load fills, so one load's outcome does not shift the draws of the next.
    const size_t pick = d.Index(u.errors.size());
    if (!plan.filled && !u.errors.empty()) plan.error = u.errors[pick];
    return plan;
}

ShowPlan Sandbox::PlanShow(Lane network, const std::string& unitId)
{
    std::lock_guard lock(mutex_);
    const UnitSettings& u = UnitLocked(network, unitId);
    Draws& d = DrawsFor(std::string(LaneName(network)) + "/show/" + unitId);
    ShowPlan plan;
    // The failure draw also comes first here, and the click is drawn even for a failing show,
    // which keeps later shows in step.
    plan.fails = d.Chance(u.showFailProbability) && !(network == Lane::Admob && IsAdmobTestId(unitId));
    plan.clicked = d.Chance(u.clickProbability);
    return plan;
}

void Sandbox::Record(std::string_view sdk, TraceKind kind, std::string_view name, const nlohmann::json& data)
{
    trace_.Write(Now(), ThreadLabel(), sdk, kind, name, data);
}

std::string Sandbox::ThreadLabel()
{
    if (engine::IsMainThread()) return "main";
    const std::string& worker = SdkWorker::CurrentName();
    return worker.empty() ? "other" : worker;
}

} // namespace sdk::sandbox
