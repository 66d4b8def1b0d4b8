/*
 * Feeds one debug page from the ad events of its format; release builds leave the whole file out.
 * Connect picks the sources by page kind, and the Connect templates bind each source list to a
 * handler through Listen or ListenMax, which also store the matching removal for Disconnect. The
 * handlers turn an event into text and pass it on: status texts to the single status line, network
 * events through MaxEvent or AdmobEvent to that network's unit view. The two test buttons go the
 * other way and ask AdsManager to show an ad, whose callback writes to a text of its own.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/Debug/AdFormatViewManager.h"

#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/MaxMediation.h"
#include "sdk/max/MaxSdkCallbacks.h"

namespace Tarn_Library::Debug
{
namespace
{

using Common::AdmobEventType;
using Common::AdStatus;
using Common::MaxEventType;
using Common::Tarn_Event;
using Page = AdFormatViewManager;

// Runs inside the queued handlers, so the pointer it passes is to the page's own copy of the info
// and holds only for the call.
std::string MaxInfo(const sdk::max::AdInfo& info)
{
    return NET::MaxMediation::GetInfoAd(&info);
}

// ---- The wiring table, one function per row kind ----------------------------------------------------------------

template <class Hub> void ConnectMaxHub(Page& page)
{
    // Each format class inherits its own instantiation of the hub lists, so the template argument
    // alone selects the format and the pages don't hear each other's events.
    page.Listen(Hub::UpdateStatus, &Page::Max_UpdateDebugText);
    page.Listen(Hub::OnAdRequest, &Page::Max_OnLoadEvent);
}

// Loaded, load failed, displayed, clicked, hidden, display failed, revenue paid.
template <class Sdk> void ConnectMaxFullScreen(Page& page)
{
    // These lists go through ListenMax, not Listen: they are raised on the SDK's worker, and the
    // handlers touch UI objects.
    page.ListenMax(Sdk::OnAdLoadedEvent, &Page::Max_OnLoadedEvent);
    page.ListenMax(Sdk::OnAdLoadFailedEvent, &Page::Max_OnLoadFailedEvent);
    page.ListenMax(Sdk::OnAdDisplayedEvent, &Page::Max_OnDisplayedEvent);
    page.ListenMax(Sdk::OnAdClickedEvent, &Page::Max_OnClickedEvent);
    page.ListenMax(Sdk::OnAdHiddenEvent, &Page::Max_OnHiddenEvent);
    // The only row here whose handler takes both an error and an ad info; ListenMax deduces the
    // argument types from the list.
    page.ListenMax(Sdk::OnAdDisplayFailedEvent, &Page::Max_OnAdFailedToDisplayEvent);
    page.ListenMax(Sdk::OnAdRevenuePaidEvent, &Page::Max_OnAdRevenuePaidEvent);
}

// Loaded, load failed, clicked, revenue paid, expanded, collapsed.
template <class Sdk> void ConnectMaxView(Page& page)
{
    // Views have no displayed, hidden or display-failed row; expanded and collapsed take their
    // place.
    page.ListenMax(Sdk::OnAdLoadedEvent, &Page::Max_OnLoadedEvent);
    page.ListenMax(Sdk::OnAdLoadFailedEvent, &Page::Max_OnLoadFailedEvent);
    page.ListenMax(Sdk::OnAdClickedEvent, &Page::Max_OnClickedEvent);
    page.ListenMax(Sdk::OnAdRevenuePaidEvent, &Page::Max_OnAdRevenuePaidEvent);
    page.ListenMax(Sdk::OnAdExpandedEvent, &Page::Max_OnAdExpandedEvent);
    page.ListenMax(Sdk::OnAdCollapsedEvent, &Page::Max_OnAdCollapsedEvent);
}

// UpdateStatus, OnAdRequest, OnAdLoaded, OnAdLoadFailed, OnAdPaid.
template <class Hub> void ConnectAdmobLoad(Page& page)
{
    // Listen is enough for the AdMob rows, since they come from the hub and not from the SDK
    // itself.
    page.Listen(Hub::UpdateStatus, &Page::Admob_UpdateDebugText);
    page.Listen(Hub::OnAdRequest, &Page::Admob_OnLoadEvent);
    page.Listen(Hub::OnAdLoaded, &Page::Admob_OnLoadedEvent);
    page.Listen(Hub::OnAdLoadFailed, &Page::Admob_OnLoadFailedEvent);
    page.Listen(Hub::OnAdPaid, &Page::Admob_OnPaidEvent);
}

// The load events, then impression, click, content opened and closed (the first nine).
template <class Hub> void ConnectAdmobView(Page& page)
{
    // Builds on the load rows, so a format must offer both sets of lists: 5 + 4 = 9 subscriptions.
    ConnectAdmobLoad<Hub>(page);
    page.Listen(Hub::OnAdImpressionRecorded, &Page::Admob_OnImpressionRecordedEvent);
    page.Listen(Hub::OnAdClicked, &Page::Admob_OnClickedEvent);
    page.Listen(Hub::OnAdFullScreenContentOpened, &Page::Admob_OnFullScreenContentOpenedEvent);
    page.Listen(Hub::OnAdFullScreenContentClosed, &Page::Admob_OnFullScreenContentClosedEvent);
}

// All ten.
template <class Hub> void ConnectAdmobFullScreen(Page& page)
{
    // Adds the one list that banner and MREC classes don't have; using this function for them
    // would not compile.
    ConnectAdmobView<Hub>(page);
    page.Listen(Hub::OnAdFullScreenContentFailed, &Page::Admob_OnFullScreenContentFailedEvent);
}

} // namespace

// Adds to what is already connected and drops nothing itself. A second call without Disconnect in
// between would run every handler twice per event.
void AdFormatViewManager::Connect(AdPage which)
{
    using Status = Tarn_Event::Common;
    using MaxHub = Tarn_Event::MaxMediation;
    using AdmobHub = Tarn_Event::AdmobMediation;
    using MaxSdk = sdk::max::MaxSdkCallbacks;
    // There is no default branch: a new AdPage value needs its own case, or its page stays without
    // events.
    switch (which)
    {
    case AdPage::Interstitial:
        // The interstitial page ends with 1 + 2 + 7 + 10 = 20 subscriptions, which
        // SubscriptionCount reports.
        Listen(Status::FA_UpdateStatus, &Page::UpdateDebugText);
        ConnectMaxHub<MaxHub::Interstitial>(*this);
        ConnectMaxFullScreen<MaxSdk::Interstitial>(*this);
        ConnectAdmobFullScreen<AdmobHub::Interstitial>(*this);
        return;
    case AdPage::Reward:
        Listen(Status::RW_UpdateStatus, &Page::UpdateDebugText);
        ConnectMaxHub<MaxHub::Rewarded>(*this);
        ConnectMaxFullScreen<MaxSdk::Rewarded>(*this);
        // Rewards have a list of their own in each network, so the rewarded page has two rows more
        // than the interstitial one, 22 in all.
        ListenMax(MaxSdk::Rewarded::OnAdReceivedRewardEvent, &Page::Max_OnAdReceivedRewardEvent);
        ConnectAdmobFullScreen<AdmobHub::Rewarded>(*this);
        Listen(AdmobHub::Rewarded::OnPlayerReceivedReward, &Page::Admob_OnPlayerReceivedReward);
        return;
    case AdPage::AppOpen:
        Listen(Status::AO_UpdateStatus, &Page::UpdateDebugText);
        ConnectMaxHub<MaxHub::AppOpen>(*this);
        ConnectMaxFullScreen<MaxSdk::AppOpen>(*this);
        ConnectAdmobFullScreen<AdmobHub::AppOpen>(*this);
        return;
    case AdPage::Banner:
        Listen(Status::BN_UpdateStatus, &Page::UpdateDebugText);
        ConnectMaxHub<MaxHub::Banner>(*this);
        // A view format: 1 + 2 + 6 + 9 = 18 subscriptions, the same as for the MREC page.
        ConnectMaxView<MaxSdk::Banner>(*this);
        ConnectAdmobView<AdmobHub::Banner>(*this);
        return;
    case AdPage::Mrec:
        Listen(Status::MRec_UpdateStatus, &Page::UpdateDebugText);
        ConnectMaxHub<MaxHub::Mrec>(*this);
        ConnectMaxView<MaxSdk::MRec>(*this);
        ConnectAdmobView<AdmobHub::Mrec>(*this);
        return;
    case AdPage::Native:
        // Native ads are wired for AdMob loading only: no mediation status, no MAX rows, and so
        // nothing reaches unit 0 from here.
        ConnectAdmobLoad<AdmobHub::NativeAdvance>(*this);
        return;
    }
}

void AdFormatViewManager::Disconnect()
{
    std::vector<std::function<void()>> all;
    // Empties the member before the first removal runs, so a repeated or nested call finds nothing
    // left to remove.
    all.swap(disconnects);
    for (const auto& disconnect : all)
        disconnect();
}

void AdFormatViewManager::Awake()
{
    Admit();
}

void AdFormatViewManager::OnDestroy()
{
    // Handlers already queued on the main thread are not cancelled here; they find their handle
    // empty and do nothing.
    Disconnect();
}

// ---- Status line and test buttons ----------------------------------------------------------------------------------

void AdFormatViewManager::Init()
{
    for (const auto& view : unit)
        if (AdUnitView* v = view.Get()) v->SetDefault();
    // Also wipes the last status; the line stays like this until the next status event.
    SetDebugText("----");
}

void AdFormatViewManager::UpdateDebugText(const std::string& st)
{
    // The three status handlers write to the same line, so the latest text replaces the others and
    // the prefix tells where it came from.
    SetDebugText("[MEDIATION] " + st);
}

void AdFormatViewManager::Max_UpdateDebugText(const std::string& st)
{
    SetDebugText("[MAX] " + st);
}

void AdFormatViewManager::Admob_UpdateDebugText(const std::string& st)
{
    SetDebugText("[ADMOB] " + st);
}

void AdFormatViewManager::ShowFAAd()
{
    // Both test buttons do nothing on a page that was not admitted.
    if (!admitted()) return;
    // Written before the request, so that a completion callback arriving at once is not
    // overwritten by it.
    SetShowAdText("Call Show Ad");
    const engine::InputField* field = inputPos.Get();
    // The callback may come after the page is gone. It holds a handle instead of `this` and checks
    // it when it runs.
    const engine::Ref<AdFormatViewManager> self(this);
    // Without an input field the placement is an empty string.
    NET::AdsManager::ShowInterstitial(field != nullptr ? field->text() : std::string(),
                                      [self]
                                      {
                                          if (AdFormatViewManager* page = self.Get())
                                              page->SetShowAdText("Show Ad Complete!");
                                      });
}

void AdFormatViewManager::ShowRwAd()
{
    if (!admitted()) return;
    SetShowAdText("Call Show Ad");
    const engine::Ref<AdFormatViewManager> self(this);
    // The placement is fixed here; the input field serves the interstitial test only.
    NET::AdsManager::ShowRewardVideo("test",
                                     [self]
                                     {
                                         // Same check as in ShowFAAd: a reward earned after the
                                         // page was destroyed changes no text.
                                         if (AdFormatViewManager* page = self.Get())
                                             page->SetShowAdText("Earn Reward!");
                                     });
}

void AdFormatViewManager::SetDebugText(std::string text)
{
    if (engine::Text* t = debugText.Get()) t->SetText(std::move(text));
}

void AdFormatViewManager::SetShowAdText(std::string text)
{
    if (engine::Text* t = showAdText.Get()) t->SetText(std::move(text));
}

void AdFormatViewManager::MaxEvent(MaxEventType type, const std::string& info)
{
    // Unit gives null for an index beyond the list or a view that is gone; the event is then
    // dropped silently.
    if (AdUnitView* view = Unit(MaxUnit)) view->UpdateEventText(Common::ToString(type), info);
}

void AdFormatViewManager::AdmobEvent(AdmobEventType type, const std::string& info)
{
    if (AdUnitView* view = Unit(AdmobUnit)) view->UpdateEventText(Common::ToString(type), info);
}

// ---- AppLovin MAX ---------------------------------------------------------------------------------------------------

void AdFormatViewManager::Max_OnLoadEvent(const std::string& /*adUnitId*/)
{
    // Comes from the hub's request event, so the view shows Loading before the network has
    // answered.
    if (AdUnitView* view = Unit(MaxUnit)) view->UpdateStatusText(AdStatus::Loading);
}

