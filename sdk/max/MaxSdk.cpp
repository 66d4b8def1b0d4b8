/*
 * Simulates an ad SDK inside the sandbox: calls are written to the trace, outcomes come from the
 * sandbox's plans, and the answers are raised later through the callback lists on the Max lane.
 * Full-screen units go from load to ready to one show that spends the ad. Banner and MREC views
 * load as soon as they are created, pay once per loaded ad while visible, and keep refreshing
 * until destroyed or re-created. Both kinds keep their state in one MaxModule per sandbox, keyed
 * by format and unit and guarded by its mutex. That mutex is released before a callback is raised,
 * so a handler may call back into the SDK without deadlocking.
 */
#include "sdk/max/MaxSdk.h"

#include "engine/core/Log.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "sdk/sandbox/Sandbox.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>

namespace sdk::max
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;
using sandbox::ViewLayout;

namespace
{

// The first half of Key, so one unit id used with two formats has two independent states.
enum class Format
{
    Interstitial,
    Rewarded,
    AppOpen,
    Banner,
    MRec,
};

// Supplies the second part of traced call names and the first part of callback names: Interstitial
// gives "LoadInterstitial" and "Interstitial.OnAdLoadedEvent". Changing a text here changes the
// trace.
const char* FormatName(Format f)
{
    switch (f)
    {
    case Format::Interstitial:
        return "Interstitial";
    case Format::Rewarded:
        return "Rewarded";
    case Format::AppOpen:
        return "AppOpen";
    case Format::Banner:
        return "Banner";
    case Format::MRec:
        return "MRec";
    }
    return "";
}

// The label the game sees in AdInfo::adFormat; it also ends the network placement, as in
// "sandbox_INTER".
const char* FormatLabel(Format f)
{
    switch (f)
    {
    case Format::Interstitial:
        return "INTER";
    case Format::Rewarded:
        return "REWARDED";
    case Format::AppOpen:
        return "APPOPEN";
    case Format::Banner:
        return "BANNER";
    case Format::MRec:
        return "MREC";
    }
    return "";
}

// The callback lists of one format (absent ones are null).
struct Lists
{
    // ListsOf fills these by position, so the order of the fields must match its initialisers.
    UnitAdInfo* loaded = nullptr;
    UnitErrorInfo* loadFailed = nullptr;
    // Null for banners and MRECs, as are displayFailed and hidden; code shared by both kinds must
    // not raise these three.
    UnitAdInfo* displayed = nullptr;
    UnitErrorAdInfo* displayFailed = nullptr;
    UnitAdInfo* clicked = nullptr;
    UnitAdInfo* hidden = nullptr;
    UnitAdInfo* revenue = nullptr;
    // Null for the full-screen formats, whose initialisers stop at revenue; collapsed is null for
    // them too.
    UnitAdInfo* expanded = nullptr;
    UnitAdInfo* collapsed = nullptr;
};

// Maps a format to the addresses of its callback lists, so the load, show and view code can be
// written once for all formats. It copies pointers, not lists, so handlers are looked up at the
// moment of raising.
Lists ListsOf(Format f)
{
    using C = MaxSdkCallbacks;
    switch (f)
    {
    case Format::Interstitial:
        return {&C::Interstitial::OnAdLoadedEvent,     &C::Interstitial::OnAdLoadFailedEvent,
                &C::Interstitial::OnAdDisplayedEvent,  &C::Interstitial::OnAdDisplayFailedEvent,
                &C::Interstitial::OnAdClickedEvent,    &C::Interstitial::OnAdHiddenEvent,
                &C::Interstitial::OnAdRevenuePaidEvent};
    case Format::Rewarded:
        return {&C::Rewarded::OnAdLoadedEvent,     &C::Rewarded::OnAdLoadFailedEvent,
                &C::Rewarded::OnAdDisplayedEvent,  &C::Rewarded::OnAdDisplayFailedEvent,
                &C::Rewarded::OnAdClickedEvent,    &C::Rewarded::OnAdHiddenEvent,
                &C::Rewarded::OnAdRevenuePaidEvent};
    case Format::AppOpen:
        return {&C::AppOpen::OnAdLoadedEvent,        &C::AppOpen::OnAdLoadFailedEvent, &C::AppOpen::OnAdDisplayedEvent,
                &C::AppOpen::OnAdDisplayFailedEvent, &C::AppOpen::OnAdClickedEvent,    &C::AppOpen::OnAdHiddenEvent,
                &C::AppOpen::OnAdRevenuePaidEvent};
    // The nullptr entries hold the places of displayed, displayFailed and hidden, so that the
    // later lists land in the right fields.
    case Format::Banner:
        return {&C::Banner::OnAdLoadedEvent,
                &C::Banner::OnAdLoadFailedEvent,
                nullptr,
                nullptr,
                &C::Banner::OnAdClickedEvent,
                nullptr,
                &C::Banner::OnAdRevenuePaidEvent,
                &C::Banner::OnAdExpandedEvent,
                &C::Banner::OnAdCollapsedEvent};
    case Format::MRec:
        return {&C::MRec::OnAdLoadedEvent,
                &C::MRec::OnAdLoadFailedEvent,
                nullptr,
                nullptr,
                &C::MRec::OnAdClickedEvent,
                nullptr,
                &C::MRec::OnAdRevenuePaidEvent,
                &C::MRec::OnAdExpandedEvent,
                &C::MRec::OnAdCollapsedEvent};
    }
    return {};
}

// Covers the nine named positions. Anchor::Custom is not reachable from here; it is set only by
// the calls that take x and y.
sandbox::Anchor AnchorOf(AdViewPosition p)
{
    switch (p)
    {
    case AdViewPosition::TopLeft:
        return sandbox::Anchor::TopLeft;
    case AdViewPosition::TopCenter:
        return sandbox::Anchor::TopCenter;
    case AdViewPosition::TopRight:
        return sandbox::Anchor::TopRight;
    case AdViewPosition::CenterLeft:
        return sandbox::Anchor::CenterLeft;
    case AdViewPosition::Centered:
        return sandbox::Anchor::Centered;
    case AdViewPosition::CenterRight:
        return sandbox::Anchor::CenterRight;
    case AdViewPosition::BottomLeft:
        return sandbox::Anchor::BottomLeft;
    case AdViewPosition::BottomCenter:
        return sandbox::Anchor::BottomCenter;
    case AdViewPosition::BottomRight:
        return sandbox::Anchor::BottomRight;
    }
    return sandbox::Anchor::Centered;
}

const char* PositionName(AdViewPosition p)
{
    // Indexed directly by the enum's number, so the texts must stay in the order of AdViewPosition
    // and a new position needs an entry here.
    static const char* names[] = {"TopLeft",     "TopCenter",  "TopRight",     "CenterLeft", "Centered",
                                  "CenterRight", "BottomLeft", "BottomCenter", "BottomRight"};
    return names[static_cast<int>(p)];
}

// The two flags are independent: a new load may run while an earlier ad is still ready, and if it
// fails, that ad stays ready.
struct FullscreenUnit
{
    bool loading = false;
    bool ready = false;
    // Describes the last filled load. Showing clears only `ready`, so this text outlives the ad it
    // belongs to and means something only while `ready` is true.
    AdInfo info;
};

struct View
{
    ViewLayout layout;
    // Kept after creation so that the view can be placed again when its height changes.
    sandbox::Anchor anchor = sandbox::Anchor::Centered;
    bool adaptive = false;
    std::map<std::string, std::string> extras;
    unsigned generation = 0; // a re-created or destroyed view drops the answers of its older loads
    bool paid = false;       // the current ad has paid its impression
    AdInfo info;
};

using Key = std::pair<Format, std::string>;

// MAX's state in one sandbox.
class MaxModule final : public sandbox::SandboxModule
{
public:
    explicit MaxModule(Sandbox&) {}

