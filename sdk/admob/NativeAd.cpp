/*
 * Loads native ads and ties their assets to the game's scene objects. An AdLoader made by its
 * Builder plans a request at once and later raises either the loaded or the failed event on the
 * Main lane; a loaded NativeAd carries its own copy of the assets and value. The public
 * registration methods all go through Register, whose first success schedules the impression and
 * paid event on the Admob lane. Both classes call shared_from_this, so they must be owned by a
 * shared_ptr before LoadAd or a registration.
 */
#include "sdk/admob/NativeAd.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "sdk/admob/AdmobShared.h"

namespace sdk::admob
{

using sandbox::Lane;
using sandbox::Sandbox;
using sandbox::TraceKind;

namespace
{
AdTexture ToTexture(const sandbox::TextureSettings& t)
{
    return {t.name, t.width, t.height};
}
} // namespace

NativeAd::NativeAd(std::string unitId, ResponseInfo info, sandbox::NativeSettings assets, AdValue value)
    : unitId_(std::move(unitId)), responseInfo_(std::move(info)), assets_(std::move(assets)), value_(std::move(value))
{
}

std::optional<AdTexture> NativeAd::GetIconTexture() const
{
    return assets_.icon ? std::optional<AdTexture>(ToTexture(*assets_.icon)) : std::nullopt;
}

std::optional<AdTexture> NativeAd::GetAdChoicesLogoTexture() const
{
    return assets_.adChoices ? std::optional<AdTexture>(ToTexture(*assets_.adChoices)) : std::nullopt;
}

// Returns fresh copies in the order of the ad's images, or an empty vector when it has none.
std::vector<AdTexture> NativeAd::GetImageTextures() const
{
    std::vector<AdTexture> out;
    for (const auto& t : assets_.images)
        out.push_back(ToTexture(t));
    return out;
}

// Succeeds only if the list is non-empty and free of nulls, the ad has the asset and it is not
// destroyed. The single-object methods wrap their pointer in a list of one, so a null object
// arrives as a null element and not as an empty list.
bool NativeAd::Register(const char* asset, bool present, const std::vector<engine::SceneObject*>& objects)
{
    Sandbox* sb = Sandbox::Acquire("NativeAd.Register");
    if (!sb) return false;
    nlohmann::json names = nlohmann::json::array();
    bool allObjects = !objects.empty();
    // The loop does not stop at a null, so the trace gets one name per object. For a list of one
    // valid object and one null it records the object's name and an empty string, with registered
    // false.
    for (const engine::SceneObject* o : objects)
    {
        allObjects = allObjects && o != nullptr;
        names.push_back(o ? o->name() : std::string());
    }
    const bool ok = allObjects && present && !destroyed_.load();
    sb->Record("admob", TraceKind::Call, std::string("NativeAd.Register") + asset,
               {{"unit", sb->Label(unitId_)}, {"objects", names}, {"registered", ok}});
    // Testing ok first matters: a failed registration must not use up the impression. The exchange
    // then lets just the first success schedule the events, so registering headline, body and icon
    // yields one impression.
    if (ok && !impressed_.exchange(true))
    {
        std::shared_ptr<NativeAd> self = shared_from_this();
        const std::string label = sb->Label(unitId_);
        sb->ScheduleAfter(
            Lane::Admob, 0,
            [sb, self, label]
            {
                // Destroying the ad between registration and delivery drops both events;
                // impressed_ stays set, so they are not scheduled again.
                if (self->destroyed_.load()) return;
                sb->Record("admob", TraceKind::Callback, "NativeAd.OnImpressionRecorded", {{"unit", label}});
                sb->Record("admob", TraceKind::Callback, "NativeAd.OnPaidEvent",
                           {{"unit", label}, {"value", detail::ToJson(self->value_)}});
                self->OnPaidEvent.Raise(self->value_);
            });
    }
    return ok;
}

// For text assets, an empty string counts as missing and makes the registration fail.
bool NativeAd::RegisterHeadlineTextGameObject(engine::SceneObject* o)
{
    return Register("Headline", !assets_.headline.empty(), {o});
}
bool NativeAd::RegisterBodyTextGameObject(engine::SceneObject* o)
{
    return Register("Body", !assets_.body.empty(), {o});
}
bool NativeAd::RegisterCallToActionGameObject(engine::SceneObject* o)
{
    return Register("CallToAction", !assets_.callToAction.empty(), {o});
}
bool NativeAd::RegisterAdvertiserTextGameObject(engine::SceneObject* o)
{
    return Register("Advertiser", !assets_.advertiser.empty(), {o});
}
bool NativeAd::RegisterPriceGameObject(engine::SceneObject* o)
{
    return Register("Price", !assets_.price.empty(), {o});
}
bool NativeAd::RegisterStoreGameObject(engine::SceneObject* o)
{
    return Register("Store", !assets_.store.empty(), {o});
}
// Image assets are optional values, so presence is has_value and not a test on the texture's name.
bool NativeAd::RegisterIconImageGameObject(engine::SceneObject* o)
{
    return Register("Icon", assets_.icon.has_value(), {o});
}
bool NativeAd::RegisterAdChoicesLogoGameObject(engine::SceneObject* o)
{
    return Register("AdChoicesLogo", assets_.adChoices.has_value(), {o});
}
// All image objects go in one call, and a single null among them rejects the whole set. Their
// number is not compared with the number of images.
bool NativeAd::RegisterImageGameObjects(const std::vector<engine::SceneObject*>& objects)
{
    return Register("Images", !assets_.images.empty(), objects);
}

void NativeAd::Destroy()
{
    // Only the first call gets past the exchange, so repeated calls leave no further trace
    // entries.
    if (destroyed_.exchange(true)) return;
    if (Sandbox* sb = Sandbox::Current())
        sb->Record("admob", TraceKind::Call, "NativeAd.Destroy", {{"unit", sb->Label(unitId_)}});
}

std::shared_ptr<AdLoader> AdLoader::Builder::Build() const
{
    // Each call creates a separate loader from the builder's current settings, so changing the
    // builder afterwards does not affect it.
    return std::make_shared<AdLoader>(unitId_, native_);
}

void AdLoader::LoadAd(const AdRequest& request)
{
    Sandbox* sb = Sandbox::Acquire("AdLoader.LoadAd");
    if (!sb) return;
    sb->Record("admob", TraceKind::Call, "AdLoader.LoadAd",
               {{"unit", sb->Label(unitId_)}, {"native", native_}, {"keywords", request.keywords}});
    sandbox::LoadPlan plan = sb->PlanLoad(Lane::Admob, unitId_);
    // Both invalid requests override the plan before the response info is built from it. If the ID
    // is empty and no format was asked for, the empty ID is the error reported.
    if (unitId_.empty() || !native_)
    {
        plan.filled = false;
        plan.error = {1, unitId_.empty() ? "Invalid request: the ad unit ID is empty."
                                         : "Invalid request: the loader asks for no ad format."};
    }
    const ResponseInfo info = detail::MakeResponseInfo(*sb, unitId_, plan);
    // Keeps the loader, and with it the event lists, alive until the answer arrives, even if the
    // game releases it after LoadAd.
    std::shared_ptr<AdLoader> self = shared_from_this();
    // The plan is made for the Admob lane but delivered on Main, because the handlers of these
    // events change the game's UI. Each LoadAd schedules its own answer.
    sb->ScheduleAfter(Lane::Main, plan.latencySeconds,
                      [sb, self, plan, info]
                      {
                          const std::string label = sb->Label(self->unitId_);
                          if (plan.filled)
                          {
                              auto ad = std::make_shared<NativeAd>(self->unitId_, info, plan.unit.native,
                                                                   detail::MakeAdValue(plan.unit));
                              sb->Record("admob", TraceKind::Callback, "AdLoader.OnNativeAdLoaded",
                                         {{"unit", label}, {"adSource", detail::NetworkName(plan.unit)}});
                              self->OnNativeAdLoaded.Raise(ad);
                              return;
                          }
                          const LoadAdError error(plan.error.code, kErrorDomain, plan.error.message, info);
                          sb->Record("admob", TraceKind::Callback, "AdLoader.OnAdFailedToLoad",
                                     {{"unit", label}, {"error", detail::ToJson(error)}});
                          self->OnAdFailedToLoad.Raise(error);
                      });
}

} // namespace sdk::admob
