/*
 * Plans and delivers the load and show of the three full-screen formats through the sandbox. Each
 * format's Load hands LoadFormat a factory for its own class and an adapter for its typed
 * callback; the outcome is settled during the call and delivered later on the Admob lane.
 * ShowFormat claims the ad through shown_, then schedules either a failure event or the opening
 * sequence, whose close step goes to the sandbox. The scheduled show steps hold a shared_ptr to
 * the ad and test destroyed_ on entry, so an ad destroyed beforehand stays silent.
 */
#include "sdk/admob/FullScreenAd.h"

#include "engine/core/Log.h"
#include "sdk/admob/AdmobShared.h"

namespace sdk::admob
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

namespace
{

// The result prefixes the trace entries and the names given to Acquire, so changing a string here
// changes the recorded trace. The return after the switch covers a value outside the enumerators.
std::string FormatName(FullScreenFormat f)
{
    switch (f)
    {
    case FullScreenFormat::Interstitial:
        return "InterstitialAd";
    case FullScreenFormat::Rewarded:
        return "RewardedAd";
    case FullScreenFormat::AppOpen:
        return "AppOpenAd";
    }
    return "FullScreenAd";
}

} // namespace

FullScreenAd::FullScreenAd(FullScreenFormat format, std::string unitId, ResponseInfo info)
    : format_(format), unitId_(std::move(unitId)), responseInfo_(std::move(info))
{
}

// The two flags are read separately, so this is a snapshot and reserves nothing; ShowFormat makes
// its own atomic claim. It also stays false after a show that ended in a failure event.
bool FullScreenAd::CanShowAd() const
{
    return !shown_.load() && !destroyed_.load();
}

void FullScreenAd::Destroy()
{
    // The exchange lets one caller through even when several threads destroy the ad at once, so
    // the call is traced at most once. The flag is set before the sandbox lookup and therefore
    // holds without a sandbox too.
    if (destroyed_.exchange(true)) return;
    if (Sandbox* sb = Sandbox::Current())
        sb->Record("admob", TraceKind::Call, FormatName(format_) + ".Destroy", {{"unit", sb->Label(unitId_)}});
}

void FullScreenAd::LoadFormat(FullScreenFormat format, const std::string& unitId, const AdRequest& request, Made make,
                              Answer answer)
{
    const std::string name = FormatName(format);
    Sandbox* sb = Sandbox::Acquire((name + ".Load").c_str());
    if (!sb) return;
    sb->Record("admob", TraceKind::Call, name + ".Load", {{"unit", sb->Label(unitId)}, {"keywords", request.keywords}});
    sandbox::LoadPlan plan = sb->PlanLoad(Lane::Admob, unitId);
    // An empty unit ID overrides whatever was planned, yet still takes the normal delayed path, so
    // the caller gets its error asynchronously like any other. This must come before
    // MakeResponseInfo, which reads the plan.
    if (unitId.empty())
    {
        plan.filled = false;
        plan.error = {1, "Invalid request: the ad unit ID is empty."};
    }
    ResponseInfo info = detail::MakeResponseInfo(*sb, unitId, plan);
    // Everything is captured by value because the caller's unitId and request references may be
    // gone when the task runs.
    sb->ScheduleAfter(
        Lane::Admob, plan.latencySeconds,
        [sb, name, unitId, plan, info = std::move(info), make = std::move(make), answer = std::move(answer)]
        {
            const std::string label = sb->Label(unitId);
            if (plan.filled)
            {
                // The lambda is not mutable, so info is copied into make and remains intact for
                // the latency read below. The factory must return an ad owned by a shared_ptr,
                // since ShowFormat calls shared_from_this.
                std::shared_ptr<FullScreenAd> ad = make(info, plan.unit);
                sb->Record("admob", TraceKind::Callback, name + ".Load",
                           {{"unit", label},
                            {"loaded", true},
                            {"adSource", detail::NetworkName(plan.unit)},
                            {"latencyMs", info.GetLoadedAdapterResponseInfo()->latencyMillis}});
                // The outcome is traced before the answer runs, so whatever the callback triggers
                // appears after it in the trace.
                if (answer) answer(std::move(ad), std::nullopt);
                return;
            }
            LoadAdError error(plan.error.code, kErrorDomain, plan.error.message, info);
            sb->Record("admob", TraceKind::Callback, name + ".Load",
                       {{"unit", label}, {"loaded", false}, {"error", detail::ToJson(error)}});
            if (answer) answer(nullptr, std::move(error));
        });
}

