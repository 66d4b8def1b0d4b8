#pragma once
// The game's own remote switches: thirteen Remote Config keys with number or text values. When the ad library's
// remote configuration completes, the component loads its cached values, sets them as Remote Config defaults,
// fetches with zero cache age, activates, reads the keys and caches them; at the same moment it sends the
// per-launch analytics. Every step runs on the main thread; a continuation that arrives after this component is
// gone does nothing.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/firebase/FirebaseApp.h"
#include "sdk/firebase/Task.h"

#include <optional>
#include <string>
#include <string_view>

class RemoteConfigControl : public engine::Behaviour
{
public:
    // The component created last, or none.
    static RemoteConfigControl* instance() { return instance_.Get(); }
    // The component; when there is none, a new object "RemoteConfig" with it (holding the creation defaults).
    static RemoteConfigControl* GetInstance();

    // The switches, in declaration order (creation defaults).
    int ads_time = 20;
    int native_ads = 0;
    int force_ads = 1;
    int banner = 0;
    int open_ads = 0;
    int break_time = 60; // s of unscaled play before the break interstitial is due
    int double_ads = 0;
    std::string ga_bn;
    std::string ga_rw;
    std::string ga_in;
    int rope = 0; // 0 hides the rope button
    int mrec = 0;
    int preview = 0; // 1 hides the hero-unlock button

    bool isFirebaseInitialized = false; // the defaults are in place
    sdk::firebase::DependencyStatus dependencyStatus = sdk::firebase::DependencyStatus::UnavailableOther;

    // Fetches with zero cache age and continues with FetchComplete.
    void FetchDataAsync();

    // The integer a remote text gives a number switch: its number form (0 for text that is not a number)
    // truncated toward zero and saturated at the int range; none for NaN and infinities, which keep the switch.
    static std::optional<int> SwitchNumber(std::string_view remoteText);

    void Awake() override;

private:
    friend struct RemoteConfigControlSteps; // tests drive the fetch outcomes the stand-in cannot produce

    void OnCompleteFirebase();
    void InitializeFirebase();
    void FetchComplete(const sdk::firebase::Task<void>& task);
    void RefrectProperties();
    void SaveData();
    void LoadData();

    static inline engine::Ref<RemoteConfigControl> instance_;
};
