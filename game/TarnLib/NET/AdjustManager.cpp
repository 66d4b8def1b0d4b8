/*
 * Runs as a chain of routines that begins in Start: wait until the SDK reports itself enabled, ask
 * for the attribution, then let two waiters run side by side. One raises OnNetworkReady, the other
 * names the network, with a time limit on the answer. The naming path then waits for the remote
 * configuration twice, first for its Firebase check and later for the fetched data, before the ads
 * may start. SDK callbacks write only into the shared answers block; NetworkName and
 * UserSourceOrder are written by the routines.
 */
#include "game/TarnLib/NET/AdjustManager.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/media/Application.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/Common/AdjustConst.h"
#include "game/TarnLib/Common/Master.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/FirebaseEvent.h"
#include "game/TarnLib/NET/NetConfigsSO.h"
#include "game/TarnLib/NET/RemoteConfig.h"

#include <array>

namespace Tarn_Library::NET
{
namespace
{

// The remote variants of each install source, by index.
struct SourceVariants
{
    // Pointers to members, not texts, so the table can be constexpr and the value is read from
    // whichever RemoteConfig exists at the time of use.
    std::string RemoteConfig::*customConfig;
    std::string RemoteConfig::*adsConfig;
};
// The order must match the numbers SourceIndex returns: "mtg" gives 2, which picks the third row.
constexpr std::array<SourceVariants, 4> Variants = {{
    {&RemoteConfig::custom_config_google, &RemoteConfig::ads_config_google},
    {&RemoteConfig::custom_config_applovin, &RemoteConfig::ads_config_applovin},
    {&RemoteConfig::custom_config_mtg, &RemoteConfig::ads_config_mtg},
    {&RemoteConfig::custom_config_unity, &RemoteConfig::ads_config_unity},
}};

} // namespace

// Looks for case-sensitive substrings and the first match wins, so "google_unity" gives 0, not 3,
// while "Google" gives -1.
int AdjustManager::SourceIndex(std::string_view networkName)
{
    if (networkName.empty()) return -1;
    const auto has = [&](std::string_view part) { return networkName.find(part) != std::string_view::npos; };
    if (has("google")) return 0;
    if (has("applovin")) return 1;
    if (has("mintegral") || has("mtg")) return 2;
    if (has("unity")) return 3;
    return -1;
}

std::optional<sdk::adjust::AdjustAttribution> AdjustManager::AdjustAttri() const
{
    // The copy is made under the lock, so the caller's value does not change if the worker stores
    // an answer meanwhile.
    std::lock_guard lock(answers->mutex);
    return answers->attribution;
}

void AdjustManager::Awake()
{
    if (ins.Get() == nullptr) ins = this;
}

void AdjustManager::Start()
{
    StartRoutine(FirstFrame());
}

engine::Routine AdjustManager::FirstFrame()
{
    // 1.
    if (!engine::Application::isEditor())
    {
        // The poll runs as its own routine and sets the flag this one waits for. In the editor
        // both are skipped.
        StartRoutine(WaitAdjustEnable());
        // Awaiters are named locals throughout: g++ 12 destroys a temporary of a co_await operand twice when the
        // routine is ended while it waits, which would release the shared answers twice.
        engine::WaitAwaiter untilEnabled = engine::WaitUntil([a = answers] { return a->enabled.load(); });
        co_await untilEnabled;
    }
    // 2.
    sdk::adjust::Adjust::GetAttribution(
        [a = answers](std::optional<sdk::adjust::AdjustAttribution> attribution)
        {
            {
                std::lock_guard lock(a->mutex);
                a->attribution = std::move(attribution);
            }
            // Set after the inner scope has released the lock, and also when the SDK answered
            // without an attribution, so the waiters go on in that case too.
            a->attributionReady.store(true);
        });
    // 3.
    StartRoutine(WaitDetectedNetwork());
    StartRoutine(WaitAttribution());
}

engine::Routine AdjustManager::WaitAdjustEnable()
{
    while (!answers->enabled.load())
    {
        sdk::adjust::Adjust::IsEnabled(
            [a = answers](bool enabled)
            {
                if (enabled) a->enabled.store(true);
            });
        co_await engine::NextFrame();
    }
}

engine::Routine AdjustManager::WaitAttribution()
{
    // No time limit here: without an answer the event is never raised.
    engine::WaitAwaiter untilArrived = engine::WaitUntil([a = answers] { return a->attributionReady.load(); });
    co_await untilArrived;
    OnNetworkReady.Invoke();
}

engine::Routine AdjustManager::WaitDetectedNetwork()
{
    // 1.
    const double start = engine::Time::timeAsDouble();
    while (true)
    {
        // Tested before the time limit, so an answer that is there in the very frame the limit is
        // reached still counts.
        if (answers->attributionReady.load())
        {
            const std::optional<sdk::adjust::AdjustAttribution> attribution = AdjustAttri();
            NetworkName = Common::Master::ConvertString(attribution ? attribution->network : std::string());
            break;
        }
        if (engine::Time::timeAsDouble() - start >= DetectTimeoutSeconds)
        {
            NetworkName = "time_out";
            break;
        }
        co_await engine::NextFrame();
    }
    // 2. The loader may not exist yet: keep waiting for one that passed its dependency check.
    engine::WaitAwaiter untilFirebase = engine::WaitUntil(
        []
        {
            const RemoteConfig* remote = RemoteConfig::Ins();
            return remote != nullptr && remote->isFirebaseInitialized;
        });
    co_await untilFirebase;
    // 3.
    StartRoutine(DetectScriptByUserSource());
}

engine::Routine AdjustManager::DetectScriptByUserSource()
{
    // 1. The override is honoured in debug builds only (release builds force IsDebug off).
    if (Common::Tarn_SETUP::IsDebug())
    {
        const std::string forced = engine::PlayerPrefs::GetString(Common::AdjustConst::DebugNetworkPath, "");
        // Replaces even "time_out", and must come before the index and the user property are
        // derived from the name.
        if (!forced.empty()) NetworkName = forced;
    }
    // 2.
    UserSourceOrder = SourceIndex(NetworkName);
    // 3.
    FirebaseEvent::SetUserProperty(UserPropertyName, NetworkName.empty() ? "blank" : NetworkName);
    // 4.
    engine::WaitAwaiter untilFetched = engine::WaitUntil(
        []
        {
            const RemoteConfig* remote = RemoteConfig::Ins();
            return remote != nullptr && remote->isDataFetched;
        });
    co_await untilFetched;
    // 5.
    CompleteDetected();
}

void AdjustManager::CompleteDetected()
{
    // 1.
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    // Outside MMP mode the chain ends here, after the user property has been reported.
    if (settings == nullptr || settings->SetupAdType != InitNetType::MMP) return;
    RemoteConfig* remote = RemoteConfig::Ins();
    if (remote == nullptr) return;
    // 2.
    if (UserSourceOrder >= 0 && UserSourceOrder < static_cast<int>(Variants.size()))
    {
        const SourceVariants& variants = Variants[static_cast<size_t>(UserSourceOrder)];
        // Both swaps must come before the Init calls below, which read the resulting fields. For
        // "time_out" the index is -1, so the default texts stay.
        ChangeCustomConfigIfAble(remote->*variants.customConfig);
        ChangeAdsConfigIfAble(remote->*variants.adsConfig);
    }
    // 3.
    AdsManager::InitDataNetwork(remote->data_network);
    AdsManager::InitAdsConfig(remote->ads_config);
    AdsManager::InitMediation();
    // 4.
    RemoteConfig::OnFetchComplete.Invoke();
}

void AdjustManager::ChangeCustomConfigIfAble(const std::string& text)
{
    RemoteConfig* remote = RemoteConfig::Ins();
    // An empty variant keeps the configuration already in place.
    if (remote != nullptr && !text.empty()) remote->custom_config = text;
}

void AdjustManager::ChangeAdsConfigIfAble(const std::string& text)
{
    RemoteConfig* remote = RemoteConfig::Ins();
    if (remote != nullptr && !text.empty()) remote->ads_config = text;
}

ZK_REFLECT(AdjustManager, engine::Behaviour).fullName("Tarn_Library.NET.AdjustManager");

} // namespace Tarn_Library::NET
