/*
 * Fills a debug panel with the ad settings, remote configuration and attribution of the running
 * game. Awake passes the gate, writes the texts known at once, prepares the format pages and then
 * subscribes to four events, whose handlers write later results into the labels. Start adds the
 * canvas size and the Adjust component's state. Each subscription leaves an undo step in
 * disconnects, and OnDestroy runs these before it disconnects the pages. The operations that open
 * the mediation debugger, store a source or clear data check admitted() first, so a refused
 * overlay changes nothing.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/Debug/DebugManager.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/media/Application.h"
#include "engine/media/Screen.h"
#include "engine/net/Files.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdjustManager.h"
#include "game/TarnLib/NET/NetConfigsSO.h"
#include "game/TarnLib/NET/RemoteConfig.h"
#include "sdk/adjust/AdjustComponent.h"
#include "sdk/max/MaxSdk.h"

#include <array>

namespace Tarn_Library::Debug
{
namespace
{

using NET::NetConfigsSO;
using NET::RemoteConfig;

// The index is the order a source button passes in, and also the index into adjustSourceImages and
// adjustSourceTexts. Reordering this list without the buttons would store one source while marking
// another.
constexpr std::array<const char*, 5> kSources = {"organic", "google", "applovin", "mtg", "unity"};

void Write(const DebugManager::TextRef& label, std::string text)
{
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

// Takes the common base of images and texts, so one helper colours both; a null graphic is
// skipped.
void Paint(engine::Graphic* graphic, const engine::Color& colour)
{
    if (graphic != nullptr) graphic->SetColor(colour);
}

void SetActive(const engine::Ref<engine::SceneObject>& object, bool on)
{
    if (engine::SceneObject* o = object.Get()) o->SetActive(on);
}

// The switch has no default label, so a compiler can warn when an enumerator is added. A value
// outside the enumerators falls through to the last return and reads "Awake".
const char* SetupTypeName(NET::InitNetType type)
{
    switch (type)
    {
    case NET::InitNetType::Awake:
        return "Awake";
    case NET::InitNetType::RemoteConfigs:
        return "RemoteConfigs";
    case NET::InitNetType::MMP:
        return "MMP";
    }
    return "Awake";
}

// One side of a comparison: the text as an indented JSON object, or the parser's message.
struct Side
{
    // Set only when the text parsed to a JSON object. When it is empty, indented is empty too and
    // error holds the reason.
    std::optional<nlohmann::json> tree;
    std::string indented;
    std::string error;
};

Side ReadSide(std::string_view text)
{
    engine::JsonInput::Parsed parsed = engine::JsonInput::Parse(text);
    if (!parsed.value) return {std::nullopt, {}, parsed.error};
    // A bare array, number or string is valid JSON but has no keys to compare, so it counts as a
    // failure: [1,2] ends here, {} does not.
    if (!parsed.value->is_object()) return {std::nullopt, {}, "the text is not a JSON object"};
    Side side;
    // The replace handler puts a substitute character where a string holds invalid UTF-8; the
    // default handler would throw from dump. The 4 is the indent width in spaces.
    side.indented = parsed.value->dump(4, ' ', false, nlohmann::json::error_handler_t::replace);
    // Moved only after dump has read it, since the move leaves the parsed value without its
    // content.
    side.tree = std::move(parsed.value);
    return side;
}

// The settings asset, or its creation defaults without one.
const NetConfigsSO& Settings()
{
    // Built once, on the first call, and kept for the rest of the run, so the returned reference
    // stays valid. The asset itself is looked up on each call, so one that becomes available later
    // replaces the fallback.
    static const NetConfigsSO fallback;
    const NetConfigsSO* so = NetConfigsSO::Ins();
    return so != nullptr ? *so : fallback;
}

} // namespace

std::string DebugManager::SourceOf(int order)
{
    // The range is checked before the cast, because -1 cast to size_t would be a huge index. Order
    // 3 gives "mtg"; -1 and 5 both give "".
    return order >= 0 && order < static_cast<int>(kSources.size()) ? kSources[static_cast<size_t>(order)] : "";
}

// ---- Creation --------------------------------------------------------------------------------------------------

void DebugManager::Awake()
{
    // Leaving here means nothing was subscribed, so disconnects stays empty and OnDestroy has no
    // event to undo.
    if (!Admit()) return;
    // 1.
    const std::string version = engine::Application::version();
    // The current version is also the fallback, so without a stored LastVersion both halves show
    // the same number.
    Write(versionText, "VER: " + version + "| LAST VER: " + engine::PlayerPrefs::GetString(LastVersionKey, version));
    // 2.
    SetActive(debugCanvas, true);
    SetActive(openDebugBtn, false);
    SetActive(debugPanel, false);
    // 3.
    for (const TextRef* label : {&adsConfigText, &adsConfigGGText, &adsConfigApplovinText, &adsConfigMtgText,
                                 &adsConfigUnityText, &customConfigText, &dataNetworkText})
        Write(*label, "LOADING ...");
    // 4.
    Write(localNetText, LocalNetText());
    // 5. (the pages may not have run their own creation hook yet)
    const std::vector<AdFormatViewManager*> pages = Pages();
    // Must stay in the order of Pages(), because the loop that connects the pages pairs the two
    // lists by index: entry 3 is appOpen there and AdPage::AppOpen here.
    const std::array<AdPage, 6> kinds = {AdPage::Banner,  AdPage::Interstitial, AdPage::Reward,
                                         AdPage::AppOpen, AdPage::Native,       AdPage::Mrec};
    // Admit is called directly because it sets the page's admitted flag even before the page's own
    // Awake. All pages are initialised in this first pass, so an update that arrives while a later
    // page connects does not meet one still waiting for Init.
    for (AdFormatViewManager* page : pages)
        if (page != nullptr && page->Admit()) page->Init();
    // A missing page leaves a null entry instead of shortening the list, so the other pages keep
    // their matching kind.
    for (size_t i = 0; i < kinds.size(); ++i)
        if (pages[i] != nullptr && pages[i]->admitted()) pages[i]->Connect(kinds[i]);
    // 6.
    const auto listen = [this](auto& event, auto handler)
    {
        // The undo step keeps the event by reference and the token by value, so the event must
        // outlive this overlay. The handlers capture this, so each one has to be removed before
        // the object goes.
        const engine::EventToken token = event.Add(*this, handler);
        disconnects.push_back([&event, token] { event.Remove(token); });
    };
    listen(Common::Tarn_Event::FB_UpdateStatus, [this](const std::string& st) { UpdateFirebaseText(st); });
    // This event repaints the eleven comparisons with the built-in texts, while the fetch event
    // below repaints only the two texts in effect and the network name.
    listen(RemoteConfig::OnAllJsonsComplete, [this] { CompareAllTexts(); });
    listen(RemoteConfig::OnFetchComplete, [this] { CompareTextsInEffect(); });
    listen(NET::AdjustManager::OnNetworkReady, [this] { ShowAttribution(); });
}

// Called once, from Awake, so a setting changed later in the run does not show in the label.
std::string DebugManager::LocalNetText() const
{
    const NetConfigsSO& c = Settings();
    const auto flag = [](bool on) { return engine::ToText(on); };
    // The explicit std::string makes the first + a string concatenation, since two plain literals
    // cannot be added. Everything after it appends to that string from left to right.
    return "\n\nMEDIATION" + std::string("\nSetupAdType: ") + SetupTypeName(c.SetupAdType) +
           "\nIsMediationManually: " + flag(c.IsMediationManually) + "\nIsInitAOManually: " + flag(c.IsInitAOManually) +
           "\nIsInitFAManually: " + flag(c.IsInitFAManually) + "\nIsInitRWManually: " + flag(c.IsInitRWManually) +
           "\nIsInitBNManually: " + flag(c.IsInitBNManually) + "\nIsInitMRECManually: " + flag(c.IsInitMRECManually) +
           "\n\nAPP OPEN" + "\nEnable: " + flag(c.useAppOpenWhenLaunch) +
           "\nWait time: " + engine::ToText(c.WaitAppOpenTimer()) + "\nID Admob: " + c.AppOpenIdAdmob();
}

std::vector<AdFormatViewManager*> DebugManager::Pages() const
{
    // Unassigned pages stay in the list as null, so each position keeps its meaning and callers
    // must test every entry.
    return {banner.Get(), interstitial.Get(), reward.Get(), appOpen.Get(), native.Get(), mrec.Get()};
}

void DebugManager::Start()
{
    if (!admitted()) return;
    // The reference size follows the screen's orientation at start: 1170 by 2532 gets 1080 by
    // 1920, and 2532 by 1170 gets 1920 by 1080. A square screen counts as landscape because the
    // comparison is strict. It is not recomputed when the device turns.
    if (engine::SceneObject* canvasObject = debugCanvas.Get())
        if (engine::Canvas* canvas = canvasObject->GetComponent<engine::Canvas>())
            canvas->SetReferenceResolution(engine::Screen::height() > engine::Screen::width()
                                               ? engine::Vector2(1080, 1920)
                                               : engine::Vector2(1920, 1080));
    ShowAdjustComponent();
}

void DebugManager::ShowAdjustComponent()
{
    // Searched once, from Start, so a component created after that leaves the "not found" text in
    // place.
    const sdk::adjust::AdjustComponent* adjust = engine::FindFirst<sdk::adjust::AdjustComponent>();
    if (adjust == nullptr)
    {
        Write(adjustStatusText, "Adjust object not found");
        Paint(adjustStatusText.Get(), engine::Color::red());
        Write(adjustIDText, "");
        Write(adjustStartType, "");
        return;
    }
    // The version comes from the settings asset, not from the component found above, and any value
    // other than Adjust_v5 is shown as v4.
    const bool v5 = Settings().adjustVersion == NET::AdjustVersion::Adjust_v5;
    Write(adjustStatusText, "Adjust available " + adjust->EnvironmentName() + ": " + (v5 ? "v5" : "v4"));
    Paint(adjustStatusText.Get(), engine::Color::green());
    Write(adjustIDText, adjust->appToken);
    Write(adjustStartType, engine::ToText(adjust->startManually));
}

void DebugManager::OnDestroy()
{
    // The list is swapped into a local before it runs, so the member is already empty while the
    // steps execute, and a second call would not remove a token twice.
    std::vector<std::function<void()>> all;
    all.swap(disconnects);
    for (const auto& disconnect : all)
        disconnect();
    // Runs for every assigned page, whether or not it was admitted or connected.
    for (AdFormatViewManager* page : Pages())
        if (page != nullptr) page->Disconnect();
}

// ---- Comparisons -----------------------------------------------------------------------------------------------

void DebugManager::CheckRemoteConfig(std::string_view remote, std::string_view builtIn, engine::Text* display)
{
    // Both texts are compared as parsed trees, not as strings: {"a":1,"b":2} against {"b":2,"a":1}
    // turns green, a changed value turns white. Red is set first and stays unless both sides
    // parse, so a failure needs no colour of its own.
    if (display == nullptr) return;
    // 1.
    display->SetColor(engine::Color::red());
    // Collects up to two error lines. It stays empty when both sides parse, and the label then
    // begins with the separator.
    std::string note;
    // 2.
    const Side remoteSide = ReadSide(remote);
    // A failure here does not stop the method: the built-in side is still read, so one look shows
    // both errors. The part below the separator is then empty, as there is no remote tree to
    // print.
    if (!remoteSide.tree) note += "Remote config error: " + remoteSide.error + "\n";
    // 3.
    const Side builtInSide = ReadSide(builtIn);
    // The remote text is still printed in this case, so it can be read even though there is
    // nothing to compare it with.
    if (!builtInSide.tree) note += "Default config error: " + builtInSide.error + "\n";
    // 4. (nlohmann's tree equality: objects compare by key, whatever the order in the text)
    if (remoteSide.tree && builtInSide.tree)
        display->SetColor(*remoteSide.tree == *builtInSide.tree ? engine::Color::green() : engine::Color::white());
    // 5.
    display->SetText(note + "\n----------------------\n" + remoteSide.indented);
}

void DebugManager::CompareAllTexts()
{
    // Without a RemoteConfig instance the labels keep the text they had.
    const RemoteConfig* rc = RemoteConfig::Ins();
    if (rc == nullptr) return;
    const NetConfigsSO& c = Settings();
    const std::string& ads = c.AdsConfigsDefault();
    const std::string& custom = c.CustomConfigsDefault();
    // The rows hold references, not copies of the long texts, so they are valid only while rc and
    // the settings stay alive, which covers the loop below. The five ads rows share one default
    // and the five custom rows another, so a source-specific text is measured against the general
    // built-in one.
    const struct
    {
        const std::string& remote;
        const std::string& builtIn;
        const TextRef& display;
    } rows[] = {
        {rc->ads_config, ads, adsConfigText},
        {rc->ads_config_google, ads, adsConfigGGText},
        {rc->ads_config_applovin, ads, adsConfigApplovinText},
        {rc->ads_config_mtg, ads, adsConfigMtgText},
        {rc->ads_config_unity, ads, adsConfigUnityText},
        {rc->custom_config, custom, customConfigText},
        {rc->custom_config_google, custom, customConfigGGText},
        {rc->custom_config_applovin, custom, customConfigApplovinText},
        {rc->custom_config_mtg, custom, customConfigMtgText},
        {rc->custom_config_unity, custom, customConfigUnityText},
        {rc->data_network, c.DataNetworkDefault(), dataNetworkText},
    };
    // A row without a label costs no parsing, because CheckRemoteConfig returns on a null display
    // before it reads either text.
    for (const auto& row : rows)
        CheckRemoteConfig(row.remote, row.builtIn, row.display.Get());
}

void DebugManager::CompareTextsInEffect()
{
    const RemoteConfig* rc = RemoteConfig::Ins();
    if (rc == nullptr) return;
    const NetConfigsSO& c = Settings();
    // Reads the same two fields as the general rows but at a later signal and into labels of its
    // own. If a field changes between the two events, the two pages show both states.
    CheckRemoteConfig(rc->ads_config, c.AdsConfigsDefault(), adjustAdsConfig.Get());
    CheckRemoteConfig(rc->custom_config, c.CustomConfigsDefault(), adjustCustomConfig.Get());
    if (const NET::AdjustManager* adjust = NET::AdjustManager::Ins())
        Write(adjustSourceNormalNetwork, adjust->NetworkName);
}

// ---- Adjust ---------------------------------------------------------------------------------------------------------

void DebugManager::ShowAttribution()
{
    // The labels are written in stages: the network name as soon as there is a manager, the
    // details only once the attribution has come from Adjust. Each early return leaves the
    // remaining labels as they were.
    const NET::AdjustManager* adjust = NET::AdjustManager::Ins();
    if (adjust == nullptr) return;
    Write(adjustNote, "Attribution: " + adjust->NetworkName);
    if (!adjust->AttributionFromAdjustReady()) return;
    // Ready does not guarantee a value, so the optional is tested again before its fields are
    // read.
    const std::optional<sdk::adjust::AdjustAttribution> a = adjust->AdjustAttri();
    if (!a) return;
    Write(adjustTrackerToken, a->trackerToken);
    Write(adjustTrackerName, a->trackerName);
    Write(adjustNetwork, a->network);
    Write(adjustCampaign, a->campaign);
    Write(adjustAdgroup, a->adgroup);
    Write(adjustCreative, a->creative);
    Write(adjustClickLabel, a->clickLabel);
    Write(adjustCostType, a->costType);
    // A missing cost shows as an empty label, which keeps it apart from a reported cost of 0.
    Write(adjustCostAmount, a->costAmount ? engine::ToText(*a->costAmount) : "");
    Write(adjustCostCurrency, a->costCurrency);
    Write(adjustFbInstallReferrer, a->fbInstallReferrer);
}

void DebugManager::Adjust_OnClickUserSource(int order)
{
    if (!admitted()) return;
    // 1. - 3.
    const std::string source = SourceOf(order);
    // An order outside the list stores "" here, and the loop below then marks no button.
    engine::PlayerPrefs::SetString(DebugSourcePathKey, source);
    // Saved at once, because the choice is meant for the next launch and should not depend on how
    // this run ends.
    engine::PlayerPrefs::Save();
    Write(adjustSourceNormalNetwork, source);
    // 4. (a text array shorter than the image array leaves the missing labels alone)
    for (size_t i = 0; i < adjustSourceImages.size(); ++i)
    {
        // For order 2 the image at index 2 turns green with white text, and the others turn white
        // with black text. Every button is repainted, which also clears the previous choice.
        const bool chosen = static_cast<int>(i) == order;
        Paint(adjustSourceImages[i].Get(), chosen ? engine::Color::green() : engine::Color::white());
        if (i < adjustSourceTexts.size())
            Paint(adjustSourceTexts[i].Get(), chosen ? engine::Color::white() : engine::Color::black());
    }
    // 5.
    engine::Log::Info("Re-open app for applying");
}

void DebugManager::UpdateFirebaseText(const std::string& st)
{
    Write(firebaseText, "REMOTE STT: " + st);
}

void DebugManager::ShowMediationDebugger()
{
    // The method is registered for calls by name, so it can be reached on an overlay that was
    // refused; the check keeps the SDK from being called then.
    if (!admitted()) return;
    sdk::max::MaxSdk::ShowMediationDebugger();
}

void DebugManager::ClearAppData()
{
    if (!admitted()) return;
    // This also removes the stored source override and the last version, so both fall back to
    // their defaults on the next read.
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
    // "." names the folder itself; nothing outside the two folders is touched.
    for (const engine::AppFolder folder : {engine::AppFolder::Persistent, engine::AppFolder::TemporaryCache})
    {
        // Deleting needs the folder to exist, creating does not. The folder is made again right
        // away so that later writes in the same run still find it.
        if (engine::Files::Exists(folder, ".")) engine::Files::DeleteFolder(folder, ".");
        engine::Files::CreateFolder(folder, ".");
    }
    engine::Log::Info("App data cleared!");
}

// The strings are separate from the C++ names, so renaming a member does not change the name that
// data uses. A new label or button handler needs its own entry here to be reachable by name.
ZK_REFLECT(DebugManager, engine::Behaviour)
    .fullName("Tarn_Library.Debug.DebugManager")
    .field("versionText", &DebugManager::versionText)
    .field("debugCanvas", &DebugManager::debugCanvas)
    .field("openDebugBtn", &DebugManager::openDebugBtn)
    .field("debugPanel", &DebugManager::debugPanel)
    .field("firebaseText", &DebugManager::firebaseText)
    .field("adsConfigText", &DebugManager::adsConfigText)
    .field("adsConfigGGText", &DebugManager::adsConfigGGText)
    .field("adsConfigApplovinText", &DebugManager::adsConfigApplovinText)
    .field("adsConfigMtgText", &DebugManager::adsConfigMtgText)
    .field("adsConfigUnityText", &DebugManager::adsConfigUnityText)
    .field("customConfigText", &DebugManager::customConfigText)
    .field("customConfigGGText", &DebugManager::customConfigGGText)
    .field("customConfigApplovinText", &DebugManager::customConfigApplovinText)
    .field("customConfigMtgText", &DebugManager::customConfigMtgText)
    .field("customConfigUnityText", &DebugManager::customConfigUnityText)
    .field("dataNetworkText", &DebugManager::dataNetworkText)
    .field("localNetText", &DebugManager::localNetText)
    .field("banner", &DebugManager::banner)
    .field("interstitial", &DebugManager::interstitial)
    .field("reward", &DebugManager::reward)
    .field("appOpen", &DebugManager::appOpen)
    .field("native", &DebugManager::native)
    .field("mrec", &DebugManager::mrec)
    .field("adjustStatusText", &DebugManager::adjustStatusText)
    .field("adjustIDText", &DebugManager::adjustIDText)
    .field("adjustStartType", &DebugManager::adjustStartType)
    .field("adjustNote", &DebugManager::adjustNote)
    .field("adjustTrackerToken", &DebugManager::adjustTrackerToken)
    .field("adjustTrackerName", &DebugManager::adjustTrackerName)
    .field("adjustNetwork", &DebugManager::adjustNetwork)
    .field("adjustCampaign", &DebugManager::adjustCampaign)
    .field("adjustAdgroup", &DebugManager::adjustAdgroup)
    .field("adjustCreative", &DebugManager::adjustCreative)
    .field("adjustClickLabel", &DebugManager::adjustClickLabel)
    .field("adjustCostType", &DebugManager::adjustCostType)
    .field("adjustCostAmount", &DebugManager::adjustCostAmount)
    .field("adjustCostCurrency", &DebugManager::adjustCostCurrency)
    .field("adjustFbInstallReferrer", &DebugManager::adjustFbInstallReferrer)
    .field("adjustSourceImages", &DebugManager::adjustSourceImages)
    .field("adjustSourceTexts", &DebugManager::adjustSourceTexts)
    .field("adjustSourceNormalNetwork", &DebugManager::adjustSourceNormalNetwork)
    .field("adjustAdsConfig", &DebugManager::adjustAdsConfig)
    .field("adjustCustomConfig", &DebugManager::adjustCustomConfig)
    .method("ShowMediationDebugger", &DebugManager::ShowMediationDebugger)
    .method("Adjust_OnClickUserSource", &DebugManager::Adjust_OnClickUserSource);

} // namespace Tarn_Library::Debug
#endif
