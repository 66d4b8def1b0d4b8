/*
 * Builds the overlay's object tree in code, bottom up: Label and Page create the small parts, and
 * BuildOverlay hangs them under one root and fills the manager's references. MakeIn carries the
 * rule the rest relies on: a root starts inactive, so components below it can be wired before
 * their creation steps run. BuildOverlay ends that phase by activating the root. The ad skip
 * switches are shared by the whole process, so the fixture clears them on both sides of each test.
 */
#ifndef ZK_RELEASE
#include "tests/game/TarnLib/Debug/OverlayWorld.h"

#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/TarnLib/NET/AdsManager.h"

namespace overlay_test
{

using namespace Tarn_Library;

// Clears whatever an earlier test may have left in the switches, so each test starts with ads not
// skipped.
OverlayWorld::OverlayWorld()
{
    NET::AdsManager::SetIgnoreInterstitial(false);
    NET::AdsManager::SetIgnoreReward(false);
}

// Clears them again, so that a test which failed or returned early does not pass its switches on
// to the next one.
OverlayWorld::~OverlayWorld()
{
    NET::AdsManager::SetIgnoreInterstitial(false);
    NET::AdsManager::SetIgnoreReward(false);
}

Common::Tarn_SETUP& OverlayWorld::MakeSetup(bool isDebug)
{
    auto& setup = Make("Setup").AddComponent<Common::Tarn_SETUP>();
    setup.isDebug = isDebug;
    return setup;
}

// Only an object without a parent is switched off here. A child keeps its own active flag and is
// held back by an inactive ancestor, so one SetActive(true) on the root wakes the whole tree.
// Under a parent that is already active, the child is live at once.
engine::SceneObject& OverlayWorld::MakeIn(engine::SceneObject* parent, const std::string& name)
{
    engine::SceneObject& o = Make(name);
    if (parent != nullptr)
        o.transform().SetParent(&parent->transform(), false);
    else
        o.SetActive(false);
    return o;
}

engine::Text& OverlayWorld::Label(engine::SceneObject& parent, const std::string& name)
{
    engine::SceneObject& o = MakeIn(&parent, name);
    o.AddComponent<engine::RectTransform>();
    return o.AddComponent<engine::Text>();
}

// Wires one format page completely. Under an inactive ancestor nothing starts until that ancestor
// is activated; under an active one the components are live while their fields are still being
// set.
Debug::AdFormatViewManager& OverlayWorld::Page(engine::SceneObject& parent, const std::string& name)
{
    engine::SceneObject& o = MakeIn(&parent, name);
    auto& page = o.AddComponent<Debug::AdFormatViewManager>();
    page.debugText = Label(o, "debugText");
    page.showAdText = Label(o, "showAdText");
    engine::SceneObject& input = MakeIn(&o, "inputPos");
    page.inputPos = input.AddComponent<engine::InputField>();
    // The order fixes the indices in page.unit: 0 is the Max view and 1 is the Admob view.
    for (const char* unitName : {"Max", "Admob"})
    {
        engine::SceneObject& u = MakeIn(&o, unitName);
        auto& view = u.AddComponent<Debug::AdUnitView>();
        view.impressionText = Label(u, "impression");
        view.revenueText = Label(u, "revenue");
        view.statusText = Label(u, "status");
        view.eventNameText = Label(u, "eventName");
        view.eventInfoText = Label(u, "eventInfo");
        page.unit.emplace_back(view);
    }
    return page;
}

Debug::DebugManager& OverlayWorld::BuildOverlay()
{
    // Kept in a member so that a test can reach the root after the build, for example to switch it
    // off.
    overlayRoot = &MakeIn(nullptr, "AdDebugOverlay");
    engine::SceneObject& root = *overlayRoot;
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>();
    // Added while the root is inactive, so the manager's creation steps wait until the references
    // below are filled.
    auto& m = root.AddComponent<Debug::DebugManager>();
    m.debugCanvas = root;
    m.openDebugBtn = MakeIn(&root, "openDebugBtn");
    engine::SceneObject& panel = MakeIn(&root, "debugPanel");
    m.debugPanel = panel;
    // Creates the label under the panel and stores it in the given field. Each label object is
    // named after its field, which keeps failures and lookups by name readable.
    const auto label = [&](engine::Ref<engine::Text>& field, const char* name) { field = Label(panel, name); };
    label(m.versionText, "versionText");
    label(m.firebaseText, "firebaseText");
    label(m.adsConfigText, "adsConfigText");
    label(m.adsConfigGGText, "adsConfigGGText");
    label(m.adsConfigApplovinText, "adsConfigApplovinText");
    label(m.adsConfigMtgText, "adsConfigMtgText");
    label(m.adsConfigUnityText, "adsConfigUnityText");
    label(m.customConfigText, "customConfigText");
    label(m.customConfigGGText, "customConfigGGText");
    label(m.customConfigApplovinText, "customConfigApplovinText");
    label(m.customConfigMtgText, "customConfigMtgText");
    label(m.customConfigUnityText, "customConfigUnityText");
    label(m.dataNetworkText, "dataNetworkText");
    label(m.localNetText, "localNetText");
    label(m.adjustStatusText, "adjustStatusText");
    label(m.adjustIDText, "adjustIDText");
    label(m.adjustStartType, "adjustStartType");
    label(m.adjustNote, "adjustNote");
    label(m.adjustTrackerToken, "adjustTrackerToken");
    label(m.adjustTrackerName, "adjustTrackerName");
    label(m.adjustNetwork, "adjustNetwork");
    label(m.adjustCampaign, "adjustCampaign");
    label(m.adjustAdgroup, "adjustAdgroup");
    label(m.adjustCreative, "adjustCreative");
    label(m.adjustClickLabel, "adjustClickLabel");
    label(m.adjustCostType, "adjustCostType");
    label(m.adjustCostAmount, "adjustCostAmount");
    label(m.adjustCostCurrency, "adjustCostCurrency");
    label(m.adjustFbInstallReferrer, "adjustFbInstallReferrer");
    label(m.adjustSourceNormalNetwork, "adjustSourceNormalNetwork");
    label(m.adjustAdsConfig, "adjustAdsConfig");
    label(m.adjustCustomConfig, "adjustCustomConfig");
    // Image and text are appended in the same pass, so equal indices in the two lists belong to
    // the same button.
    for (int i = 0; i < 5; ++i)
    {
        engine::SceneObject& button = MakeIn(&panel, "source" + std::to_string(i));
        button.AddComponent<engine::RectTransform>();
        m.adjustSourceImages.emplace_back(button.AddComponent<engine::Image>());
        m.adjustSourceTexts.emplace_back(Label(button, "text"));
    }
    m.banner = Page(panel, "banner");
    m.interstitial = Page(panel, "interstitial");
    m.reward = Page(panel, "reward");
    m.appOpen = Page(panel, "appOpen");
    m.native = Page(panel, "native");
    m.mrec = Page(panel, "mrec");
    // Must stay last: a reference assigned after this line would be missing when the creation
    // steps run.
    root.SetActive(true);
    return m;
}

std::string OverlayWorld::TextOf(const engine::Ref<engine::Text>& label)
{
    return label.Get() != nullptr ? label.Get()->text() : "<none>";
}

} // namespace overlay_test
#endif
