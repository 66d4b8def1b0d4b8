/*
 * Drives one AdMob native overlay ad through load, render, show, hide and destroy. LoadAd fills
 * _nativeOverlayAd from an asynchronous callback, and the other actions return silently while that
 * pointer is empty. The reflection block at the end exposes the unit id and the five actions by
 * name.
 */
#include "game/AdsScripts/NativeOverlay.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/TarnLib/NET/NativeCustom/NativeOverlayManager.h"
#include "sdk/admob/MobileAds.h"

namespace admob = sdk::admob;

void NativeOverlay::Start()
{
    admob::MobileAds::Initialize([](const admob::InitializationStatus&) { engine::Log::Info("Init admob"); });
}

void NativeOverlay::LoadAd()
{
    // The old ad goes before the request starts, so RenderAd, ShowAd and HideAd do nothing until
    // the new one arrives.
    if (_nativeOverlayAd) DestroyAd();
    engine::Log::Info("Loading native overlay ad.");
    admob::NativeAdOptions options;
    options.mediaAspectRatio = admob::MediaAspectRatio::Square;
    options.adChoicesPlacement = admob::AdChoicesPlacement::TopRight;
    // A Ref rather than a plain this, because the component may be gone when the load finishes.
    const engine::Ref<NativeOverlay> self(this);
    Tarn_Library::NET::NativeCustom::NativeOverlayManager::LoadOverlay(
        _adUnitId, options,
        [self](std::shared_ptr<admob::NativeOverlayAd> ad)
        {
            NativeOverlay* owner = self.Get();
            if (!owner)
            {
                // Nobody is left to own the ad, so it is destroyed here.
                ad->Destroy();
                return;
            }
            // Two overlapping LoadAd calls can both deliver; the later arrival replaces the
            // earlier, which must be destroyed first.
            if (owner->_nativeOverlayAd) owner->_nativeOverlayAd->Destroy();
            owner->_nativeOverlayAd = std::move(ad);
        });
}

void NativeOverlay::RenderAd()
{
    if (!_nativeOverlayAd) return;
    engine::Log::Info("Rendering Native Overlay ad.");
    admob::NativeTemplateStyle style;
    style.templateId = "small";
    style.mainBackgroundColor = engine::Color::white();
    admob::NativeTemplateTextStyle cta;
    cta.backgroundColor = engine::Color(0, 0, 1, 1);
    cta.textColor = engine::Color::white();
    cta.fontSize = 15;
    cta.style = admob::NativeTemplateFontStyle::Bold;
    style.callToActionText = cta;
    _nativeOverlayAd->RenderTemplate(style, admob::AdPosition::Center);
}

void NativeOverlay::ShowAd()
{
    if (!_nativeOverlayAd) return;
    engine::Log::Info("Showing Native Overlay ad.");
    _nativeOverlayAd->Show();
}

void NativeOverlay::HideAd()
{
    if (!_nativeOverlayAd) return;
    engine::Log::Info("Hiding Native Overlay ad.");
    _nativeOverlayAd->Hide();
}

void NativeOverlay::DestroyAd()
{
    if (!_nativeOverlayAd) return;
    engine::Log::Info("Destroying native overlay ad.");
    _nativeOverlayAd->Destroy();
    // Dropping the pointer makes a second DestroyAd a no-op and lets the guards above work.
    _nativeOverlayAd.reset();
}

ZK_REFLECT(NativeOverlay, engine::Behaviour)
    .field("_adUnitId", &NativeOverlay::_adUnitId)
    .method("LoadAd", &NativeOverlay::LoadAd)
    .method("RenderAd", &NativeOverlay::RenderAd)
    .method("ShowAd", &NativeOverlay::ShowAd)
    .method("HideAd", &NativeOverlay::HideAd)
    .method("DestroyAd", &NativeOverlay::DestroyAd);