void AdFormatViewManager::Max_OnLoadedEvent(const std::string& /*adUnitId*/, const sdk::max::AdInfo& adInfo)
{
    // Status and event are separate texts of the view: a loaded ad updates both, while a click or
    // a display updates the event only.
    if (AdUnitView* view = Unit(MaxUnit)) view->UpdateStatusText(AdStatus::Ready);
    MaxEvent(MaxEventType::Loaded, MaxInfo(adInfo));
}

void AdFormatViewManager::Max_OnLoadFailedEvent(const std::string& /*adUnitId*/, const sdk::max::ErrorInfo& errorInfo)
{
    // A failed load takes the status back to None, unlike the AdMob side.
    if (AdUnitView* view = Unit(MaxUnit)) view->UpdateStatusText(AdStatus::None);
    MaxEvent(MaxEventType::LoadFailed, NET::MaxMediation::GetInfoError(&errorInfo));
}

void AdFormatViewManager::Max_OnDisplayedEvent(const std::string& /*adUnitId*/, const sdk::max::AdInfo& adInfo)
{
    MaxEvent(MaxEventType::Displayed, MaxInfo(adInfo));
}

void AdFormatViewManager::Max_OnAdFailedToDisplayEvent(const std::string& /*adUnitId*/,
                                                       const sdk::max::ErrorInfo& /*errorInfo*/,
                                                       const sdk::max::AdInfo& adInfo)
{
    // The row carries the ad's info; the error argument is not shown.
    MaxEvent(MaxEventType::DisplayFailed, MaxInfo(adInfo));
}

