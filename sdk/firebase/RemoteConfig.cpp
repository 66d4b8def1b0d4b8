/*
 * Keeps three maps of config values per sandbox: defaults, fetched and active. FetchAsync fills
 * only the fetched map, ActivateAsync copies it over the active one, and GetValue looks in active
 * and then in defaults, so a fetched value stays unseen until activation. Defaults are stored
 * during the call itself; the other changes happen in callbacks on the Firebase lane. Those
 * callbacks update the state under its mutex, release it, record the outcome and then complete the
 * task.
 */
#include "sdk/firebase/RemoteConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "sdk/firebase/RemoteConfigSource.h"
#include "sdk/sandbox/Sandbox.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <set>

namespace sdk::firebase
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

namespace
{

// One fetch running on a worker task.
struct FetchJob
{
    std::atomic<bool> done{false}; // set by the worker after `result`
    FetchResult result;
};

class RemoteConfigState final : public sandbox::SandboxModule
{
public:
    explicit RemoteConfigState(Sandbox&) {}

    mutable std::mutex mutex; // guards everything below (main-thread calls, worker completions)
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    // Counts successful fetches, while activeGeneration holds the count last activated. After two
    // fetches they are 2 and 0, so an activation reports true and sets both to 2; the next one
    // finds them equal and reports false.
    std::uint64_t fetchedGeneration = 0;
    std::uint64_t activeGeneration = 0;
    // -1 means no fetch has succeeded yet, which rules out a cache hit whatever expiration the
    // caller passes.
    std::int64_t lastSuccessWallMs = -1;
    std::int64_t throttledEndWallMs = 0;
    ConfigInfo info;
};

// Takes ms as an offset from the clock's epoch, so 0 equals the default time points in ConfigInfo.
std::chrono::system_clock::time_point FromMillis(std::int64_t ms)
{
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms));
}

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    // A non-blank character exists at this point, so the second search succeeds too. For "  42 " b
    // is 2, the last match is 3 and the length is 3 - 2 + 1 = 2.
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

const char* StatusName(LastFetchStatus s)
{
    return s == LastFetchStatus::Success ? "success" : s == LastFetchStatus::Failure ? "failure" : "pending";
}

const char* ReasonName(FetchFailureReason r)
{
    return r == FetchFailureReason::Error ? "error" : r == FetchFailureReason::Throttled ? "throttled" : "other";
}

} // namespace

// Uses the same conversion as ParseRemoteConfig does for fractional numbers, so a default and a
// fetched value of the same double have the same text.
DefaultValue::DefaultValue(double value) : text_(engine::ToText(value)) {}

double ConfigValue::DoubleValue() const
{
    // from_chars does not skip leading blanks, so they have to go first.
    const std::string t = Trim(text_);
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // from_chars stops at the first character it cannot use, so the end test is what turns "12px"
    // into 0 instead of 12. It also accepts "inf" and "nan", which the isfinite test rejects.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return 0;
    return v;
}

std::int64_t ConfigValue::LongValue() const
{
    const double d = DoubleValue();
    // Casting a double outside the int64 range is undefined, so large magnitudes are clamped
    // slightly before the real limit of about 9.22e18. "1e30" gives INT64_MAX, while "-2.7" passes
    // on to the cast and gives -2.
    if (d >= 9.2e18 || d <= -9.2e18) return d > 0 ? INT64_MAX : INT64_MIN;
    return static_cast<std::int64_t>(d);
}

bool ConfigValue::BooleanValue() const
{
    std::string t = Trim(text_);
    // The unsigned char parameter keeps non-ASCII bytes from reaching std::tolower as negative
    // values, which would be undefined.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return std::tolower(c); });
    return t == "true" || t == "1" || t == "yes" || t == "y" || t == "on";
}

FirebaseRemoteConfig& FirebaseRemoteConfig::DefaultInstance()
{
    // The object has no data of its own; its methods find their state through the sandbox at each
    // call.
    static FirebaseRemoteConfig instance;
    return instance;
}

Task<void> FirebaseRemoteConfig::SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults)
{
    auto task = Task<void>::Make();
    Sandbox* sb = Sandbox::Acquire("FirebaseRemoteConfig.SetDefaultsAsync");
    if (!sb)
    {
        task.SetException("no engine is running");
        return task;
    }
    auto& state = sb->Module<RemoteConfigState>();
    nlohmann::json keys = nlohmann::json::array();
    {
        // The scope ends before Record and ScheduleAfter, so the mutex is not held during sandbox
        // calls.
        std::lock_guard lock(state.mutex);
        for (const auto& [key, value] : defaults)
        {
            state.defaults[key] = value.Text();
            keys.push_back(key);
        }
    }
    sb->Record("remoteconfig", TraceKind::Call, "SetDefaultsAsync", {{"keys", keys}});
    // The defaults are already in place; the callback only reports completion, so a caller can
    // read them without waiting for the task.
    sb->ScheduleAfter(Lane::Firebase, sb->config().firebase.taskLatencySeconds,
                      [sb, task]
                      {
                          sb->Record("remoteconfig", TraceKind::Callback, "SetDefaultsAsync", {});
                          task.SetResult();
                      });
    return task;
}

