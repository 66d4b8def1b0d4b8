/*
 * Runs one banner slot fed by two networks, MAX and AdMob, with MAX preferred. Init subscribes to
 * the MAX events and creates the MAX banner; RequestAdmob builds a separate AdMob view. Loaded
 * events from either side set isMaxLoaded or isAdmobLoaded, and Show and Hide choose by those
 * flags. The remote preview switch keeps MAX out of Init and Show, leaving AdMob as the only
 * source.
 */
#include "game/AdsScripts/BannerCompare.h"

#include "game/AdsScripts/Constant.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "game/AdsScripts/UnitEvents.h"
#include "sdk/admob/BannerView.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"

namespace admob = sdk::admob;
using sdk::max::AdInfo;
using sdk::max::MaxSdk;
using unit_events::On;

bool BannerCompare::Preview()
{
    // Without a remote config this answers false, so the MAX path is taken.
    const RemoteConfigControl* remote = RemoteConfigControl::GetInstance();
    return remote != nullptr && remote->preview != 0;
}

void BannerCompare::Init(const std::string& unitId)
{
    AdCompare::Init(unitId);
    if (Preview()) return;
    // Subscribing twice would run each handler twice per event, for example sending the same
    // revenue two times.
    if (!maxSubscribed)
    {
        maxSubscribed = true;
        using E = sdk::max::MaxSdkCallbacks::Banner;
        const auto weak = WeakSelf<BannerCompare>();
        On(E::OnAdLoadedEvent, weak, maxID,
           [](BannerCompare& u, const AdInfo&)
           {
               u.isMaxLoaded = true;
               if (u.AutoShow) u.Show();
           });
        On(E::OnAdClickedEvent, weak, maxID, [](BannerCompare&, const AdInfo&) { Constant::BannerClick(); });
        On(E::OnAdRevenuePaidEvent, weak, maxID,
           [](BannerCompare&, const AdInfo& info) { unit_events::SendMaxRevenue(info); });
    }
    // Created after the handlers are in place, because MAX starts loading a banner on creation.
    MaxSdk::CreateBanner(maxID, sdk::max::BannerPosition::BottomCenter);
    MaxSdk::SetBannerExtraParameter(maxID, "adaptive_banner", "true");
}

void BannerCompare::DestroyAdmobBanner()
{
    if (bannerView) bannerView->Destroy();
    bannerView.reset();
    isAdmobLoaded = false;
}

void BannerCompare::RequestAdmob()
{
    DestroyAdmobBanner();
    bannerView =
        admob::BannerView::Create(SettingsUnit("admobBanner"), admob::AdSize::Banner(), admob::AdPosition::Bottom);
    // The view's events answer for this view only: a later request makes a new one.
    const std::weak_ptr<BannerCompare> weak = WeakSelf<BannerCompare>();
    // Held weakly, since the view stores these handlers and a strong pointer would make it own
    // itself.
    const std::weak_ptr<admob::BannerView> view = bannerView;
    const auto ofThisView = [weak, view](auto fn)
    {
        return [weak, view, fn](const auto&... args)
        {
            // The arguments are copied into the queued call, which may run after the SDK's
            // references are gone.
            QueueFor(weak,
                     [view, fn, args...](BannerCompare& u)
                     {
                         // The null test matters: a dropped banner and an expired view are both
                         // null and would compare equal.
                         if (u.bannerView && u.bannerView == view.lock()) fn(u, args...);
                     });
        };
    };
    bannerView->OnBannerAdLoaded.Add(ofThisView(
        [](BannerCompare& u)
        {
            u.isAdmobLoaded = true;
            Constant::BannerShowReady();
            if (u.AutoShow) u.Show();
        }));
    bannerView->OnBannerAdLoadFailed.Add(
        ofThisView([](BannerCompare&, const admob::LoadAdError&) { Constant::BannerShowNotReady(); }));
    bannerView->OnAdPaid.Add(
        ofThisView([](BannerCompare&, const admob::AdValue& value)
                   { unit_events::SendAdmobRevenue(static_cast<double>(value.valueMicros), value.currencyCode); }));
    bannerView->LoadAd(admob::AdRequest{});
}

void BannerCompare::Show()
{
    if (isMaxLoaded && !Preview())
    {
        // Drops the AdMob banner so that two banners never share the bottom of the screen.
        if (isAdmobLoaded) DestroyAdmobBanner();
        MaxSdk::ShowBanner(maxID);
        return;
    }
    if (isAdmobLoaded && bannerView) bannerView->Show();
}

void BannerCompare::Hide()
{
    if (isMaxLoaded) MaxSdk::HideBanner(maxID);
    if (isAdmobLoaded && bannerView) bannerView->Hide();
}
