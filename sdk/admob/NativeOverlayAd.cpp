/*
 * Loads a template ad and keeps the layout it is drawn with. Load answers on the Admob lane;
 * RenderTemplate then sizes, places and shows the view, after which Hide and Show toggle its
 * visibility. RenderTemplate and Show both end in Impress, which schedules the impression and paid
 * events once per ad. The mutex guards the layout and the state flags, and is released before
 * Impress is called and before events are raised.
 */
#include "sdk/admob/NativeOverlayAd.h"

#include "engine/core/Log.h"
#include "sdk/admob/AdmobShared.h"

namespace sdk::admob
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

NativeOverlayAd::NativeOverlayAd(std::string unitId, ResponseInfo info, AdValue value)
    : unitId_(std::move(unitId)), responseInfo_(std::move(info)), value_(std::move(value))
{
}

void NativeOverlayAd::Load(const std::string& unitId, const AdRequest& request, const NativeAdOptions& options,
                           LoadCallback callback)
{
    Sandbox* sb = Sandbox::Acquire("NativeOverlayAd.Load");
    if (!sb) return;
    sb->Record("admob", TraceKind::Call, "NativeOverlayAd.Load",
               {{"unit", sb->Label(unitId)},
                {"keywords", request.keywords},
                {"mediaAspectRatio", static_cast<int>(options.mediaAspectRatio)},
                {"adChoicesPlacement", static_cast<int>(options.adChoicesPlacement)}});
    sandbox::LoadPlan plan = sb->PlanLoad(Lane::Admob, unitId);
    // An empty ID turns the plan into a failure before the response info is built, and the error
    // still arrives after the planned latency through the callback.
    if (unitId.empty())
    {
        plan.filled = false;
        plan.error = {1, "Invalid request: the ad unit ID is empty."};
    }
    const ResponseInfo info = detail::MakeResponseInfo(*sb, unitId, plan);
    sb->ScheduleAfter(
        Lane::Admob, plan.latencySeconds,
        [sb, unitId, plan, info, callback = std::move(callback)]
        {
            const std::string label = sb->Label(unitId);
            if (plan.filled)
            {
                // The ad must be created as a shared_ptr because Impress later calls
                // shared_from_this.
                auto ad = std::make_shared<NativeOverlayAd>(unitId, info, detail::MakeAdValue(plan.unit));
                sb->Record("admob", TraceKind::Callback, "NativeOverlayAd.Load", {{"unit", label}, {"loaded", true}});
                if (callback) callback(std::move(ad), std::nullopt);
                return;
            }
            LoadAdError error(plan.error.code, kErrorDomain, plan.error.message, info);
            sb->Record("admob", TraceKind::Callback, "NativeOverlayAd.Load",
                       {{"unit", label}, {"loaded", false}, {"error", detail::ToJson(error)}});
            if (callback) callback(nullptr, std::move(error));
        });
}

void NativeOverlayAd::RenderTemplate(const NativeTemplateStyle& style, AdPosition position)
{
    Sandbox* sb = Sandbox::Acquire("NativeOverlayAd.RenderTemplate");
    if (!sb) return;
    // Traced before the template is checked, so a call with an unknown template is recorded as
    // well.
    sb->Record(
        "admob", TraceKind::Call, "NativeOverlayAd.RenderTemplate",
        {{"unit", sb->Label(unitId_)}, {"template", style.templateId}, {"position", static_cast<int>(position)}});
    // The template alone decides the size: "small" gives 320 by 90 and "medium" 320 by 300,
    // matched exactly. Any other id returns before the layout is touched, so an earlier rendering
    // stays as it was.
    float w = 0, h = 0;
    if (style.templateId == "small")
        w = 320, h = 90;
    else if (style.templateId == "medium")
        w = 320, h = 300;
    else
    {
        engine::Log::Errorf("[admob] NativeOverlayAd.RenderTemplate: unknown template \"{}\"; nothing drawn",
                            style.templateId);
        return;
    }
    // The initial value applies if position matches none of the cases below.
    sandbox::Anchor anchor = sandbox::Anchor::BottomCenter;
    switch (position)
    {
    case AdPosition::Top:
        anchor = sandbox::Anchor::TopCenter;
        break;
    case AdPosition::Bottom:
        anchor = sandbox::Anchor::BottomCenter;
        break;
    case AdPosition::TopLeft:
        anchor = sandbox::Anchor::TopLeft;
        break;
    case AdPosition::TopRight:
        anchor = sandbox::Anchor::TopRight;
        break;
    case AdPosition::BottomLeft:
        anchor = sandbox::Anchor::BottomLeft;
        break;
    case AdPosition::BottomRight:
        anchor = sandbox::Anchor::BottomRight;
        break;
    case AdPosition::Center:
        anchor = sandbox::Anchor::Centered;
        break;
    }
    {
        // This scope ends before Impress, which locks the same mutex; std::mutex is not recursive,
        // so calling it with the lock held would deadlock.
        std::lock_guard lock(mutex_);
        if (destroyed_) return;
        // Width and height are set before PlaceView receives the layout along with the screen and
        // anchor. Rendering again replaces the size and position and makes a hidden ad visible.
        layout_.width = w;
        layout_.height = h;
        layout_.loaded = true;
        layout_.visible = true;
        sandbox::PlaceView(sb->config().screen, anchor, layout_);
        rendered_ = true;
    }
    Impress();
}

