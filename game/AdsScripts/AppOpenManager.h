#pragma once
// The game's own app-open holder: an AdMob app-open ad that only the per-format start-up loads, and the MAX
// app-open unit of the keys file. The loading screen asks IsReady before its app-open request.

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
    // The keys file's MAX app-open unit id ("" without a sandbox or entry). Never logged.
    static std::string MaxAppOpenId();
};