    std::mutex mutex; // guards everything below (main-thread calls, worker deliveries)
    // Set once the start-up delay has passed, whatever the key was. Loads and shows do not wait
    // for it.
    bool initialized = false;
    bool initializing = false;
    // Read when the start-up answer is delivered, not when InitializeSdk is called.
    bool keyValid = false;
    // Entries appear on the first load or show of a unit and are not erased afterwards.
    std::map<Key, FullscreenUnit> units;
    // An entry exists from Create to Destroy; a missing one is how late answers learn that the
    // view is gone.
    std::map<Key, View> views;
    // Shared by all views and not reset by a destroy, so a re-created view gets a different number
    // from its predecessor.
    unsigned nextGeneration = 0;
    // Counts each AdInfo built, including those of loads that end in failure, so creative ids may
    // show gaps in the callbacks.
    std::uint64_t creatives = 0;
};

bool WellFormedKey(const std::string& key)
{
    // The length must be exactly 86. Taking each character as unsigned char matters because
    // std::isalnum is undefined for negative values, which a plain char may hold for non-ASCII
    // bytes.
    return key.size() == 86 &&
           std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// A subset of AdInfo for the trace; the creative id and the waterfall are left out.
nlohmann::json ToJson(const AdInfo& i)
{
    return {{"unit", i.adUnitIdentifier},  {"format", i.adFormat}, {"network", i.networkName},
            {"placement", i.placement},    {"revenue", i.revenue}, {"precision", i.revenuePrecision},
            {"latencyMs", i.latencyMillis}};
}

nlohmann::json ToJson(const ErrorInfo& e)
{
    return {{"code", static_cast<int>(e.code)}, {"name", ToString(e.code)}, {"message", e.message}};
}

std::string Precision(const std::string& p)
{
    // Only "unknown" is renamed; any other precision, even an empty one, passes through unchanged.
    return p == "unknown" ? std::string("undefined") : p;
}

// Builds the info for a planned load, filled or not, since a failed load still takes its latency
// from it. It locks the module's mutex, which is not recursive, so the caller must not hold it.
AdInfo MakeAdInfo(MaxModule& m, const std::string& unit, Format f, const sandbox::LoadPlan& plan)
{
    AdInfo i;
    i.adUnitIdentifier = unit;
    i.adFormat = FormatLabel(f);
    i.networkName = plan.unit.network.empty() ? std::string("AppLovin") : plan.unit.network;
    i.networkPlacement = "sandbox_" + std::string(FormatLabel(f));
    {
        std::lock_guard lock(m.mutex);
        i.creativeIdentifier = "zk-creative-" + std::to_string(++m.creatives);
    }
    i.revenue = plan.unit.revenue;
    i.revenuePrecision = Precision(plan.unit.precision);
    // Seconds become whole milliseconds and the cast drops any fraction: 0.25 gives 250, 1.2345
    // gives 1234.
    i.latencyMillis = static_cast<std::int64_t>(plan.latencySeconds * 1000.0);
    // The waterfall has a single response, so its total latency equals that of the one network.
    i.waterfallInfo =
        WaterfallInfo{"Default Waterfall", "Control", {{i.networkName, i.latencyMillis, true}}, i.latencyMillis};
    i.adUnitIdentifier = unit;
    return i;
}

// Writes the same code and message to the SDK-level and the mediated-network fields, so handlers
// reading either see the same failure. Show errors pass a latency of 0.
ErrorInfo MakeError(int code, const std::string& message, std::int64_t latencyMs)
{
    ErrorInfo e;
    // The code may come from a plan and need not be a named enumerator; ToString then gives its
    // number.
    e.code = static_cast<ErrorCode>(code);
    e.message = message;
    e.mediatedNetworkErrorCode = code;
    e.mediatedNetworkErrorMessage = message;
    e.adLoadFailureInfo = message;
    e.latencyMillis = latencyMs;
    return e;
}

// The sandbox and MAX's state, or none (logged) without an engine.
struct Ctx
{
    // Get sets both pointers or neither, so testing this one is enough before using `m`.
    Sandbox* sb = nullptr;
    MaxModule* m = nullptr;
    explicit operator bool() const { return sb != nullptr; }
};

Ctx Get(const char* caller)
{
    Ctx c;
    c.sb = Sandbox::Acquire(caller);
    if (c.sb) c.m = &c.sb->Module<MaxModule>();
    return c;
}

// Files every entry of this SDK under the "max" source in the sandbox's trace.
void Record(Sandbox& sb, TraceKind kind, const std::string& name, nlohmann::json data)
{
    sb.Record("max", kind, name, data);
}

// ---- Full-screen formats --------------------------------------------------------------------------------------

void LoadFullscreen(Format f, const std::string& unit)
{
    // The name is built from the format, so LoadRewardedAd is traced as "LoadRewarded".
    const std::string name = std::string("Load") + FormatName(f);
    Ctx c = Get(("MaxSdk." + name).c_str());
    if (!c) return;
    // Recorded before the duplicate check, so a repeated request is visible in the trace even
    // though it produces no callback of its own.
    Record(*c.sb, TraceKind::Call, name, {{"unit", c.sb->Label(unit)}});
    {
        std::lock_guard lock(c.m->mutex);
        FullscreenUnit& u = c.m->units[{f, unit}];
        if (u.loading) return; // one request per unit at a time
        // Set under the same lock as the test above; otherwise two callers could both pass and
        // start two loads.
        u.loading = true;
    }
    // The outcome is decided here, up front; the scheduled task only delivers it once the planned
    // latency has passed.
    sandbox::LoadPlan plan = c.sb->PlanLoad(Lane::Max, unit);
    // An empty id overrides whatever was planned, but keeps the planned latency, so the error
    // still arrives through the callback like any other failed load.
    if (unit.empty())
    {
        plan.filled = false;
        plan.error = {static_cast<int>(ErrorCode::InvalidAdUnitId), "Invalid ad unit identifier"};
    }
    const AdInfo info = MakeAdInfo(*c.m, unit, f, plan);
    // The task outlives the local Ctx, so it captures the plain pointers. The sandbox and its
    // module must therefore outlive the work scheduled on them.
    Sandbox* sb = c.sb;
    MaxModule* m = c.m;
    sb->ScheduleAfter(Lane::Max, plan.latencySeconds,
                      [sb, m, f, unit, plan, info]
                      {
                          {
                              // State is settled before the event is raised, so a handler of the
                              // loaded event already finds the unit ready, and one of the failed
                              // event can start a new load at once.
                              std::lock_guard lock(m->mutex);
                              FullscreenUnit& u = m->units[{f, unit}];
                              u.loading = false;
                              // A failed load touches neither field, so an ad that was ready
                              // before remains showable.
                              if (plan.filled) u.ready = true, u.info = info;
                          }
                          const Lists lists = ListsOf(f);
                          const std::string label = sb->Label(unit);
                          if (plan.filled)
                          {
                              Record(*sb, TraceKind::Callback, std::string(FormatName(f)) + ".OnAdLoadedEvent",
                                     {{"unit", label}, {"adInfo", ToJson(info)}});
                              lists.loaded->Raise(unit, info);
                              return;
                          }
                          const ErrorInfo error = MakeError(plan.error.code, plan.error.message, info.latencyMillis);
                          Record(*sb, TraceKind::Callback, std::string(FormatName(f)) + ".OnAdLoadFailedEvent",
                                 {{"unit", label}, {"error", ToJson(error)}});
                          lists.loadFailed->Raise(unit, error);
                      });
}

// Uses find rather than operator[], so polling an unknown unit creates no entry. Nothing is
// written to the trace either.
bool IsReady(Format f, const std::string& unit)
{
    if (unit.empty()) return false;
    Sandbox* sb = Sandbox::Acquire("MaxSdk.IsReady");
    if (!sb) return false;
    MaxModule& m = sb->Module<MaxModule>();
    std::lock_guard lock(m.mutex);
    const auto it = m.units.find({f, unit});
    return it != m.units.end() && it->second.ready;
}

// Delivers a show failure through the Max lane with zero delay, like the other answers. Error and
// info are copied into the task because the caller's locals are gone by the time it runs.
void DisplayFailed(Sandbox& sb, Format f, const std::string& unit, ErrorInfo error, AdInfo info)
{
    sb.ScheduleAfter(Lane::Max, 0,
                     [&sb, f, unit, error, info]
                     {
                         Record(sb, TraceKind::Callback, std::string(FormatName(f)) + ".OnAdDisplayFailedEvent",
                                {{"unit", sb.Label(unit)}, {"error", ToJson(error)}, {"adInfo", ToJson(info)}});
                         ListsOf(f).displayFailed->Raise(unit, error, info);
                     });
}

// Takes the ready ad, asks the sandbox how the show goes, then raises the events from a lane task.
// The game learns of each failure through the display-failed event, since nothing is returned.
void ShowFullscreen(Format f, const std::string& unit, const std::string& placement, const std::string& customData)
{
    const std::string name = std::string("Show") + FormatName(f);
    Ctx c = Get(("MaxSdk." + name).c_str());
    if (!c) return;
    Sandbox& sb = *c.sb;
    Record(sb, TraceKind::Call, name, {{"unit", sb.Label(unit)}, {"placement", placement}, {"customData", customData}});
    bool ready = false;
    AdInfo info;
    {
        std::lock_guard lock(c.m->mutex);
        FullscreenUnit& u = c.m->units[{f, unit}];
        // Reading and clearing `ready` under one lock means two shows cannot take the same ad. The
        // ad is spent even if the show fails further down, so another load is needed before a
        // retry.
        ready = u.ready;
        info = u.info;
        u.ready = false; // a shown ad is spent
    }
    if (!ready)
    {
        // With no ad there is nothing to describe, so the info carries just the unit, the format
        // and the requested placement.
        AdInfo none;
        none.adUnitIdentifier = unit;
        none.adFormat = FormatLabel(f);
        none.placement = placement;
        return DisplayFailed(sb, f, unit,
                             MakeError(static_cast<int>(ErrorCode::FullscreenAdNotReady), "Ad not ready", 0), none);
    }
    // Set on the local copy; the stored info keeps no placement from an earlier show.
    info.placement = placement;
    const sandbox::ShowPlan plan = sb.PlanShow(Lane::Max, unit);
    const sandbox::UnitSettings settings = sb.Unit(Lane::Max, unit);
    if (plan.fails)
        return DisplayFailed(sb, f, unit, MakeError(settings.showError.code, settings.showError.message, 0), info);

    const std::string label = sb.Label(unit);
    const std::string type = FormatName(f);
    const Reward reward{settings.rewardType, static_cast<int>(settings.rewardAmount)};
    // Handed to BeginFullscreen to end the show. For a rewarded ad the reward is raised before the
    // hidden event, so a game that resumes on hidden has already received it.
    auto close = [&sb, f, unit, label, type, info, reward]
    {
        if (f == Format::Rewarded)
        {
            Record(sb, TraceKind::Callback, type + ".OnAdReceivedRewardEvent",
                   {{"unit", label}, {"label", reward.label}, {"amount", reward.amount}});
            MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent.Raise(unit, reward, info);
        }
        Record(sb, TraceKind::Callback, type + ".OnAdHiddenEvent", {{"unit", label}});
        ListsOf(f).hidden->Raise(unit, info);
    };
    const bool clicked = plan.clicked;
    const double display = settings.displaySeconds;
    // The lambda is mutable because `close` is moved out of it into BeginFullscreen.
    sb.ScheduleAfter(
        Lane::Max, 0,
        [&sb, f, unit, label, type, info, clicked, display, close = std::move(close)]() mutable
        {
            const Lists lists = ListsOf(f);
            // False means another full-screen ad holds the screen. None of the displayed, revenue
            // or clicked events follow, only the failure, and the ad has already been spent.
            if (!sb.BeginFullscreen(Lane::Max, display, "max " + type + " " + label, std::move(close)))
            {
                const ErrorInfo error = MakeError(static_cast<int>(ErrorCode::FullscreenAdAlreadyShowing),
                                                  "Another full-screen ad is already showing", 0);
                Record(sb, TraceKind::Callback, type + ".OnAdDisplayFailedEvent",
                       {{"unit", label}, {"error", ToJson(error)}, {"adInfo", ToJson(info)}});
                lists.displayFailed->Raise(unit, error, info);
                return;
            }
            // The order is fixed: displayed, revenue, then clicked if planned, all within this one
            // task. The hidden event is left to `close`.
            Record(sb, TraceKind::Callback, type + ".OnAdDisplayedEvent", {{"unit", label}, {"adInfo", ToJson(info)}});
            lists.displayed->Raise(unit, info);
            Record(sb, TraceKind::Callback, type + ".OnAdRevenuePaidEvent",
                   {{"unit", label}, {"adInfo", ToJson(info)}});
            lists.revenue->Raise(unit, info);
            if (clicked)
            {
                Record(sb, TraceKind::Callback, type + ".OnAdClickedEvent", {{"unit", label}});
                lists.clicked->Raise(unit, info);
            }
        });
}

// ---- Views ----------------------------------------------------------------------------------------------------

void Answer(Sandbox& sb, MaxModule& m, Format f, const std::string& unit, unsigned generation,
            const sandbox::LoadPlan& plan, const AdInfo& info, bool refresh);

// Starts one load of a view; the answer is dropped when the view was re-created or destroyed meanwhile.
void LoadView(Sandbox& sb, MaxModule& m, Format f, const std::string& unit, bool refresh)
{
    unsigned generation = 0;
    {
        // Remembers which incarnation of the view asked. Answer compares this number before it
        // touches the view.
        std::lock_guard lock(m.mutex);
        const auto it = m.views.find({f, unit});
        if (it == m.views.end()) return;
        generation = it->second.generation;
    }
    sandbox::LoadPlan plan = sb.PlanLoad(Lane::Max, unit);
    // Same rule as for full-screen loads: an empty id fails with InvalidAdUnitId after the planned
    // latency.
    if (unit.empty())
    {
        plan.filled = false;
        plan.error = {static_cast<int>(ErrorCode::InvalidAdUnitId), "Invalid ad unit identifier"};
    }
    const AdInfo info = MakeAdInfo(m, unit, f, plan);
    sb.ScheduleAfter(Lane::Max, plan.latencySeconds,
                     [&sb, &m, f, unit, generation, plan, info, refresh]
                     { Answer(sb, m, f, unit, generation, plan, info, refresh); });
}

// Pays the current ad of a view once it is both loaded and visible. Answer calls it after a fill
// and WithView after a show, so whichever condition comes second triggers the payment.
void PayImpression(Sandbox& sb, MaxModule& m, Format f, const std::string& unit)
{
    AdInfo info;
    {
        std::lock_guard lock(m.mutex);
        const auto it = m.views.find({f, unit});
        if (it == m.views.end() || it->second.paid || !it->second.layout.loaded || !it->second.layout.visible) return;
        // Marked under the lock that made the test. If ShowBanner is called twice before the
        // queued payments run, the first one pays and the second returns above.
        it->second.paid = true;
        info = it->second.info;
    }
    const Lists lists = ListsOf(f);
    const std::string label = sb.Label(unit);
    const std::string type = FormatName(f);
    Record(sb, TraceKind::Callback, type + ".OnAdRevenuePaidEvent", {{"unit", label}, {"adInfo", ToJson(info)}});
    lists.revenue->Raise(unit, info);
    // The click is planned only after a payment, so one loaded ad gives at most one click.
    const sandbox::ShowPlan plan = sb.PlanShow(Lane::Max, unit);
    if (!plan.clicked) return;
    Record(sb, TraceKind::Callback, type + ".OnAdClickedEvent", {{"unit", label}});
    lists.clicked->Raise(unit, info);
    // A clicked view also expands, and the matching collapsed event follows after the unit's
    // displaySeconds.
    Record(sb, TraceKind::Callback, type + ".OnAdExpandedEvent", {{"unit", label}});
    lists.expanded->Raise(unit, info);
    sb.ScheduleAfter(Lane::Max, sb.Unit(Lane::Max, unit).displaySeconds,
                     [&sb, f, unit, label, type, info]
                     {
                         Record(sb, TraceKind::Callback, type + ".OnAdCollapsedEvent", {{"unit", label}});
                         ListsOf(f).collapsed->Raise(unit, info);
                     });
}

// Delivers the result of one view load and, if the view has an ad, schedules the next. Together
// with LoadView it forms the refresh loop.
void Answer(Sandbox& sb, MaxModule& m, Format f, const std::string& unit, unsigned generation,
            const sandbox::LoadPlan& plan, const AdInfo& info, bool refresh)
{
    bool hasAd = false;
    {
        std::lock_guard lock(m.mutex);
        const auto it = m.views.find({f, unit});
        // Drops answers to a destroyed or re-created view. If a view is made with generation 1 and
        // made again with 2, the answer carrying 1 stops here, and its refresh chain ends with it.
        if (it == m.views.end() || it->second.generation != generation) return;
        if (plan.filled)
        {
            it->second.layout.loaded = true;
            // A new ad may pay its own impression, even if the one it replaces has already paid.
            it->second.paid = false;
            it->second.info = info;
        }
        // True as well when a refresh fails but an earlier ad is still in place. So a failed
        // refresh is tried again later, while a view whose first load fails gets no automatic
        // retry.
        hasAd = it->second.layout.loaded;
    }
    const Lists lists = ListsOf(f);
    const std::string label = sb.Label(unit);
    const std::string type = FormatName(f);
    if (plan.filled)
    {
        Record(sb, TraceKind::Callback, type + ".OnAdLoadedEvent",
               {{"unit", label}, {"refresh", refresh}, {"adInfo", ToJson(info)}});
        // Raised before PayImpression so that the game hears of the ad before its revenue. A
        // handler may destroy the view here; PayImpression looks it up again.
        lists.loaded->Raise(unit, info);
        PayImpression(sb, m, f, unit);
    }
    else
    {
        const ErrorInfo error = MakeError(plan.error.code, plan.error.message, info.latencyMillis);
        Record(sb, TraceKind::Callback, type + ".OnAdLoadFailedEvent",
               {{"unit", label}, {"refresh", refresh}, {"error", ToJson(error)}});
        lists.loadFailed->Raise(unit, error);
    }
    const double every = sb.Unit(Lane::Max, unit).refreshSeconds;
    // Zero or a negative interval turns refreshing off. The interval counts from this answer, so
    // with 10 seconds and a latency of 0.5 the answers come about 10.5 seconds apart.
    if (every <= 0 || !hasAd) return;
    sb.ScheduleAfter(Lane::Max, every,
                     [&sb, &m, f, unit, generation]
                     {
                         {
                             std::lock_guard lock(m.mutex);
                             const auto it = m.views.find({f, unit});
                             // Needed although LoadView also looks up the view: LoadView takes the
                             // current generation, so an old timer would otherwise start a second
                             // refresh chain on a re-created view.
                             if (it == m.views.end() || it->second.generation != generation) return;
                         }
                         LoadView(sb, m, f, unit, true);
                     });
}

// Creates the view, or replaces the one with the same format and unit, and starts its first load
// without waiting for a show.
void CreateView(Format f, const std::string& unit, sandbox::Anchor anchor, float x, float y, nlohmann::json where)
{
    const std::string name = std::string("Create") + FormatName(f);
    Ctx c = Get(("MaxSdk." + name).c_str());
    if (!c) return;
    where["unit"] = c.sb->Label(unit);
    Record(*c.sb, TraceKind::Call, name, where);
    const sandbox::ScreenSettings& screen = c.sb->config().screen;
    {
        std::lock_guard lock(c.m->mutex);
        View v;
        // The new number makes pending answers and refresh timers of a replaced view fall away.
        v.generation = ++c.m->nextGeneration;
        v.anchor = anchor;
        if (f == Format::Banner)
        {
            // Banners span the screen in whole dp: 411.4 becomes 411.
            v.layout.width = std::floor(sandbox::ScreenWidthDp(screen));
            v.layout.height = 50;
        }
        else
        {
            v.layout.width = 300;
            v.layout.height = 250;
        }
        // Size and coordinates are filled in before PlaceView receives the layout. Callers that
        // use a named anchor pass 0 for both.
        v.layout.x = x;
        v.layout.y = y;
        sandbox::PlaceView(screen, anchor, v.layout);
        // Replaces the whole entry, so extras, the adaptive flag, visibility and a loaded ad of an
        // earlier view are lost.
        c.m->views[{f, unit}] = std::move(v);
    }
    // Called after the lock is released, because LoadView takes the same mutex.
    LoadView(*c.sb, *c.m, f, unit, false);
}

// Applies `change` to a view (main thread); unknown views are logged.
template <class F> void WithView(Format f, const std::string& unit, const char* call, nlohmann::json data, F change)
{
    Ctx c = Get((std::string("MaxSdk.") + call).c_str());
    if (!c) return;
    data["unit"] = c.sb->Label(unit);
    // Recorded before the lookup, so calls on a view that was not created also appear in the
    // trace.
    Record(*c.sb, TraceKind::Call, call, data);
    bool pay = false;
    {
        std::lock_guard lock(c.m->mutex);
        const auto it = c.m->views.find({f, unit});
        if (it == c.m->views.end())
        {
            engine::Log::Warningf("[MAX] {} for {}: no {} was created for it", call, c.sb->Label(unit), FormatName(f));
            return;
        }
        // `change` runs with the module's mutex held, so it must only edit the view and must not
        // call anything that locks the module. It returns true when the view may now owe an
        // impression.
        pay = change(it->second, c.sb->config().screen);
    }
    if (pay)
    {
        Sandbox* sb = c.sb;
        MaxModule* m = c.m;
        // Payment raises callbacks, so it goes through the lane after the lock is released.
        // PayImpression tests the conditions again, so a hide or destroy that gets in first
        // prevents it.
        sb->ScheduleAfter(Lane::Max, 0, [sb, m, f, unit] { PayImpression(*sb, *m, f, unit); });
    }
}

// Erasing the entry is enough to stop the view: later answers and refresh timers no longer find
// it. No callback is raised, and an unknown unit is ignored without a warning.
void DestroyView(Format f, const std::string& unit)
{
    const std::string name = std::string("Destroy") + FormatName(f);
    Ctx c = Get(("MaxSdk." + name).c_str());
    if (!c) return;
    Record(*c.sb, TraceKind::Call, name, {{"unit", c.sb->Label(unit)}});
    std::lock_guard lock(c.m->mutex);
    c.m->views.erase({f, unit});
}

// Returns a copy taken under the lock, or a default layout when there is no sandbox or no such
// view.
ViewLayout LayoutOf(Format f, const std::string& unit)
{
    Sandbox* sb = Sandbox::Acquire("MaxSdk.GetLayout");
    if (!sb) return {};
    MaxModule& m = sb->Module<MaxModule>();
    std::lock_guard lock(m.mutex);
    const auto it = m.views.find({f, unit});
    return it == m.views.end() ? ViewLayout{} : it->second.layout;
}

} // namespace

// ---- Names ----------------------------------------------------------------------------------------------------

std::string ToString(ErrorCode code)
{
    switch (code)
    {
    case ErrorCode::Unspecified:
        return "Unspecified";
    case ErrorCode::NoFill:
        return "NoFill";
    case ErrorCode::AdLoadFailed:
        return "AdLoadFailed";
    case ErrorCode::AdDisplayFailed:
        return "AdDisplayFailed";
    case ErrorCode::NetworkError:
        return "NetworkError";
    case ErrorCode::NetworkTimeout:
        return "NetworkTimeout";
    case ErrorCode::NoNetwork:
        return "NoNetwork";
    case ErrorCode::FullscreenAdAlreadyShowing:
        return "FullscreenAdAlreadyShowing";
    case ErrorCode::FullscreenAdNotReady:
        return "FullscreenAdNotReady";
    case ErrorCode::InvalidAdUnitId:
        return "InvalidAdUnitId";
    }
    // Reached by codes without a name, which MakeError can produce from a plan; they appear as
    // their decimal number.
    return std::to_string(static_cast<int>(code));
}

std::string WaterfallInfo::ToString() const
{
    // The ordered variant keeps the keys as inserted; plain nlohmann::json would sort them by
    // name.
    nlohmann::ordered_json j;
    j["name"] = name;
    j["testName"] = testName;
    j["latencyMillis"] = latencyMillis;
    auto list = nlohmann::ordered_json::array();
    for (const auto& r : networkResponses)
        list.push_back({{"networkName", r.networkName}, {"latencyMillis", r.latencyMillis}, {"filled", r.filled}});
    j["networkResponses"] = list;
    return j.dump();
}

// ---- Start-up -------------------------------------------------------------------------------------------------

void MaxSdk::SetSdkKey(const std::string& key)
{
    Ctx c = Get("MaxSdk.SetSdkKey");
    if (!c) return;
    // Registered before the call is recorded. The entry below tells only whether a key was given
    // and is well formed, not the key itself.
    c.sb->trace().AddSecret(key, "<maxSdkKey>");
    const bool valid = WellFormedKey(key);
    {
        std::lock_guard lock(c.m->mutex);
        // Each call overwrites the result of the one before, so the last key set before start-up
        // finishes is the one that counts.
        c.m->keyValid = valid;
    }
    Record(*c.sb, TraceKind::Call, "SetSdkKey", {{"keySet", !key.empty()}, {"wellFormed", valid}});
    // A malformed key is logged but does not block anything; the game sees it as
    // isSuccessfullyInitialized being false.
    if (!valid) engine::Log::Error("[MAX] the SDK key is missing or malformed (86 letters, digits, '_' or '-')");
}

void MaxSdk::InitializeSdk()
{
    Ctx c = Get("MaxSdk.InitializeSdk");
    if (!c) return;
    Record(*c.sb, TraceKind::Call, "InitializeSdk", {});
    {
        std::lock_guard lock(c.m->mutex);
        // A repeated call, during or after start-up, is traced but gives no second initialized
        // event.
        if (c.m->initializing || c.m->initialized) return;
        c.m->initializing = true;
    }
    Sandbox* sb = c.sb;
    MaxModule* m = c.m;
    sb->ScheduleAfter(Lane::Max, sb->config().max.initLatencySeconds,
                      [sb, m]
                      {
                          SdkConfiguration config;
                          {
                              std::lock_guard lock(m->mutex);
                              // Both flags change in one locked step, so InitializeSdk cannot find
                              // them both false in between and start again.
                              m->initialized = true;
                              m->initializing = false;
                              // Taken now rather than at the call, so a key set during the
                              // start-up delay still counts.
                              config.isSuccessfullyInitialized = m->keyValid;
                          }
                          config.countryCode = "US";
                          Record(*sb, TraceKind::Callback, "OnSdkInitializedEvent",
                                 {{"success", config.isSuccessfullyInitialized}, {"country", config.countryCode}});
                          MaxSdkCallbacks::OnSdkInitializedEvent.Raise(config);
                      });
}

// True once the start-up delay has passed, even with a malformed key; success is reported only in
// the SdkConfiguration of the event.
bool MaxSdk::IsInitialized()
{
    Sandbox* sb = Sandbox::Acquire("MaxSdk.IsInitialized");
    if (!sb) return false;
    MaxModule& m = sb->Module<MaxModule>();
    std::lock_guard lock(m.mutex);
    return m.initialized;
}

void MaxSdk::ShowMediationDebugger()
{
    if (Sandbox* sb = Sandbox::Acquire("MaxSdk.ShowMediationDebugger"))
    {
        Record(*sb, TraceKind::Call, "ShowMediationDebugger", {});
        engine::Log::Info("[MAX] mediation debugger opened (sandbox: nothing to show)");
    }
}

// ---- Full-screen ----------------------------------------------------------------------------------------------

void MaxSdk::LoadInterstitial(const std::string& unit)
{
    LoadFullscreen(Format::Interstitial, unit);
}
bool MaxSdk::IsInterstitialReady(const std::string& unit)
{
    return IsReady(Format::Interstitial, unit);
}
void MaxSdk::ShowInterstitial(const std::string& unit, const std::string& placement, const std::string& customData)
{
    ShowFullscreen(Format::Interstitial, unit, placement, customData);
}

void MaxSdk::LoadRewardedAd(const std::string& unit)
{
    LoadFullscreen(Format::Rewarded, unit);
}
bool MaxSdk::IsRewardedAdReady(const std::string& unit)
{
    return IsReady(Format::Rewarded, unit);
}
void MaxSdk::ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData)
{
    ShowFullscreen(Format::Rewarded, unit, placement, customData);
}

