/*
 * Runs a banner's life against the sandbox. LoadAd leads to RequestLoad, which plans the outcome
 * and schedules Answer; Answer updates the layout, raises the result, starts the impression for a
 * visible ad and arms the next refresh, which goes back to RequestLoad. Shared state sits behind
 * mutex_, which is released before events are raised so that a handler may call the view again.
 * Scheduled work holds weak pointers, so a pending timer does not keep a view alive.
 */
#include "sdk/admob/BannerView.h"

#include "engine/core/Log.h"
#include "sdk/admob/AdmobShared.h"

namespace sdk::admob
{

using sandbox::Anchor;
using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

namespace
{

Anchor AnchorOf(AdPosition p)
{
    switch (p)
    {
    case AdPosition::Top:
        return Anchor::TopCenter;
    case AdPosition::Bottom:
        return Anchor::BottomCenter;
    case AdPosition::TopLeft:
        return Anchor::TopLeft;
    case AdPosition::TopRight:
        return Anchor::TopRight;
    case AdPosition::BottomLeft:
        return Anchor::BottomLeft;
    case AdPosition::BottomRight:
        return Anchor::BottomRight;
    case AdPosition::Center:
        return Anchor::Centered;
    }
    // Reached only by a value outside the enum, since the switch covers each named position.
    return Anchor::BottomCenter;
}

const char* PositionName(AdPosition p)
{
    switch (p)
    {
    case AdPosition::Top:
        return "Top";
    case AdPosition::Bottom:
        return "Bottom";
    case AdPosition::TopLeft:
        return "TopLeft";
    case AdPosition::TopRight:
        return "TopRight";
    case AdPosition::BottomLeft:
        return "BottomLeft";
    case AdPosition::BottomRight:
        return "BottomRight";
    case AdPosition::Center:
        return "Center";
    }
    return "Bottom";
}

float Density()
{
    const Sandbox* sb = Sandbox::Current();
    return sb ? sb->config().screen.density : sandbox::ScreenSettings{}.density;
}

} // namespace

BannerView::BannerView(std::string unitId, AdSize size) : unitId_(std::move(unitId)), size_(size)
{
    // Full-width and adaptive sizes are resolved once, here; a later change of screen settings
    // does not resize an existing view.
    layout_.width = static_cast<float>(size_.Width());
    layout_.height = static_cast<float>(size_.Height());
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, AdPosition position)
{
    // Shared ownership is required: on a view not held by a shared_ptr, weak_from_this would be
    // empty and the scheduled callbacks would do nothing.
    auto view = std::make_shared<BannerView>(unitId, size);
    view->Place(AnchorOf(position), 0, 0);
    if (Sandbox* sb = Sandbox::Acquire("BannerView.Create"))
        sb->Record("admob", TraceKind::Call, "BannerView.Create",
                   {{"unit", sb->Label(unitId)},
                    {"width", size.Width()},
                    {"height", size.Height()},
                    {"adaptive", size.IsAdaptive()},
                    {"position", PositionName(position)}});
    return view;
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& unitId, AdSize size, int x, int y)
{
    auto view = std::make_shared<BannerView>(unitId, size);
    view->Place(Anchor::Custom, static_cast<float>(x), static_cast<float>(y));
    if (Sandbox* sb = Sandbox::Acquire("BannerView.Create"))
        sb->Record("admob", TraceKind::Call, "BannerView.Create",
                   {{"unit", sb->Label(unitId)},
                    {"width", size.Width()},
                    {"height", size.Height()},
                    {"adaptive", size.IsAdaptive()},
                    {"x", x},
                    {"y", y}});
    return view;
}

void BannerView::Place(Anchor anchor, float x, float y)
{
    const Sandbox* sb = Sandbox::Current();
    std::lock_guard lock(mutex_);
    layout_.x = x;
    layout_.y = y;
    // The layout already holds its size from the constructor and its offset from the lines above
    // when it is passed on. Without a sandbox the default screen is used.
    sandbox::PlaceView(sb ? sb->config().screen : sandbox::ScreenSettings{}, anchor, layout_);
}

void BannerView::LoadAd(const AdRequest& request)
{
    Sandbox* sb = Sandbox::Acquire("BannerView.LoadAd");
    if (!sb) return;
    sb->Record("admob", TraceKind::Call, "BannerView.LoadAd",
               {{"unit", sb->Label(unitId_)}, {"keywords", request.keywords}});
    RequestLoad(true);
}

void BannerView::RequestLoad(bool isExplicit)
{
    Sandbox* sb = Sandbox::Current();
    unsigned generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_ || !sb) return;
        // Makes answers still pending stale. Two quick loads get generations 1 and 2; when answer
        // 1 arrives it no longer matches and is dropped without an event.
        generation = ++loadGeneration_;
        if (isExplicit) ++refreshGeneration_; // an explicit load restarts the refresh cycle
    }
    sandbox::LoadPlan plan = sb->PlanLoad(Lane::Admob, unitId_);
    // An empty unit id fails whatever the sandbox planned, but the failure still arrives through
    // the scheduled answer, after the planned latency.
    if (unitId_.empty())
    {
        plan.filled = false;
        plan.error = {1, "Invalid request: the ad unit ID is empty."};
    }
    // Made at request time, so response ids are drawn when loads are requested and not when they
    // are answered.
    ResponseInfo info = detail::MakeResponseInfo(*sb, unitId_, plan);
    std::weak_ptr<BannerView> weak = weak_from_this();
    sb->ScheduleAfter(Lane::Admob, plan.latencySeconds,
                      [weak, generation, isExplicit, plan, info]
                      {
                          if (auto self = weak.lock()) self->Answer(generation, isExplicit, plan, info);
                      });
}