void FullScreenAd::ShowFormat(std::function<void(const Reward&)> onReward)
{
    const std::string name = FormatName(format_);
    Sandbox* sb = Sandbox::Acquire((name + ".Show").c_str());
    if (!sb) return;
    const std::string label = sb->Label(unitId_);
    sb->Record("admob", TraceKind::Call, name + ".Show", {{"unit", label}});
    // A destroyed ad gets only a log warning: no failure event is raised and shown_ is left alone.
    if (destroyed_.load())
    {
        engine::Log::Warningf("[admob] {}.Show on a destroyed ad of {}: ignored", name, label);
        return;
    }
    // Keeps the ad alive until the scheduled steps have run, even if the game drops its last
    // pointer right after Show.
    std::shared_ptr<FullScreenAd> self = shared_from_this();
    // Capturing by reference is fine here because fail is called only before ShowFormat returns;
    // the task it schedules copies what it needs. Scheduling with zero delay raises the event from
    // the lane and not from inside the caller's Show.
    const auto fail = [&](int code, std::string message)
    {
        AdError error(code, kErrorDomain, std::move(message));
        sb->ScheduleAfter(Lane::Admob, 0,
                          [sb, self, name, label, error]
                          {
                              if (self->destroyed_.load()) return;
                              sb->Record("admob", TraceKind::Callback, name + ".OnAdFullScreenContentFailed",
                                         {{"unit", label}, {"error", detail::ToJson(error)}});
                              self->OnAdFullScreenContentFailed.Raise(error);
                          });
    };
    // Tests and claims in one step, so of two simultaneous shows only one goes on. The claim is
    // kept when a later check fails: a first Show refused with code 0 makes the next one fail with
    // code 1.
    if (shown_.exchange(true)) return fail(1, "The ad has already been shown.");
    // An early refusal only; another ad can still take the screen before the scheduled step runs,
    // so BeginFullscreen decides again there.
    if (sb->FullscreenShowing()) return fail(0, "Another full-screen ad is already showing.");
    const sandbox::ShowPlan plan = sb->PlanShow(Lane::Admob, unitId_);
    const sandbox::UnitSettings unit = sb->Unit(Lane::Admob, unitId_);
    if (plan.fails) return fail(unit.showError.code, unit.showError.message);

    // Value and reward come from the settings read at show time, while a RewardedAd's
    // GetRewardItem keeps those from its load.
    const AdValue value = detail::MakeAdValue(unit);
    const Reward reward{unit.rewardType, unit.rewardAmount};
    const bool rewarded = format_ == FullScreenFormat::Rewarded;
    // Handed to BeginFullscreen as the closing step. A rewarded ad grants its reward before the
    // closed event, so a closed handler can rely on the reward callback having run. Destroying the
    // ad before this step suppresses both.
    auto close = [sb, self, name, label, onReward = std::move(onReward), reward, rewarded]
    {
        if (self->destroyed_.load()) return;
        if (rewarded)
        {
            sb->Record("admob", TraceKind::Callback, name + ".OnUserEarnedReward",
                       {{"unit", label}, {"type", reward.type}, {"amount", reward.amount}});
            if (onReward) onReward(reward);
        }
        sb->Record("admob", TraceKind::Callback, name + ".OnAdFullScreenContentClosed", {{"unit", label}});
        self->OnAdFullScreenContentClosed.Raise();
    };
    const double display = unit.displaySeconds;
    const bool clicked = plan.clicked;
    sb->ScheduleAfter(
        Lane::Admob, 0,
        [sb, self, name, label, display, value, clicked, close = std::move(close)]() mutable
        {
            if (self->destroyed_.load()) return;
            // The screen must be taken before anything is announced: on refusal the ad reports a
            // failure and skips the opened, impression, paid and click events.
            if (!sb->BeginFullscreen(Lane::Admob, display, "admob " + name + " " + label, std::move(close)))
            {
                const AdError error(0, kErrorDomain, "Another full-screen ad is already showing.");
                sb->Record("admob", TraceKind::Callback, name + ".OnAdFullScreenContentFailed",
                           {{"unit", label}, {"error", detail::ToJson(error)}});
                self->OnAdFullScreenContentFailed.Raise(error);
                return;
            }
            sb->Record("admob", TraceKind::Callback, name + ".OnAdFullScreenContentOpened", {{"unit", label}});
            self->OnAdFullScreenContentOpened.Raise();
            sb->Record("admob", TraceKind::Callback, name + ".OnAdImpressionRecorded", {{"unit", label}});
            self->OnAdImpressionRecorded.Raise();
            sb->Record("admob", TraceKind::Callback, name + ".OnAdPaid",
                       {{"unit", label}, {"value", detail::ToJson(value)}});
            self->OnAdPaid.Raise(value);
            if (clicked)
            {
                sb->Record("admob", TraceKind::Callback, name + ".OnAdClicked", {{"unit", label}});
                self->OnAdClicked.Raise();
            }
        });
}

// ---- Formats --------------------------------------------------------------------------------------------------

void InterstitialAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback)
{
    // The downcast in the adapter needs no runtime check because the factory beside it creates
    // exactly that class; a null ad from a failed load stays null through the cast.
    LoadFormat(
        FullScreenFormat::Interstitial, unitId, request,
        [unitId](ResponseInfo info, const sandbox::UnitSettings&)
        { return std::make_shared<InterstitialAd>(unitId, std::move(info)); },
        [callback = std::move(callback)](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> error)
        {
            if (callback) callback(std::static_pointer_cast<InterstitialAd>(ad), std::move(error));
        });
}

void RewardedAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback)
{
    LoadFormat(
        FullScreenFormat::Rewarded, unitId, request,
        [unitId](ResponseInfo info, const sandbox::UnitSettings& unit) {
            // The reward is fixed here from the unit the load was planned with, so it can be read
            // before the ad is shown.
            return std::make_shared<RewardedAd>(unitId, std::move(info), Reward{unit.rewardType, unit.rewardAmount});
        },
        [callback = std::move(callback)](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> error)
        {
            if (callback) callback(std::static_pointer_cast<RewardedAd>(ad), std::move(error));
        });
}

void AppOpenAd::Load(const std::string& unitId, const AdRequest& request, LoadCallback callback)
{
    LoadFormat(
        FullScreenFormat::AppOpen, unitId, request,
        [unitId](ResponseInfo info, const sandbox::UnitSettings&)
        { return std::make_shared<AppOpenAd>(unitId, std::move(info)); },
        [callback = std::move(callback)](std::shared_ptr<FullScreenAd> ad, std::optional<LoadAdError> error)
        {
            if (callback) callback(std::static_pointer_cast<AppOpenAd>(ad), std::move(error));
        });
}

} // namespace sdk::admob