void AdFormatViewManager::Max_OnClickedEvent(const std::string& /*adUnitId*/, const sdk::max::AdInfo& adInfo)
{
    MaxEvent(MaxEventType::Clicked, MaxInfo(adInfo));
}

void AdFormatViewManager::Max_OnHiddenEvent(const std::string& /*adUnitId*/, const sdk::max::AdInfo& adInfo)
{
    MaxEvent(MaxEventType::Hidden, MaxInfo(adInfo));
}

void AdFormatViewManager::Max_OnAdRevenuePaidEvent(const std::string& /*adUnitId*/, const sdk::max::AdInfo& adInfo)
{
    MaxEvent(MaxEventType::RevenuePaid, MaxInfo(adInfo));
    // MAX's revenue value is passed on unscaled, while the AdMob handler converts its value first.
    if (AdUnitView* view = Unit(MaxUnit)) view->RecordRevAndImpression(adInfo.revenue);
}

void AdFormatViewManager::Max_OnAdReceivedRewardEvent(const std::string& /*adUnitId*/,
                                                      const sdk::max::Reward& /*reward*/,
                                                      const sdk::max::AdInfo& adInfo)
{
    // Reports which ad gave the reward, not the amount; the AdMob counterpart prints the amount.
    MaxEvent(MaxEventType::ReceiveReward, MaxInfo(adInfo));
}