// Decides under the lock whether the answer is already known. If not, a worker does the download
// and a callback on the Firebase lane waits for its done flag, then publishes the result.
Task<void> FirebaseRemoteConfig::FetchAsync(double cacheExpirationSeconds)
{
    auto task = Task<void>::Make();
    Sandbox* sb = Sandbox::Acquire("FirebaseRemoteConfig.FetchAsync");
    if (!sb)
    {
        task.SetException("no engine is running");
        return task;
    }
    auto& state = sb->Module<RemoteConfigState>();
    const sandbox::RemoteConfigSettings settings = sb->config().firebase.remoteConfig;
    const std::int64_t now = sb->WallMillis();
    sb->Record("remoteconfig", TraceKind::Call, "FetchAsync", {{"cacheSeconds", cacheExpirationSeconds}});

    // Answered without the network: throttled, or the cache is fresh enough.
    enum class Quick
    {
        None,
        Throttled,
        Cached,
    } quick = Quick::None;
    {
        std::lock_guard lock(state.mutex);
        // Throttling is tested first, so a request inside the throttle window fails even if the
        // cache is fresh. For the cache, a success at 10000 ms with an expiration of 5 s is a hit
        // at 14999 ms and a new fetch at 15000 ms.
        if (now < state.throttledEndWallMs)
            quick = Quick::Throttled;
        else if (state.lastSuccessWallMs >= 0 &&
                 static_cast<double>(now - state.lastSuccessWallMs) < cacheExpirationSeconds * 1000.0)
            quick = Quick::Cached;
        else
            state.info.lastFetchStatus = LastFetchStatus::Pending;
    }
    const double latency = settings.latencySeconds;
    if (quick != Quick::None)
    {
        // The decision is made, but it is still delivered after the usual latency and from the
        // same lane as a real fetch. Capturing state by reference relies on the module staying in
        // place until the callback has run.
        sb->ScheduleAfter(Lane::Firebase, latency,
                          [sb, &state, task, quick]
                          {
                              {
                                  std::lock_guard lock(state.mutex);
                                  if (quick == Quick::Throttled)
                                  {
                                      state.info.lastFetchStatus = LastFetchStatus::Failure;
                                      state.info.lastFetchFailureReason = FetchFailureReason::Throttled;
                                      state.info.lastFetchError = "throttled";
                                  }
                                  else
                                      state.info.lastFetchStatus = LastFetchStatus::Success;
                              }
                              sb->Record("remoteconfig", TraceKind::Callback, "FetchAsync",
                                         {{"status", quick == Quick::Throttled ? "failure" : "success"},
                                          {"reason", quick == Quick::Throttled ? "throttled" : "other"},
                                          {"cached", quick == Quick::Cached}});
                              if (quick == Quick::Throttled)
                                  task.SetException("Fetch throttled");
                              else
                                  task.SetResult();
                          });
        return task;
    }

    // Directory of the sandbox's configuration file, against which a relative source path is
    // resolved; empty if the configuration names no file.
    const std::string baseDir = sb->config().sourceFile.empty()
                                    ? std::string()
                                    : std::filesystem::path(sb->config().sourceFile).parent_path().string();
    // Owned jointly by the worker and the callback, so a worker that finishes after the callback
    // has given up still writes to live memory.
    auto job = std::make_shared<FetchJob>();
    engine::RunTask(
        [job, source = settings.source, baseDir, timeout = settings.timeoutSeconds]
        {
            job->result = FetchRemoteConfig(source, baseDir, timeout);
            // The release store comes after the result is written and pairs with the acquire loads
            // below: whoever sees true also sees the complete result.
            job->done.store(true, std::memory_order_release);
        });
    // Allows twice the configured timeout plus two seconds for the worker; a timeout of 10 gives
    // 22.
    sb->ScheduleWhen(
        Lane::Firebase, sb->Now() + latency, [job] { return job->done.load(std::memory_order_acquire); },
        settings.timeoutSeconds * 2 + 2,
        [sb, &state, task, job]
        {
            FetchResult result;
            // The flag is tested again because the callback can also run with the worker
            // unfinished. In that case job->result must not be touched, as the worker may be
            // writing it.
            if (job->done.load(std::memory_order_acquire))
                result = job->result;
            else
                result.error = "the fetch did not finish in time";
            const std::int64_t at = sb->WallMillis();
            LastFetchStatus status = LastFetchStatus::Success;
            FetchFailureReason reason = FetchFailureReason::Other;
            {
                std::lock_guard lock(state.mutex);
                if (result.outcome == FetchOutcome::Success)
                {
                    // Replaces the whole map, so a key absent from this response disappears at the
                    // next activation. The generation rises even if the values are identical, and
                    // that activation then reports true.
                    state.fetched = result.values;
                    ++state.fetchedGeneration;
                    state.lastSuccessWallMs = at;
                    state.info.fetchTime = FromMillis(at);
                    state.info.lastFetchError.clear();
                }
                else
                {
                    // A failure leaves the fetched values, their generation and the last success
                    // time alone, so an earlier fetch can still be activated.
                    status = LastFetchStatus::Failure;
                    reason = result.outcome == FetchOutcome::Throttled ? FetchFailureReason::Throttled
                                                                       : FetchFailureReason::Error;
                    state.info.lastFetchError = result.error;
                    if (result.outcome == FetchOutcome::Throttled)
                    {
                        // Seconds become a wall-clock deadline in milliseconds: 60 s from 1000000
                        // gives 1060000, and FetchAsync refuses requests until then.
                        state.throttledEndWallMs = at + static_cast<std::int64_t>(result.throttleSeconds * 1000);
                        state.info.throttledEndTime = FromMillis(state.throttledEndWallMs);
                    }
                }
                state.info.lastFetchStatus = status;
                state.info.lastFetchFailureReason = reason;
            }
            sb->Record(
                "remoteconfig", TraceKind::Callback, "FetchAsync",
                {{"status", StatusName(status)}, {"reason", ReasonName(reason)}, {"keys", result.values.size()}});
            // The task is completed with the mutex released. A continuation that ran inside
            // SetResult and called Info or GetValue would otherwise lock the same non-recursive
            // mutex again.
            if (status == LastFetchStatus::Success)
            {
                task.SetResult();
                return;
            }
            if (result.malformed)
                engine::Log::Errorf("[Remote Config] {}; defaults kept", result.error);
            else
                engine::Log::Warningf("[Remote Config] fetch failed: {}", result.error);
            task.SetException(result.error);
        });
    return task;
}

