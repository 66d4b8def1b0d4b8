#pragma once
// One format page of the ad debug overlay: a status line fed by the mediation layer and both networks, a unit view
// per network (index 0 AppLovin MAX, index 1 AdMob), and on the interstitial and rewarded pages test buttons.
//
// Threads: the hub's events arrive on the main thread. The MAX SDK's own callbacks arrive on its worker; the page
// copies their arguments there and queues the handler through AdsManager::AdsEnqueueCallback with a weak handle, so
// a page destroyed before its queued callback runs is skipped. Every subscription goes in Disconnect (also when the
// page is destroyed).

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Debug/AdUnitView.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "sdk/admob/AdTypes.h"
#include "sdk/max/MaxTypes.h"
#include "sdk/sandbox/CallbackList.h"

#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace Tarn_Library::Debug
{

// The overlay's format pages, in the order of DebugManager's fields.
enum class AdPage
{
    Banner,
    Interstitial,
    Reward,
    AppOpen,
    Native,
    Mrec,
};

class AdFormatViewManager : public DebugBehaviour
{
public:
    static constexpr int MaxUnit = 0, AdmobUnit = 1;

    engine::Ref<engine::Text> debugText;
    std::vector<engine::Ref<AdUnitView>> unit; // two views; a missing one is skipped
    engine::Ref<engine::InputField> inputPos;  // placement of the interstitial test
    engine::Ref<engine::Text> showAdText;

    // Unit views to their defaults, the status line to "----".
    void Init();
    void UpdateDebugText(const std::string& st);       // "[MEDIATION] " + st
    void Max_UpdateDebugText(const std::string& st);   // "[MAX] " + st
    void Admob_UpdateDebugText(const std::string& st); // "[ADMOB] " + st

    // Test buttons.
    void ShowFAAd();
    void ShowRwAd();

    // ---- AppLovin MAX handlers (unit 0) ---------------------------------------------------------------------
    void Max_OnLoadEvent(const std::string& adUnitId);
    void Max_OnLoadedEvent(const std::string& adUnitId, const sdk::max::AdInfo& adInfo);
    void Max_OnLoadFailedEvent(const std::string& adUnitId, const sdk::max::ErrorInfo& errorInfo);
    void Max_OnDisplayedEvent(const std::string& adUnitId, const sdk::max::AdInfo& adInfo);
    void Max_OnAdFailedToDisplayEvent(const std::string& adUnitId, const sdk::max::ErrorInfo& errorInfo,
                                      const sdk::max::AdInfo& adInfo);
    void Max_OnClickedEvent(const std::string& adUnitId, const sdk::max::AdInfo& adInfo);
    void Max_OnHiddenEvent(const std::string& adUnitId, const sdk::max::AdInfo& adInfo);
    void Max_OnAdRevenuePaidEvent(const std::string& adUnitId, const sdk::max::AdInfo& adInfo);
    void Max_OnAdReceivedRewardEvent(const std::string& adUnitId, const sdk::max::Reward& reward,
                                     const sdk::max::AdInfo& adInfo);
    void Max_OnAdExpandedEvent(const std::string& adUnitId, const sdk::max::AdInfo& adInfo);
    void Max_OnAdCollapsedEvent(const std::string& adUnitId, const sdk::max::AdInfo& adInfo);

    // ---- AdMob handlers (unit 1) ----------------------------------------------------------------------------
    void Admob_OnLoadEvent(const std::string& adUnitId);
    void Admob_OnLoadedEvent(const std::string& adUnitId, const sdk::admob::ResponseInfo& info);
    void Admob_OnLoadFailedEvent(const std::string& adUnitId, const sdk::admob::LoadAdError& error);
    void Admob_OnPaidEvent(const std::string& adUnitId, const sdk::admob::AdValue& value);
    void Admob_OnImpressionRecordedEvent(const std::string& adUnitId);
    void Admob_OnClickedEvent(const std::string& adUnitId);
    void Admob_OnFullScreenContentOpenedEvent(const std::string& adUnitId);
    void Admob_OnFullScreenContentClosedEvent(const std::string& adUnitId);
    void Admob_OnFullScreenContentFailedEvent(const std::string& adUnitId, const sdk::admob::AdError& error);
    void Admob_OnPlayerReceivedReward(const std::string& adUnitId, const sdk::admob::Reward& reward);

    // ---- Subscriptions --------------------------------------------------------------------------------------
    // Connects the page to the sources of its format (the wiring table).
    void Connect(AdPage page);
    // A hub event (main thread), held until Disconnect.
    template <class... A, class... H>
    void Listen(engine::Event<A...>& event, void (AdFormatViewManager::*handler)(H...))
    {
        const engine::EventToken token = event.Add(*this, [this, handler](A... args) { (this->*handler)(args...); });
        disconnects.push_back([&event, token] { event.Remove(token); });
    }
    // A MAX SDK callback list: the handler runs on the main thread with copies of the arguments.
    template <class... A, class... H>
    void ListenMax(sdk::sandbox::CallbackList<A...>& list, void (AdFormatViewManager::*handler)(H...))
    {
        const engine::Ref<AdFormatViewManager> self(this);
        const sdk::sandbox::CallbackToken token =
            list.Add(*this,
                     [self, handler](A... args)
                     {
                         NET::AdsManager::AdsEnqueueCallback(
                             [self, handler, copies = std::make_tuple(std::decay_t<A>(args)...)]
                             {
                                 if (AdFormatViewManager* page = self.Get())
                                     std::apply([&](const auto&... a) { (page->*handler)(a...); }, copies);
                             });
                     });
        disconnects.push_back([&list, token] { list.Remove(token); });
    }
    // Drops every subscription of the page.
    void Disconnect();
    size_t SubscriptionCount() const { return disconnects.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    AdUnitView* Unit(int index) const
    {
        return static_cast<size_t>(index) < unit.size() ? unit[static_cast<size_t>(index)].Get() : nullptr;
    }
    void SetDebugText(std::string text);
    void SetShowAdText(std::string text);
    void MaxEvent(Common::MaxEventType type, const std::string& info);
    void AdmobEvent(Common::AdmobEventType type, const std::string& info);

    std::vector<std::function<void()>> disconnects;
};

} // namespace Tarn_Library::Debug