void MaxSdk::LoadAppOpenAd(const std::string& unit)
{
    LoadFullscreen(Format::AppOpen, unit);
}
bool MaxSdk::IsAppOpenAdReady(const std::string& unit)
{
    return IsReady(Format::AppOpen, unit);
}
void MaxSdk::ShowAppOpenAd(const std::string& unit, const std::string& placement, const std::string& customData)
{
    ShowFullscreen(Format::AppOpen, unit, placement, customData);
}

// ---- Banner ---------------------------------------------------------------------------------------------------

void MaxSdk::CreateBanner(const std::string& unit, BannerPosition position)
{
    CreateView(Format::Banner, unit, AnchorOf(position), 0, 0, {{"position", PositionName(position)}});
}

void MaxSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value)
{
    // Works only on an existing banner, so it must follow CreateBanner; creating the banner again
    // discards the extras.
    WithView(Format::Banner, unit, "SetBannerExtraParameter", {{"key", key}, {"value", value}},
             [&](View& v, const sandbox::ScreenSettings& screen)
             {
                 v.extras[key] = value;
                 if (key == "adaptive_banner")
                 {
                     // Only the exact text "true" turns adaptive on; any other value turns it off
                     // and restores the height of 50.
                     v.adaptive = value == "true";
                     // Height is width / 6.4, rounded and held between 50 and 90: width 320 gives
                     // 50, 411 gives 64, and 768 gives 120, cut to 90.
                     v.layout.height = v.adaptive ? std::clamp(std::round(v.layout.width / 6.4f), 50.0f, 90.0f) : 50.0f;
                     // The height has changed, so the position for the stored anchor is worked out
                     // again.
                     sandbox::PlaceView(screen, v.anchor, v.layout);
                 }
                 return false;
             });
}

