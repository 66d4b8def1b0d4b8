/*
 * Brings up Firebase, fetches the remote texts, copies them into the component's fields and the
 * preferences, and then starts or announces the ads according to the start-up mode. Control runs
 * as a chain of main-thread continuations: dependency check, defaults, fetch, activation, and
 * finally RefrectProperties. Once a fetch has been answered, success or failure, the chain ends in
 * RefrectProperties, so the fields are filled either way. The saved preferences feed back as the
 * defaults of the next launch.
 */
#include "game/TarnLib/NET/RemoteConfig.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/NetConfigsSO.h"
#include "sdk/firebase/RemoteConfig.h"

#include <chrono>
#include <map>
#include <optional>

namespace Tarn_Library::NET
{
namespace
{

using sdk::firebase::DependencyStatus;
using sdk::firebase::FirebaseRemoteConfig;
using sdk::firebase::Task;

void Status(const std::string& text)
{
    Common::Tarn_Event::FB_UpdateStatus.Invoke(text);
}

std::string TimeText(std::chrono::system_clock::time_point time)
{
    return engine::DateTimeText(std::chrono::system_clock::to_time_t(time));
}

// The preferences copy when the store has the key, else the built-in text.
std::string CachedOrBuiltIn(const char* key, const std::string& builtIn)
{
    // The presence of the key decides, not its content: a stored text wins over the built-in one
    // even when it is empty.
    return engine::PlayerPrefs::HasKey(key) ? engine::PlayerPrefs::GetString(key) : builtIn;
}

// The status text of a failed fetch whose reason is known.
std::optional<std::string> FailureText(const sdk::firebase::ConfigInfo& info)
{
    // Any other status gives no text, so a failure reason is reported only when the last fetch
    // really failed.
    if (info.lastFetchStatus != sdk::firebase::LastFetchStatus::Failure) return std::nullopt;
    switch (info.lastFetchFailureReason)
    {
    case sdk::firebase::FetchFailureReason::Throttled:
        return "Fetch throttled until " + TimeText(info.throttledEndTime);
    case sdk::firebase::FetchFailureReason::Error:
        return "Fetch failed for unknown reason";
    case sdk::firebase::FetchFailureReason::Other:
        // Leaves the switch and returns no text. OnFetched then reports "Fetch canceled" for a
        // faulted task, and nothing extra for one that completed.
        break;
    }
    return std::nullopt;
}

} // namespace

// Pairs each remote key with the field that holds its text. Reading and saving both walk this
// table, so a new key needs one row here and a larger array size. With too small a size the table
// does not compile; with too large a one, blank rows are left that both loops would still visit.
const std::array<RemoteConfig::Key, 11> RemoteConfig::Keys = {{
    {"dataNetwork", &RemoteConfig::data_network},
    {"ads_config", &RemoteConfig::ads_config},
    {"ads_config_google", &RemoteConfig::ads_config_google},
    {"ads_config_applovin", &RemoteConfig::ads_config_applovin},
    {"ads_config_mtg", &RemoteConfig::ads_config_mtg},
    {"ads_config_unity", &RemoteConfig::ads_config_unity},
    {"custom_config", &RemoteConfig::custom_config},
    {"custom_config_google", &RemoteConfig::custom_config_google},
    {"custom_config_applovin", &RemoteConfig::custom_config_applovin},
    {"custom_config_mtg", &RemoteConfig::custom_config_mtg},
    {"custom_config_unity", &RemoteConfig::custom_config_unity},
}};

void RemoteConfig::Awake()
{
    // 1.
    ins = this;
    // Keeps the component alive across scene changes, so the continuations of a fetch begun in one
    // scene still find it in the next.
    engine::DontDestroyOnLoad(gameObject());
}

void RemoteConfig::Start()
{
    // 2.
    Status("Init Firebase");
    InitFirebase();
}

void RemoteConfig::InitFirebase()
{
    // The continuation may run after this component is destroyed. It therefore captures a
    // reference that it resolves again, not the bare pointer, and does nothing when that yields
    // null. The fetch and the activation below do the same.
    const engine::Ref<RemoteConfig> self(this);
    sdk::firebase::ContinueOnMainThread<DependencyStatus>(sdk::firebase::FirebaseApp::CheckAndFixDependenciesAsync(),
                                                          [self](const Task<DependencyStatus>& task)
                                                          {
                                                              if (RemoteConfig* alive = self.Get())
                                                                  alive->OnDependencies(task);
                                                          });
}

void RemoteConfig::OnDependencies(const Task<DependencyStatus>& task)
{
    // A check that did not complete has no status of its own: it counts as unavailable.
    dependencyStatus = task.IsCompletedSuccessfully() ? task.Result() : DependencyStatus::UnavailableOther;
    if (dependencyStatus != DependencyStatus::Available)
    {
        engine::Log::Error("Could not resolve all Firebase dependencies: " + sdk::firebase::ToString(dependencyStatus));
        // The chain stops here: no fetch is made, RefrectProperties does not run, and neither of
        // its events is raised.
        return;
    }
    isFirebaseInitialized = true;
    InitializeRemoteConfig();
}

void RemoteConfig::InitializeRemoteConfig()
{
    // 3.
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    // Used for each built-in text when the settings asset cannot be loaded.
    const std::string none;
    const bool cached = engine::PlayerPrefs::HasKey("dataNetwork");
    // Three of the eleven keys get a default, which Remote Config returns from GetValue while it
    // has no activated value for that key.
    const std::map<std::string, sdk::firebase::DefaultValue> defaults = {
        {"dataNetwork", CachedOrBuiltIn("dataNetwork", settings ? settings->DataNetworkDefault() : none)},
        {"ads_config", CachedOrBuiltIn("ads_config", settings ? settings->AdsConfigsDefault() : none)},
        {"custom_config", CachedOrBuiltIn("custom_config", settings ? settings->CustomConfigsDefault() : none)},
    };
    FirebaseRemoteConfig::DefaultInstance().SetDefaultsAsync(defaults);
    Status(std::string("RemoteConfig configured and ready, cache: ") + engine::ToText(cached));
    // 4.
    FetchDataAsync();
}

void RemoteConfig::FetchDataAsync()
{
    const engine::Ref<RemoteConfig> self(this);
    // Zero is the cache expiration, so fetched values already on the device count as stale and the
    // server is asked again.
    sdk::firebase::ContinueOnMainThread<void>(FirebaseRemoteConfig::DefaultInstance().FetchAsync(0),
                                              [self](const Task<void>& task)
                                              {
                                                  if (RemoteConfig* alive = self.Get()) alive->OnFetched(task);
                                              });
}

void RemoteConfig::OnFetched(const Task<void>& task)
{
    // 5.
    using sdk::firebase::LastFetchStatus;
    const sdk::firebase::ConfigInfo info = FirebaseRemoteConfig::DefaultInstance().Info();
    const std::optional<std::string> failure = FailureText(info);
    if (task.IsCanceled() || task.IsFaulted())
    {
        // A fetch that fails faults its task; the fetch information tells why.
        Status(task.IsFaulted() && failure ? *failure : "Fetch canceled");
        // Runs after a failed fetch too: the fields then take the values activated earlier, or the
        // defaults.
        RefrectProperties();
        return;
    }
    if (info.lastFetchStatus == LastFetchStatus::Success)
    {
        const engine::Ref<RemoteConfig> self(this);
        // Fetched values reach GetValue only after activation, so the fields are read in the
        // continuation. Its bool is ignored, since the values are readable whether or not this
        // activation changed anything.
        sdk::firebase::ContinueOnMainThread<bool>(FirebaseRemoteConfig::DefaultInstance().ActivateAsync(),
                                                  [self](const Task<bool>&)
                                                  {
                                                      if (RemoteConfig* alive = self.Get()) alive->RefrectProperties();
                                                  });
        Status(
            engine::FormatComposite("Remote data loaded and ready (last fetch time {0}).", TimeText(info.fetchTime)));
        // Skips the call at the end, which would read the fields before activation and run the
        // whole start-up step a second time.
        return;
    }
    if (info.lastFetchStatus == LastFetchStatus::Pending)
        Status("Latest Fetch call still pending.");
    else if (failure)
        Status(*failure);
    RefrectProperties();
}

// The order matters to listeners: OnAllJsonsComplete fires with all fields filled but before they
// are saved and before isDataFetched is set, while OnFetchComplete comes last.
void RemoteConfig::RefrectProperties()
{
    // 6.1
    const FirebaseRemoteConfig& remote = FirebaseRemoteConfig::DefaultInstance();
    for (const Key& k : Keys)
        this->*(k.field) = remote.GetValue(k.key).StringValue();
    // 6.2
    OnAllJsonsComplete.Invoke();
    // 6.3
    SaveData();
    // 6.4
    isDataFetched = true;
    // 6.5
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    // Without the asset the mode is Awake, the same as the field's own default.
    const InitNetType mode = settings != nullptr ? settings->SetupAdType : InitNetType::Awake;
    switch (mode)
    {
    // The ads start from the texts just read: the record and the rules are handed over before
    // mediation is started, and listeners hear of completion only after all three calls.
    case InitNetType::RemoteConfigs:
        AdsManager::InitDataNetwork(data_network);
        AdsManager::InitAdsConfig(ads_config);
        AdsManager::InitMediation();
        OnFetchComplete.Invoke();
        break;
    // In this mode the ads start from the built-in texts, so the fetch is only announced.
    case InitNetType::Awake:
        OnFetchComplete.Invoke();
        break;
    // Nothing is started or announced here, as this mode waits for attribution to choose the
    // texts.
    case InitNetType::MMP:
        break;
    }
}

void RemoteConfig::SaveData()
{
    // Writes every key, so the next launch finds them in CachedOrBuiltIn. If this run read text A
    // for dataNetwork, a later launch that cannot fetch has A as its default, not the built-in
    // text.
    for (const Key& k : Keys)
        engine::PlayerPrefs::SetString(k.key, this->*(k.field));
}

ZK_REFLECT(RemoteConfig, engine::Behaviour).fullName("Tarn_Library.NET.RemoteConfig");

} // namespace Tarn_Library::NET
