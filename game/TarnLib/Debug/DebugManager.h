#pragma once
// The ad debug overlay: its own canvas with a floating button (DragNetBtn) that opens a panel of pages. The pages
// show every ad format on both networks (AdFormatViewManager), the build's ad settings, each remote configuration
// text beside the built-in one, the Adjust status and attribution with an install-source override, a native-ad
// readout (NADebugRealtime), the skip switches (ToggleFA, ToggleRW) and the MAX mediation debugger. Nothing in the
// game calls it; it listens and reads. On destroy every subscription it and its pages made goes.
//
// The Adjust app token and the unit ids reach the overlay's labels only, never the log or the trace.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Debug/AdFormatViewManager.h"
#include "game/TarnLib/Debug/DebugBehaviour.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class SceneObject;
}

namespace Tarn_Library::Debug
{

class DebugManager : public DebugBehaviour
{
public:
    using TextRef = engine::Ref<engine::Text>;

    // The preference the source override writes (read by AdjustManager at the next launch, debug builds only).
    static constexpr const char* DebugSourcePathKey = "debug_source_path";
    static constexpr const char* LastVersionKey = "LastVersion";
    // The install source of a source button; "" outside 0 to 4.
    static std::string SourceOf(int order);

    // ---- Frame ---------------------------------------------------------------------------------------------
    TextRef versionText;
    engine::Ref<engine::SceneObject> debugCanvas, openDebugBtn, debugPanel;

    // ---- Remote texts ----------------------------------------------------------------------------------------
    TextRef firebaseText;
    TextRef adsConfigText, adsConfigGGText, adsConfigApplovinText, adsConfigMtgText, adsConfigUnityText;
    TextRef customConfigText, customConfigGGText, customConfigApplovinText, customConfigMtgText, customConfigUnityText;
    TextRef dataNetworkText;
    TextRef localNetText; // the build's ad settings

    // ---- Format pages ------------------------------------------------------------------------------------------
    engine::Ref<AdFormatViewManager> banner, interstitial, reward, appOpen, native, mrec;

    // ---- Adjust ---------------------------------------------------------------------------------------------------
    TextRef adjustStatusText, adjustIDText, adjustStartType, adjustNote;
    TextRef adjustTrackerToken, adjustTrackerName, adjustNetwork, adjustCampaign, adjustAdgroup, adjustCreative,
        adjustClickLabel, adjustCostType, adjustCostAmount, adjustCostCurrency, adjustFbInstallReferrer;
    std::vector<engine::Ref<engine::Image>> adjustSourceImages; // index = source order
    std::vector<TextRef> adjustSourceTexts;
    TextRef adjustSourceNormalNetwork;
    TextRef adjustAdsConfig, adjustCustomConfig; // the texts in effect after attribution

    // ---- Operations ---------------------------------------------------------------------------------------------
    void ShowMediationDebugger();
    // Stores the install-source override for the next launch and marks the chosen button.
    void Adjust_OnClickUserSource(int order);
    void UpdateFirebaseText(const std::string& st);
    // Writes the remote text, indented, into `display` under a note of what did not parse: red when either side
    // is not a JSON object, else green when both are the same JSON tree, white when they differ.
    static void CheckRemoteConfig(std::string_view remote, std::string_view builtIn, engine::Text* display);
    // Deletes every preference and the app's persistent-data and cache folders (bound to nothing).
    void ClearAppData();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<AdFormatViewManager*> Pages() const;
    void CompareAllTexts();
    void CompareTextsInEffect();
    void ShowAttribution();
    void ShowAdjustComponent();
    std::string LocalNetText() const;

    std::vector<std::function<void()>> disconnects;
};

} // namespace Tarn_Library::Debug