void MaxSdk::ShowBanner(const std::string& unit)
{
    WithView(Format::Banner, unit, "ShowBanner", {},
             [](View& v, const sandbox::ScreenSettings&)
             {
                 v.layout.visible = true;
                 // Without a loaded ad nothing is paid here; the view is now visible, so Answer
                 // pays when the fill arrives. An ad that has already paid is not paid again on a
                 // repeated show.
                 return v.layout.loaded && !v.paid;
             });
}

void MaxSdk::HideBanner(const std::string& unit)
{
    WithView(Format::Banner, unit, "HideBanner", {},
             [](View& v, const sandbox::ScreenSettings&)
             {
                 // Leaves `paid` and the refresh loop alone. An ad that arrives while the banner
                 // is hidden stays unpaid until the next ShowBanner.
                 v.layout.visible = false;
                 return false;
             });
}

void MaxSdk::DestroyBanner(const std::string& unit)
{
    DestroyView(Format::Banner, unit);
}
sandbox::ViewLayout MaxSdk::GetBannerLayout(const std::string& unit)
{
    return LayoutOf(Format::Banner, unit);
}

// ---- MREC -----------------------------------------------------------------------------------------------------

void MaxSdk::CreateMRec(const std::string& unit, AdViewPosition position)
{
    CreateView(Format::MRec, unit, AnchorOf(position), 0, 0, {{"position", PositionName(position)}});
}