void AdFormatViewManager::Max_OnAdExpandedEvent(const std::string& /*adUnitId*/, const sdk::max::AdInfo& adInfo)
{
    MaxEvent(MaxEventType::Expanded, MaxInfo(adInfo));
}

void AdFormatViewManager::Max_OnAdCollapsedEvent(const std::string& /*adUnitId*/, const sdk::max::AdInfo& adInfo)
{
    MaxEvent(MaxEventType::Collapsed, MaxInfo(adInfo));
}

// ---- AdMob
// -----------------------------------------------------------------------------------------------------------

void AdFormatViewManager::Admob_OnLoadEvent(const std::string& /*adUnitId*/)
{
    if (AdUnitView* view = Unit(AdmobUnit)) view->UpdateStatusText(AdStatus::Loading);
}

void AdFormatViewManager::Admob_OnLoadedEvent(const std::string& /*adUnitId*/, const sdk::admob::ResponseInfo& info)
{
    // Same two steps as for MAX, on the AdMob view.
    if (AdUnitView* view = Unit(AdmobUnit)) view->UpdateStatusText(AdStatus::Ready);
    AdmobEvent(AdmobEventType::Loaded, NET::AdmobMediation::GetInfoAd(&info));
}

// The status stays as it was (Loading): only the event tells of the failure.
void AdFormatViewManager::Admob_OnLoadFailedEvent(const std::string& /*adUnitId*/, const sdk::admob::LoadAdError& error)
{
    AdmobEvent(AdmobEventType::LoadFailed, error.GetMessage());
}

