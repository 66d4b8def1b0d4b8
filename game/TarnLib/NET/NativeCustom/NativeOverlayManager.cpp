/*
 * Takes one overlay ad from load to removal. RequestNative drops the held ad and starts a load,
 * the SDK's answer travels through the facade's queue into _nativeOverlayAd, RenderAd draws the
 * stored ad and sets isRender, and Update counts the display time and destroys the ad. The load is
 * asynchronous, so RenderAd does nothing until the queued action has stored the ad.
 */
#include "game/TarnLib/NET/NativeCustom/NativeOverlayManager.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "game/TarnLib/NET/AdsManager.h"

namespace Tarn_Library::NET::NativeCustom
{

namespace admob = sdk::admob;

void NativeOverlayManager::LoadOverlay(const std::string& unitId, const admob::NativeAdOptions& options,
                                       std::function<void(std::shared_ptr<admob::NativeOverlayAd>)> keep)
{
    admob::NativeOverlayAd::Load(
        unitId, admob::AdRequest{}, options,
        [keep = std::move(keep)](std::shared_ptr<admob::NativeOverlayAd> ad, std::optional<admob::LoadAdError> error)
        {
            if (error)
            {
                engine::Log::Error("Native Overlay ad failed to load an ad  with error: " + error->ToString());
                return;
            }
            // Reached only without an error, so this catches an answer that carries neither an ad
            // nor an error.
            if (!ad)
            {
                engine::Log::Error("Unexpected error: Native Overlay ad load event  fired with null ad and null error.");
                return;
            }
            engine::Log::Info("Native Overlay ad loaded with response : " + ad->GetResponseInfo().ToString());
            // The queued action holds its own copies of keep and of the shared pointer, so the ad
            // outlives this SDK callback.
            AdsManager::AdsEnqueueCallback([keep, ad] { keep(ad); });
        });
}

void NativeOverlayManager::RequestNative()
{
    if (_nativeOverlayAd) DestroyAd();
    engine::Log::Info("Loading native overlay ad.");
    admob::NativeAdOptions options;
    options.mediaAspectRatio = admob::MediaAspectRatio::Landscape;
    options.adChoicesPlacement = admob::AdChoicesPlacement::BottomLeft;
    // The component may be destroyed while the load runs, so the callback holds a Ref and tests it
    // instead of using a raw this.
    const engine::Ref<NativeOverlayManager> self(this);
    LoadOverlay(_unitId, options,
                [self](std::shared_ptr<admob::NativeOverlayAd> ad)
                {
                    NativeOverlayManager* manager = self.Get();
                    if (!manager)
                    {
                        ad->Destroy();
                        return;
                    }
                    // Two requests can overlap, since the second finds no stored ad to destroy.
                    // The later answer then destroys the ad of the earlier one, and the slot holds
                    // one at most.
                    if (manager->_nativeOverlayAd) manager->_nativeOverlayAd->Destroy();
                    manager->_nativeOverlayAd = std::move(ad);
                    manager->RegisterEventHandlers(manager->_nativeOverlayAd);
                });
}

void NativeOverlayManager::RenderAd()
{
    if (!_nativeOverlayAd) return;
    engine::Log::Info("Rendering Native Overlay ad.");
    admob::NativeTemplateStyle style;
    style.templateId = "small";
    style.mainBackgroundColor = engine::Color::black();
    admob::NativeTemplateTextStyle cta;
    cta.fontSize = 5;
    cta.backgroundColor = engine::Color::green();
    cta.textColor = engine::Color::white();
    cta.style = admob::NativeTemplateFontStyle::Bold;
    style.callToActionText = cta;
    _nativeOverlayAd->RenderTemplate(style, admob::AdPosition::Bottom);
    // Lets Update start counting. The timer is not reset here, so a second RenderAd 3 s into a
    // display leaves 2 s, not 5.
    isRender = true;
}

void NativeOverlayManager::DestroyAd()
{
    if (!_nativeOverlayAd) return;
    engine::Log::Info("Destroying native overlay ad.");
    _nativeOverlayAd->Destroy();
    _nativeOverlayAd.reset();
}

void NativeOverlayManager::RegisterEventHandlers(const std::shared_ptr<admob::NativeOverlayAd>&) {}

void NativeOverlayManager::Update()
{
    if (!isRender) return;
    timer += engine::Time::deltaTime();
    if (timer < ShowSeconds) return;
    // Back to 0 so the next display gets its full time.
    timer = 0;
    isRender = false;
    DestroyAd();
}

ZK_REFLECT(NativeOverlayManager, engine::Behaviour)
    .fullName("Tarn_Library.NET.NativeCustom.NativeOverlayManager")
    .field("_unitId", &NativeOverlayManager::_unitId)
    .field("timer", &NativeOverlayManager::timer)
    .field("isRender", &NativeOverlayManager::isRender)
    .method("RequestNative", &NativeOverlayManager::RequestNative)
    .method("RenderAd", &NativeOverlayManager::RenderAd)
    .method("DestroyAd", &NativeOverlayManager::DestroyAd);

} // namespace Tarn_Library::NET::NativeCustom
