#pragma once
// The game's own app-open holder: an AdMob app-open ad that only the per-format start-up loads, and the settings'
// MAX app-open unit. The loading screen asks IsReady before its app-open request.
//
// Threads: the SDKs answer on their workers, where the holder only logs; keeping the ad, its analytics, reloads and
// the time scale are queued through AdsManager::AdsEnqueueCallback. Everything else is main-thread only.

#include <functional>
#include <memory>
#include <string>

namespace sdk::admob
{
class AppOpenAd;
}

class AppOpenManager
{
public:
    // The one holder, made on first use. Main thread.
    static AppOpenManager& Instance();

    std::shared_ptr<sdk::admob::AppOpenAd> appOpenAd;
    std::function<void()> OnAdsLoaded; // raised when appOpenAd has loaded

    // The MAX app-open unit is ready, else the AdMob ad exists and can show.
    static bool IsReady();
    // The settings' MAX app-open unit id ("" without a sandbox or entry). Never logged.
    static std::string MaxAppOpenId();

    // Drops the AdMob ad and loads one for the settings' "admobAppOpen" unit.
    void RequestAdmob();
    // Loads the MAX app-open unit.
    void RequestMAX();
    // Shows the ready MAX ad, else a showable AdMob one, stamping the facade's ads_time.
    void ShowAppOpen();
    // Shows the MAX ad when ready, else loads it; answers whether it was ready.
    bool ShowAdIfReady();
    // The MAX app-open handlers: displayed slows the game to 0.01, hidden reloads and restores 1 (and the physics
    // step 0.02), revenue goes to the facade's MAX senders. Subscribed once.
    void SubscribeMaxHandlers();

    // Adjust ad-revenue records without the facade's bound.
    static void SendAdjustRevenueMAX(double revenue, const std::string& unitId, const std::string& placement,
                                     const std::string& networkName);
    static void SendAdjustRevenueAdmob(double valueMicros, const std::string& currencyCode);

    // Forgets the ad, the callback and the MAX subscriptions (the sandbox's teardown drops the listeners).
    static void Reset();

private:
    void RegisterHandlers(const std::shared_ptr<sdk::admob::AppOpenAd>& ad);
    bool maxSubscribed = false;
};
