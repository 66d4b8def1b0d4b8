/*
 * Answers the attribution SDK's calls from the sandbox. Each request is recorded in the trace, and
 * questions are answered later by callbacks scheduled on the Adjust lane with the configured
 * latencies. AdjustState holds the start flag, the start time and the attribution callbacks that
 * came too early. InitSdk sets the flag and takes those callbacks under one lock, so a question is
 * either queued or scheduled and does not fall between the two. The tracking calls have no answer
 * and end at the trace.
 */
#include "sdk/adjust/Adjust.h"

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "sdk/sandbox/Sandbox.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace sdk::adjust
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

namespace
{

class AdjustState final : public sandbox::SandboxModule
{
public:
    explicit AdjustState(Sandbox&) {}

    std::mutex mutex; // guards everything below
    bool initialized = false;
    // In the sandbox's clock; it has a meaning only once initialized is true.
    double startedAt = 0;
    AdjustEnvironment environment = AdjustEnvironment::Sandbox;
    std::vector<std::function<void(std::optional<AdjustAttribution>)>> waiting; // asked before the start
};

// With no attribution configured the result is empty, so callers can tell "none" from an
// attribution with blank fields.
std::optional<AdjustAttribution> FromSandbox(const Sandbox& sb)
{
    const auto& configured = sb.config().adjust.attribution;
    if (!configured) return std::nullopt;
    AdjustAttribution a;
    a.trackerToken = configured->trackerToken;
    a.trackerName = configured->trackerName;
    a.network = configured->network;
    a.campaign = configured->campaign;
    a.adgroup = configured->adgroup;
    a.creative = configured->creative;
    a.clickLabel = configured->clickLabel;
    a.costType = configured->costType;
    a.costAmount = configured->costAmount;
    a.costCurrency = configured->costCurrency;
    a.fbInstallReferrer = configured->fbInstallReferrer;
    return a;
}

// The answer is due at the later of two times: the answer latency after the question, and the
// attribution latency after the start. With latencies of 0.2 s and 3 s and a start at 0, a
// question at 1 is answered at 3, one at 10 at 10.2. The lambda keeps a reference to the sandbox,
// which must outlive the scheduled job.
void AnswerAttribution(Sandbox& sb, double startedAt, std::function<void(std::optional<AdjustAttribution>)> answer)
{
    const auto& cfg = sb.config().adjust;
    const double due = std::max(sb.Now() + cfg.answerLatencySeconds, startedAt + cfg.attributionLatencySeconds);
    sb.Schedule(Lane::Adjust, due,
                [&sb, answer = std::move(answer)]
                {
                    // Read when the job runs, not when the question was asked, so the
                    // configuration of that moment counts.
                    const std::optional<AdjustAttribution> a = FromSandbox(sb);
                    sb.Record("adjust", TraceKind::Callback, "GetAttribution",
                              a ? nlohmann::json{{"network", a->network},
                                                 {"trackerName", a->trackerName},
                                                 {"campaign", a->campaign}}
                                : nlohmann::json{{"attribution", nullptr}});
                    if (answer) answer(a);
                });
}

// Used by the tracking calls alone. The other calls take the sandbox directly and may come from
// any thread, which is why their state sits behind a mutex.
Sandbox* MainThreadSandbox(const char* call)
{
    if (!engine::IsMainThread())
    {
        engine::Log::Errorf("[Adjust] {} called off the main thread; dropped", call);
        return nullptr;
    }
    return Sandbox::Acquire(call);
}

} // namespace

std::string ToString(AdjustEnvironment environment)
{
    return environment == AdjustEnvironment::Production ? "Production" : "Sandbox";
}