void BannerView::Answer(unsigned loadGeneration, bool isExplicit, const sandbox::LoadPlan& plan,
                        const ResponseInfo& info)
{
    Sandbox* sb = Sandbox::Current();
    if (!sb) return;
    bool impress = false;
    bool hasAd = false;
    {
        std::lock_guard lock(mutex_);
        // Checked under the same lock as the update below, so a Destroy or newer load cannot slip
        // in between the check and the change.
        if (destroyed_ || loadGeneration != loadGeneration_) return;
        // A failed load skips this block, so a view that already holds an ad keeps it, along with
        // its response info and visibility.
        if (plan.filled)
        {
            layout_.loaded = true;
            responseInfo_ = info;
            // The new ad has yet to record its own impression, even if the one it replaces already
            // did.
            impressed_ = false;
            // A refresh leaves a hidden view hidden; its ad then waits for Show to record the
            // impression.
            if (isExplicit) layout_.visible = true;
            impress = layout_.visible;
        }
        // Stays true after a failed refresh if an earlier ad is held, which keeps the refresh
        // cycle going.
        hasAd = layout_.loaded;
    }
    const std::string label = sb->Label(unitId_);
    if (plan.filled)
    {
        sb->Record("admob", TraceKind::Callback, "BannerView.OnBannerAdLoaded",
                   {{"unit", label}, {"refresh", !isExplicit}, {"adSource", detail::NetworkName(plan.unit)}});
        // Raised before Impress so that handlers see the load before the impression and payment of
        // the same ad.
        OnBannerAdLoaded.Raise();
        if (impress) Impress();
    }
    else
    {
        const LoadAdError error(plan.error.code, kErrorDomain, plan.error.message, info);
        sb->Record("admob", TraceKind::Callback, "BannerView.OnBannerAdLoadFailed",
                   {{"unit", label}, {"refresh", !isExplicit}, {"error", detail::ToJson(error)}});
        OnBannerAdLoadFailed.Raise(error);
    }
    if (hasAd) ArmRefresh(); // a view that never loaded an ad has nothing to refresh
}

void BannerView::ArmRefresh()
{
    Sandbox* sb = Sandbox::Current();
    if (!sb) return;
    const double every = sb->Unit(Lane::Admob, unitId_).refreshSeconds;
    // Zero or a negative interval turns automatic refresh off.
    if (every <= 0) return;
    unsigned generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        // Remembers the current cycle. An explicit load raises the counter, so a timer armed
        // earlier finds a mismatch and ends; a refresh load leaves it unchanged.
        generation = refreshGeneration_;
    }
    std::weak_ptr<BannerView> weak = weak_from_this();
    // A one-shot timer that runs from the answer, not the request: with a 30 second interval and 1
    // second latency, refresh loads start 31 seconds apart.
    sb->ScheduleAfter(Lane::Admob, every,
                      [weak, generation]
                      {
                          auto self = weak.lock();
                          if (!self) return;
                          {
                              std::lock_guard lock(self->mutex_);
                              if (self->destroyed_ || generation != self->refreshGeneration_) return;
                          }
                          self->RequestLoad(false);
                      });
}

