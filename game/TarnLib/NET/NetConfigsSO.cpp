/*
 * Loads the settings asset when it is first asked for, keeps it in one shared reference, and
 * registers its fields with the engine's reflection under the names given as strings.
 */
#include "game/TarnLib/NET/NetConfigsSO.h"

#include "engine/core/Reflection.h"
#include "game/TarnLib/Common/LoadSource.h"

namespace Tarn_Library::NET
{

NetConfigsSO* NetConfigsSO::Ins()
{
    // The reference can still resolve while the asset is waiting to be destroyed, so that state
    // counts as a miss. Without the second test, callers could receive an object about to go away.
    if (NetConfigsSO* cached = ins.Get(); cached != nullptr && !cached->destroyPending()) return cached;
    // The result is stored even when the load finds nothing. The next call then misses again and
    // retries, and this call returns null, which callers have to handle.
    ins = Common::LoadSource::LoadObject<NetConfigsSO>(AssetName);
    return ins.Get();
}

// Each string is tied to its member only by this list, so renaming a member leaves the registered
// name unchanged.
ZK_REFLECT(NetConfigsSO, engine::ScriptableAsset)
    .fullName("Tarn_Library.NET.NetConfigsSO")
    .field("firebaseDebuggable", &NetConfigsSO::firebaseDebuggable)
    .field("adjustVersion", &NetConfigsSO::adjustVersion)
    .field("SetupAdType", &NetConfigsSO::SetupAdType)
    .field("IsMediationManually", &NetConfigsSO::IsMediationManually)
    .field("IsInitAOManually", &NetConfigsSO::IsInitAOManually)
    .field("IsInitFAManually", &NetConfigsSO::IsInitFAManually)
    .field("IsInitRWManually", &NetConfigsSO::IsInitRWManually)
    .field("IsInitBNManually", &NetConfigsSO::IsInitBNManually)
    .field("IsInitMRECManually", &NetConfigsSO::IsInitMRECManually)
    .field("useAppOpenWhenLaunch", &NetConfigsSO::useAppOpenWhenLaunch)
    .field("ignoreAppOpenFirstTime", &NetConfigsSO::ignoreAppOpenFirstTime)
    .field("waitAppOpenTimer", &NetConfigsSO::waitAppOpenTimer)
    .field("appOpenIdAdmobAndroid", &NetConfigsSO::appOpenIdAdmobAndroid)
    .field("appOpenIdAdmobIOS", &NetConfigsSO::appOpenIdAdmobIOS)
    .field("breakAdsIgnoreTimeScale", &NetConfigsSO::breakAdsIgnoreTimeScale)
    .field("dataNetworkAndroid", &NetConfigsSO::dataNetworkAndroid)
    .field("dataNetworkIOS", &NetConfigsSO::dataNetworkIOS)
    .field("adsConfigsAndroid", &NetConfigsSO::adsConfigsAndroid)
    .field("adsConfigsIOS", &NetConfigsSO::adsConfigsIOS)
    .field("customConfigsAndroid", &NetConfigsSO::customConfigsAndroid)
    .field("customConfigsIOS", &NetConfigsSO::customConfigsIOS);

} // namespace Tarn_Library::NET