void Adjust::InitSdk(const AdjustConfig& config)
{
    Sandbox* sb = Sandbox::Acquire("Adjust.InitSdk");
    if (!sb) return;
    // The token is registered as a secret before the first record, which itself notes only whether
    // one was set.
    sb->trace().AddSecret(config.appToken, "<adjustAppToken>");
    sb->Record("adjust", TraceKind::Call, "InitSdk",
               {{"environment", ToString(config.environment)}, {"appTokenSet", !config.appToken.empty()}});
    // Leaves before the flag is set, so a later call with a token can still start the SDK, and the
    // queued callbacks keep waiting for it.
    if (config.appToken.empty())
    {
        engine::Log::Error("[Adjust] no app token in the settings; the SDK stays off");
        return;
    }
    auto& state = sb->Module<AdjustState>();
    std::vector<std::function<void(std::optional<AdjustAttribution>)>> waiting;
    double startedAt = 0;
    {
        std::lock_guard lock(state.mutex);
        // A second start changes nothing: the first environment and start time stay.
        if (state.initialized) return;
        state.initialized = true;
        state.startedAt = startedAt = sb->Now();
        state.environment = config.environment;
        // Swapped out under the lock but scheduled after it is released, so the mutex is not held
        // while the scheduler is called.
        waiting.swap(state.waiting);
    }
    for (auto& answer : waiting)
        AnswerAttribution(*sb, startedAt, std::move(answer));
}

bool Adjust::IsInitialized()
{
    Sandbox* sb = Sandbox::Acquire("Adjust.IsInitialized");
    if (!sb) return false;
    auto& state = sb->Module<AdjustState>();
    std::lock_guard lock(state.mutex);
    return state.initialized;
}

// Works before the start too and then answers false. The state is read when the job runs, so an
// InitSdk during the latency already counts.
void Adjust::IsEnabled(std::function<void(bool)> answer)
{
    Sandbox* sb = Sandbox::Acquire("Adjust.IsEnabled");
    if (!sb) return;
    sb->Record("adjust", TraceKind::Call, "IsEnabled");
    auto& state = sb->Module<AdjustState>();
    sb->ScheduleAfter(Lane::Adjust, sb->config().adjust.answerLatencySeconds,
                      [sb, &state, answer = std::move(answer)]
                      {
                          bool enabled = false;
                          {
                              // The lock ends before the answer is called. The callback may call
                              // back into Adjust, and taking this non-recursive mutex twice on one
                              // thread would deadlock.
                              std::lock_guard lock(state.mutex);
                              enabled = state.initialized && sb->config().adjust.enabled;
                          }
                          sb->Record("adjust", TraceKind::Callback, "IsEnabled", {{"enabled", enabled}});
                          if (answer) answer(enabled);
                      });
}

void Adjust::GetAttribution(std::function<void(std::optional<AdjustAttribution>)> answer)
{
    Sandbox* sb = Sandbox::Acquire("Adjust.GetAttribution");
    if (!sb) return;
    sb->Record("adjust", TraceKind::Call, "GetAttribution");
    auto& state = sb->Module<AdjustState>();
    double startedAt = 0;
    {
        std::lock_guard lock(state.mutex);
        if (!state.initialized)
        {
            // Waits without a time limit until InitSdk succeeds. Testing the flag and queuing
            // under one lock keeps InitSdk from emptying the queue in between.
            state.waiting.push_back(std::move(answer));
            return;
        }
        startedAt = state.startedAt;
    }
    AnswerAttribution(*sb, startedAt, std::move(answer));
}

// A revenue that was not set is traced as null, which keeps it apart from a real amount of 0.
void Adjust::TrackAdRevenue(const AdjustAdRevenue& r)
{
    Sandbox* sb = MainThreadSandbox("Adjust.TrackAdRevenue");
    if (!sb) return;
    sb->Record("adjust", TraceKind::Call, "TrackAdRevenue",
               {{"source", r.source},
                {"revenue", r.revenue ? nlohmann::json(*r.revenue) : nlohmann::json(nullptr)},
                {"currency", r.currency},
                {"network", r.adRevenueNetwork},
                {"unit", r.adRevenueUnit},
                {"placement", r.adRevenuePlacement}});
}

void Adjust::TrackEvent(const AdjustEvent& e)
{
    Sandbox* sb = MainThreadSandbox("Adjust.TrackEvent");
    if (!sb) return;
    sb->Record("adjust", TraceKind::Call, "TrackEvent",
               {{"eventToken", e.eventToken},
                {"revenue", e.revenue ? nlohmann::json(*e.revenue) : nlohmann::json(nullptr)},
                {"currency", e.currency}});
}

} // namespace sdk::adjust