void BannerView::Impress()
{
    Sandbox* sb = Sandbox::Current();
    if (!sb) return;
    {
        std::lock_guard lock(mutex_);
        // Test and set happen under one lock, so when Show and Answer both lead here for the same
        // ad, only the first call reports it.
        if (impressed_ || destroyed_) return;
        impressed_ = true;
    }
    const sandbox::UnitSettings unit = sb->Unit(Lane::Admob, unitId_);
    const sandbox::ShowPlan plan = sb->PlanShow(Lane::Admob, unitId_);
    const AdValue value = detail::MakeAdValue(unit);
    const std::string label = sb->Label(unitId_);
    sb->Record("admob", TraceKind::Callback, "BannerView.OnAdImpressionRecorded", {{"unit", label}});
    OnAdImpressionRecorded.Raise();
    sb->Record("admob", TraceKind::Callback, "BannerView.OnAdPaid",
               {{"unit", label}, {"value", detail::ToJson(value)}});
    OnAdPaid.Raise(value);
    // The order is fixed: impression, paid, then for a click the clicked and opened events, with
    // closed following later.
    if (!plan.clicked) return;
    sb->Record("admob", TraceKind::Callback, "BannerView.OnAdClicked", {{"unit", label}});
    OnAdClicked.Raise();
    sb->Record("admob", TraceKind::Callback, "BannerView.OnAdFullScreenContentOpened", {{"unit", label}});
    OnAdFullScreenContentOpened.Raise();
    std::weak_ptr<BannerView> weak = weak_from_this();
    // Closing comes after the unit's display time, and is skipped if the view was destroyed or
    // released meanwhile.
    sb->ScheduleAfter(
        Lane::Admob, unit.displaySeconds,
        [sb, weak, label]
        {
            auto self = weak.lock();
            if (!self) return;
            {
                std::lock_guard lock(self->mutex_);
                if (self->destroyed_) return;
            }
            sb->Record("admob", TraceKind::Callback, "BannerView.OnAdFullScreenContentClosed", {{"unit", label}});
            self->OnAdFullScreenContentClosed.Raise();
        });
}

void BannerView::Show()
{
    Sandbox* sb = Sandbox::Acquire("BannerView.Show");
    if (!sb) return;
    sb->Record("admob", TraceKind::Call, "BannerView.Show", {{"unit", sb->Label(unitId_)}});
    bool impress = false;
    {
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        // Before an ad has loaded this only sets the flag; Answer then sees the view visible and
        // records the impression itself.
        layout_.visible = true;
        impress = layout_.loaded && !impressed_;
    }
    if (impress)
    {
        std::weak_ptr<BannerView> weak = weak_from_this();
        // A zero delay moves the impression to the AdMob lane, so its events are not raised inside
        // the caller's Show. Repeated calls may queue several, and Impress drops the extras.
        sb->ScheduleAfter(Lane::Admob, 0,
                          [weak]
                          {
                              if (auto self = weak.lock()) self->Impress();
                          });
    }
}

void BannerView::Hide()
{
    if (Sandbox* sb = Sandbox::Acquire("BannerView.Hide"))
        sb->Record("admob", TraceKind::Call, "BannerView.Hide", {{"unit", sb->Label(unitId_)}});
    // The ad, its impression flag and the refresh timer are left alone, so refreshes continue
    // while hidden and showing the same ad again does not pay twice.
    std::lock_guard lock(mutex_);
    layout_.visible = false;
}

void BannerView::Destroy()
{
    if (Sandbox* sb = Sandbox::Acquire("BannerView.Destroy"))
        sb->Record("admob", TraceKind::Call, "BannerView.Destroy", {{"unit", sb->Label(unitId_)}});
    std::lock_guard lock(mutex_);
    // Nothing here clears this flag, so the view cannot be revived: later loads and shows are
    // traced but have no other effect, and pending answers and timers stop when they see it.
    destroyed_ = true;
    layout_.visible = false;
    layout_.loaded = false;
}

void BannerView::SetPosition(AdPosition position)
{
    if (Sandbox* sb = Sandbox::Acquire("BannerView.SetPosition"))
        sb->Record("admob", TraceKind::Call, "BannerView.SetPosition",
                   {{"unit", sb->Label(unitId_)}, {"position", PositionName(position)}});
    // Moves the view whether or not it has an ad, and even when no sandbox was acquired for the
    // trace.
    Place(AnchorOf(position), 0, 0);
}

void BannerView::SetPosition(int x, int y)
{
    if (Sandbox* sb = Sandbox::Acquire("BannerView.SetPosition"))
        sb->Record("admob", TraceKind::Call, "BannerView.SetPosition",
                   {{"unit", sb->Label(unitId_)}, {"x", x}, {"y", y}});
    Place(Anchor::Custom, static_cast<float>(x), static_cast<float>(y));
}

ResponseInfo BannerView::GetResponseInfo() const
{
    std::lock_guard lock(mutex_);
    // Copied under the lock. It describes the last filled load, is default-constructed before the
    // first fill, and is not replaced by a failure, whose info travels in the error.
    return responseInfo_;
}

float BannerView::GetWidthInPixels() const
{
    std::lock_guard lock(mutex_);
    // Converts units to pixels: a width of 320 at density 2.5 gives 800.
    return layout_.width * Density();
}

float BannerView::GetHeightInPixels() const
{
    std::lock_guard lock(mutex_);
    return layout_.height * Density();
}

sandbox::ViewLayout BannerView::Layout() const
{
    // The caller gets a snapshot whose position and flags belong together, even while the worker
    // is delivering an answer.
    std::lock_guard lock(mutex_);
    return layout_;
}

} // namespace sdk::admob