// Callers may invoke this on every show; it does nothing unless the ad is visible, alive and not
// yet counted.
void NativeOverlayAd::Impress()
{
    Sandbox* sb = Sandbox::Current();
    if (!sb) return;
    {
        std::lock_guard lock(mutex_);
        // The callers have released the lock by now, so a Hide or Destroy may have come in
        // between. Checking and setting impressed_ under one lock means two concurrent shows
        // cannot both schedule the events.
        if (impressed_ || destroyed_ || !layout_.visible) return;
        impressed_ = true;
    }
    std::shared_ptr<NativeOverlayAd> self = shared_from_this();
    const std::string label = sb->Label(unitId_);
    sb->ScheduleAfter(
        Lane::Admob, 0,
        [sb, self, label]
        {
            {
                // Locks only for the check. Handlers run without the mutex, so they can call Hide,
                // Destroy or Layout on this ad without deadlocking.
                std::lock_guard lock(self->mutex_);
                if (self->destroyed_) return;
            }
            sb->Record("admob", TraceKind::Callback, "NativeOverlayAd.OnAdImpressionRecorded", {{"unit", label}});
            self->OnAdImpressionRecorded.Raise();
            sb->Record("admob", TraceKind::Callback, "NativeOverlayAd.OnAdPaid",
                       {{"unit", label}, {"value", detail::ToJson(self->value_)}});
            self->OnAdPaid.Raise(self->value_);
        });
}

void NativeOverlayAd::Show()
{
    if (Sandbox* sb = Sandbox::Acquire("NativeOverlayAd.Show"))
        sb->Record("admob", TraceKind::Call, "NativeOverlayAd.Show", {{"unit", sb->Label(unitId_)}});
    {
        std::lock_guard lock(mutex_);
        // Show has no effect until RenderTemplate has succeeded once, since there is no placed
        // layout to reveal before that.
        if (!rendered_ || destroyed_) return;
        layout_.visible = true;
    }
    Impress();
}

void NativeOverlayAd::Hide()
{
    if (Sandbox* sb = Sandbox::Acquire("NativeOverlayAd.Hide"))
        sb->Record("admob", TraceKind::Call, "NativeOverlayAd.Hide", {{"unit", sb->Label(unitId_)}});
    std::lock_guard lock(mutex_);
    // The size, position and impressed_ are kept, so a later Show restores the same view without a
    // second impression.
    layout_.visible = false;
}

void NativeOverlayAd::Destroy()
{
    if (Sandbox* sb = Sandbox::Acquire("NativeOverlayAd.Destroy"))
        sb->Record("admob", TraceKind::Call, "NativeOverlayAd.Destroy", {{"unit", sb->Label(unitId_)}});
    std::lock_guard lock(mutex_);
    // This flag is never reset, so later RenderTemplate and Show calls change nothing, and an
    // impression still waiting on the lane is dropped. Clearing the layout makes Layout return
    // default values from here on.
    destroyed_ = true;
    layout_ = {};
}

sandbox::ViewLayout NativeOverlayAd::Layout() const
{
    // Returns a copy made under the lock, so the caller never sees a half-updated layout; it does
    // not follow later changes.
    std::lock_guard lock(mutex_);
    return layout_;
}

} // namespace sdk::admob