Task<bool> FirebaseRemoteConfig::ActivateAsync()
{
    auto task = Task<bool>::Make();
    Sandbox* sb = Sandbox::Acquire("FirebaseRemoteConfig.ActivateAsync");
    if (!sb)
    {
        task.SetException("no engine is running");
        return task;
    }
    auto& state = sb->Module<RemoteConfigState>();
    sb->Record("remoteconfig", TraceKind::Call, "ActivateAsync", {});
    sb->ScheduleAfter(Lane::Firebase, sb->config().firebase.taskLatencySeconds,
                      [sb, &state, task]
                      {
                          bool changed = false;
                          {
                              std::lock_guard lock(state.mutex);
                              // Compared when the callback runs, not at the call, so a fetch that
                              // completes during the latency is included.
                              if (state.fetchedGeneration > state.activeGeneration)
                              {
                                  state.active = state.fetched;
                                  state.activeGeneration = state.fetchedGeneration;
                                  changed = true;
                              }
                          }
                          sb->Record("remoteconfig", TraceKind::Callback, "ActivateAsync", {{"activated", changed}});
                          task.SetResult(changed);
                      });
    return task;
}

ConfigValue FirebaseRemoteConfig::GetValue(const std::string& key) const
{
    Sandbox* sb = Sandbox::Acquire("FirebaseRemoteConfig.GetValue");
    if (!sb) return {};
    auto& state = sb->Module<RemoteConfigState>();
    std::lock_guard lock(state.mutex);
    // Presence decides, not content: an active empty string still hides the default. Using find
    // also avoids inserting missing keys.
    if (const auto it = state.active.find(key); it != state.active.end()) return {it->second, ValueSource::RemoteValue};
    if (const auto it = state.defaults.find(key); it != state.defaults.end())
        return {it->second, ValueSource::DefaultValue};
    return {};
}

ConfigInfo FirebaseRemoteConfig::Info() const
{
    Sandbox* sb = Sandbox::Acquire("FirebaseRemoteConfig.Info");
    if (!sb) return {};
    auto& state = sb->Module<RemoteConfigState>();
    std::lock_guard lock(state.mutex);
    // Copies the whole struct under the lock, so status, reason and error come from the same
    // moment.
    return state.info;
}

std::vector<std::string> FirebaseRemoteConfig::Keys() const
{
    Sandbox* sb = Sandbox::Acquire("FirebaseRemoteConfig.Keys");
    if (!sb) return {};
    auto& state = sb->Module<RemoteConfigState>();
    std::lock_guard lock(state.mutex);
    // The set drops keys found in both maps and sorts the rest: defaults a, b and active b, c give
    // a, b, c.
    std::set<std::string> keys;
    for (const auto& [k, v] : state.defaults)
        keys.insert(k);
    for (const auto& [k, v] : state.active)
        keys.insert(k);
    return {keys.begin(), keys.end()};
}

} // namespace sdk::firebase
