#pragma once
// The ad library's settings asset "Configs SO": start-up mode, manual-start switches, launch app-open settings,
// the AdMob app-open unit id and the built-in JSON texts that stand in for the remote ones. Read-only at run time.
// The repository's copy holds placeholders; real unit ids belong to the build's own copy of the asset.

#include "engine/assets/ScriptableAsset.h"
#include "engine/core/Object.h"

#include <string>

namespace Tarn_Library::NET
{

enum class AdjustVersion
{
    Adjust_v4 = 0,
    Adjust_v5 = 1,
};

// When the ads start.
enum class InitNetType
{
    Awake = 0,         // on the facade's creation, from the built-in texts
    RemoteConfigs = 1, // after the remote fetch
    MMP = 2,           // after attribution has chosen the install-source texts
};

class NetConfigsSO : public engine::ScriptableAsset
{
public:
    static constexpr const char* AssetName = "Configs SO";

    // The cached asset, loaded through LoadSource on first use and again once destroyed; none (retried on the
    // next call) when the catalogue has no such asset. Readers fall back to the creation defaults below.
    static NetConfigsSO* Ins();

    bool firebaseDebuggable = false; // echo every analytics event to the log
    AdjustVersion adjustVersion = AdjustVersion::Adjust_v5;
    InitNetType SetupAdType = InitNetType::Awake;
    bool IsMediationManually = false; // the automatic start never picks a core
    bool IsInitAOManually = false;    // formats left out of the automatic start
    bool IsInitFAManually = false;
    bool IsInitRWManually = false;
    bool IsInitBNManually = false;
    bool IsInitMRECManually = false;
    bool useAppOpenWhenLaunch = false;
    bool ignoreAppOpenFirstTime = false;
    float waitAppOpenTimer = 0; // s
    std::string appOpenIdAdmobAndroid, appOpenIdAdmobIOS;
    bool breakAdsIgnoreTimeScale = true;
    std::string dataNetworkAndroid, dataNetworkIOS;
    std::string adsConfigsAndroid, adsConfigsIOS;
    std::string customConfigsAndroid, customConfigsIOS;

    // Per-platform values: the build is Android, so these return the Android fields.
    float WaitAppOpenTimer() const { return waitAppOpenTimer; }
    float AppOpenTimerReal() const { return waitAppOpenTimer; }
    const std::string& AppOpenIdAdmob() const { return appOpenIdAdmobAndroid; }
    const std::string& DataNetworkDefault() const { return dataNetworkAndroid; }
    const std::string& AdsConfigsDefault() const { return adsConfigsAndroid; }
    const std::string& CustomConfigsDefault() const { return customConfigsAndroid; }

private:
    static inline engine::Ref<NetConfigsSO> ins; // main thread
};

} // namespace Tarn_Library::NET