void AdFormatViewManager::Admob_OnPaidEvent(const std::string& /*adUnitId*/, const sdk::admob::AdValue& value)
{
    AdmobEvent(AdmobEventType::AdPaid, NET::AdmobMediation::GetAdRev(&value));
    // valueMicros counts millionths of a currency unit: 2500 becomes 0.0025. The cast comes before
    // the division, so small values are not cut to zero by integer arithmetic.
    const float revenue = static_cast<float>(value.valueMicros) / 1000000.0f;
    if (AdUnitView* view = Unit(AdmobUnit)) view->RecordRevAndImpression(revenue);
}

void AdFormatViewManager::Admob_OnImpressionRecordedEvent(const std::string& /*adUnitId*/)
{
    // This event brings nothing but the unit id, so the info part stays empty; the same holds for
    // click, opened and closed.
    AdmobEvent(AdmobEventType::ImpressionRecord, "");
}

void AdFormatViewManager::Admob_OnClickedEvent(const std::string& /*adUnitId*/)
{
    AdmobEvent(AdmobEventType::Clicked, "");
}

void AdFormatViewManager::Admob_OnFullScreenContentOpenedEvent(const std::string& /*adUnitId*/)
{
    AdmobEvent(AdmobEventType::FullScreenContentOpened, "");
}

void AdFormatViewManager::Admob_OnFullScreenContentClosedEvent(const std::string& /*adUnitId*/)
{
    AdmobEvent(AdmobEventType::FullScreenContentClosed, "");
}

void AdFormatViewManager::Admob_OnFullScreenContentFailedEvent(const std::string& /*adUnitId*/,
                                                               const sdk::admob::AdError& error)
{
    // The status is left alone: a failed show is reported as an event only.
    AdmobEvent(AdmobEventType::FullScreenContentFailed, error.GetMessage());
}

void AdFormatViewManager::Admob_OnPlayerReceivedReward(const std::string& /*adUnitId*/,
                                                       const sdk::admob::Reward& reward)
{
    // Only the amount is printed, without the reward's type.
    AdmobEvent(AdmobEventType::ReceiveReward, engine::ToText(reward.amount));
}

// The strings are the names reflection knows, separate from the C++ identifiers. The two test
// buttons are registered as methods; `disconnects` is left out, being run-time state.
ZK_REFLECT(AdFormatViewManager, engine::Behaviour)
    .fullName("Tarn_Library.Debug.AdFormatViewManager")
    .field("debugText", &AdFormatViewManager::debugText)
    .field("unit", &AdFormatViewManager::unit)
    .field("inputPos", &AdFormatViewManager::inputPos)
    .field("showAdText", &AdFormatViewManager::showAdText)
    .method("ShowFAAd", &AdFormatViewManager::ShowFAAd)
    .method("ShowRwAd", &AdFormatViewManager::ShowRwAd);

} // namespace Tarn_Library::Debug
#endif
