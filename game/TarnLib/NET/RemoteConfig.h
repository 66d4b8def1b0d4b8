#pragma once
// The remote-configuration loader: checks the Firebase dependencies, registers the cached (else built-in) ad texts
// as Remote Config defaults, fetches with zero cache age, activates, reads the eleven texts, caches them in the
// preferences store and announces them. Depending on the settings' start-up mode it also starts the ads
// (RemoteConfigs), only announces (Awake), or leaves both to the attribution manager (MMP). Every step runs on
// the main thread; a task continuation that arrives after this component is gone does nothing.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "sdk/firebase/FirebaseApp.h"
#include "sdk/firebase/Task.h"

#include <array>
#include <string>

namespace Tarn_Library::NET
{

class RemoteConfig : public engine::Behaviour
{
public:
    // The component created last, or none.
    static RemoteConfig* Ins() { return ins.Get(); }
    // Configuration is available: raised once per launch when the dependency check passed, also after a failed
    // fetch (with cached or built-in texts); never in mode MMP (the attribution manager raises it). Main thread.
    static inline engine::Event<> OnFetchComplete;
    // The eleven texts have just been read. Main thread.
    static inline engine::Event<> OnAllJsonsComplete;

    bool isDataFetched = false;         // the texts have been read at least once in this run
    bool isFirebaseInitialized = false; // the dependency check passed
    sdk::firebase::DependencyStatus dependencyStatus = sdk::firebase::DependencyStatus::UnavailableOther;

    // The texts of the eleven remote keys (the preferences keys are the same).
    std::string data_network;        // "dataNetwork"
    std::string ads_config;          // "ads_config"
    std::string ads_config_google;   // "ads_config_google"
    std::string ads_config_applovin; // "ads_config_applovin"
    std::string ads_config_mtg;      // "ads_config_mtg"
    std::string ads_config_unity;    // "ads_config_unity"
    std::string custom_config;       // "custom_config"
    std::string custom_config_google;
    std::string custom_config_applovin;
    std::string custom_config_mtg;
    std::string custom_config_unity;

    // The start-up steps, in the order the component runs them.
    void InitFirebase();
    void InitializeRemoteConfig();
    void FetchDataAsync();
    // Writes the eleven texts to the preferences store under their keys.
    void SaveData();

    void Awake() override;
    void Start() override;

private:
    struct Key
    {
        const char* key;
        std::string RemoteConfig::*field;
    };
    // The key table, in reading order.
    static const std::array<Key, 11> Keys;

    void OnDependencies(const sdk::firebase::Task<sdk::firebase::DependencyStatus>& task);
    void OnFetched(const sdk::firebase::Task<void>& task);
    // Reads the eleven values, announces, caches, and continues by start-up mode.
    void RefrectProperties();

    static inline engine::Ref<RemoteConfig> ins;
};

} // namespace Tarn_Library::NET