void MaxSdk::CreateMRec(const std::string& unit, float x, float y)
{
    // The Custom anchor marks a view placed by coordinates instead of a named position.
    CreateView(Format::MRec, unit, sandbox::Anchor::Custom, x, y, {{"x", x}, {"y", y}});
}

void MaxSdk::ShowMRec(const std::string& unit)
{
    WithView(Format::MRec, unit, "ShowMRec", {},
             [](View& v, const sandbox::ScreenSettings&)
             {
                 v.layout.visible = true;
                 // Same payment rule as for banners: owed only if an ad is loaded and has not paid
                 // yet.
                 return v.layout.loaded && !v.paid;
             });
}

void MaxSdk::HideMRec(const std::string& unit)
{
    WithView(Format::MRec, unit, "HideMRec", {},
             [](View& v, const sandbox::ScreenSettings&)
             {
                 v.layout.visible = false;
                 return false;
             });
}

void MaxSdk::DestroyMRec(const std::string& unit)
{
    DestroyView(Format::MRec, unit);
}

void MaxSdk::UpdateMRecPosition(const std::string& unit, float x, float y)
{
    WithView(Format::MRec, unit, "UpdateMRecPosition", {{"x", x}, {"y", y}},
             [&](View& v, const sandbox::ScreenSettings&)
             {
                 // Replaces a named anchor from creation, so that anchor and coordinates stay in
                 // agreement.
                 v.anchor = sandbox::Anchor::Custom;
                 v.layout.x = x;
                 v.layout.y = y;
                 return false;
             });
}

void MaxSdk::UpdateMRecPosition(const std::string& unit, AdViewPosition position)
{
    WithView(Format::MRec, unit, "UpdateMRecPosition", {{"position", PositionName(position)}},
             [&](View& v, const sandbox::ScreenSettings& screen)
             {
                 // The anchor is stored as well as applied, replacing Custom if the view was
                 // placed by coordinates before.
                 v.anchor = AnchorOf(position);
                 sandbox::PlaceView(screen, v.anchor, v.layout);
                 return false;
             });
}

sandbox::ViewLayout MaxSdk::GetMRecLayout(const std::string& unit)
{
    return LayoutOf(Format::MRec, unit);
}

float MaxSdkUtils::GetScreenDensity()
{
    // Reads the current sandbox without acquiring one; with none, the default density of
    // ScreenSettings is returned.
    const Sandbox* sb = Sandbox::Current();
    return sb ? sb->config().screen.density : sandbox::ScreenSettings{}.density;
}

} // namespace sdk::max
