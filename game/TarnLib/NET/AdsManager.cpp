/*
 * Puts one static front over the mediation core chosen by configuration. Two JSON texts become the
 * netInfor and adsConfig records, and InitMediation reads both to find and start the core, so they
 * have to be stored first. Show requests pass the rules in adsConfig, leave their continuation in
 * the registered instance and call the core; Update runs the continuation once the matching flag
 * is raised. Without a registered instance Rules gives defaults and Core gives null, so requests
 * end in a status or a fallback result.
 */
#include "game/TarnLib/NET/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/TarnLib/Common/JsonTool.h"
#include "game/TarnLib/Common/Tarn_ConstValue.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"
#include "game/TarnLib/NET/FirebaseEvent.h"
#include "game/TarnLib/NET/NetConfigsSO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <nlohmann/json.hpp>

namespace Tarn_Library::NET
{
namespace
{

using Common::Tarn_Event;
using Status = Tarn_Event::Common;

constexpr const char* AdsCoreNull = "AdsCore null";

const std::array<std::string, 2> DefaultCoreClassNames = {"MaxCoreMediation", "AdmobCoreMediation"};
// Indexed by typeMediation. FindCore looks the name up in the registry and among AdsCore
// components, so a replacement must name a registered class derived from AdsCore.
std::array<std::string, 2> coreClassNames = DefaultCoreClassNames; // main thread

void Run(const AdsManager::Action& action)
{
    // Continuations are optional, and calling an empty std::function would throw.
    if (action) action();
}

std::string Request(std::string_view placement, std::string_view what)
{
    // For placement "home" and "Set off" this gives "Request home => Set off".
    return "Request " + std::string(placement) + " => " + std::string(what);
}

// Unit ids are account data: every non-empty text under a key starting with "id" is masked.
void MaskUnitIds(nlohmann::json& node)
{
    if (node.is_array())
        for (auto& item : node)
            MaskUnitIds(item);
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end(); ++it)
    {
        // {"id1":"abc","id2":"","pos":"home"} is logged as {"id1":"***","id2":"","pos":"home"}: an
        // empty id stays visible as empty, and other keys are searched for nested ids.
        if (it.key().starts_with("id") && it->is_string() && !it->get_ref<const std::string&>().empty())
            *it = "***";
        else
            MaskUnitIds(*it);
    }
}

// The configuration texts reach the log only in debug builds with Tarn_SETUP::IsDebug.
void LogConfigText(std::string_view key, std::string_view json, bool maskIds)
{
#ifdef ZK_RELEASE
    (void)key;
    (void)json;
    (void)maskIds;
#else
    if (!Common::Tarn_SETUP::IsDebug()) return;
    if (!maskIds)
    {
        engine::Log::Infof("[AdsManager] {}: {}", key, json);
        return;
    }
    // Masking needs the parsed tree. Text that does not parse cannot be masked, so only its size
    // is logged.
    engine::JsonInput::Parsed parsed = engine::JsonInput::Parse(json);
    if (!parsed.value)
    {
        engine::Log::Infof("[AdsManager] {}: ({} bytes, not JSON)", key, json.size());
        return;
    }
    MaskUnitIds(*parsed.value); // depth bounded by the parse
    engine::Log::Infof("[AdsManager] {}: {}", key, Common::JsonTool::DumpCompact(*parsed.value));
#endif
}

// Gives either the parsed record or a fresh default one. The callers assign the result, so an
// empty or unreadable second text also replaces what an earlier good text had set.
template <class Record> Record ParseOrDefaults(std::string_view key, std::string_view json)
{
    if (json.empty())
    {
        engine::Log::Warningf("[AdsManager] {}: empty text, creation defaults kept", key);
        return Record{};
    }
    std::optional<Record> parsed = Common::JsonTool::DeserializeObject<Record>(json);
    if (!parsed)
    {
        engine::Log::Errorf("[AdsManager] {}: the text gives no record, creation defaults kept", key);
        return Record{};
    }
    // The record is moved out of the optional, since returning the dereferenced value alone would
    // copy it.
    return std::move(*parsed);
}

// The first component of mediationCoreObj whose registered class is (or derives from) `className`.
AdsCore* FindCore(const engine::SceneObject& holder, std::string_view className)
{
    // An unregistered class name ends like a missing component, with null, and InitMediation
    // reports both with the same warning.
    const engine::TypeInfo* wanted = engine::Registry::Find(className);
    if (wanted == nullptr) return nullptr;
    for (AdsCore* core : holder.GetComponents<AdsCore>())
        if (const engine::TypeInfo* type = core->typeInfo(); type != nullptr && type->IsA(*wanted)) return core;
    return nullptr;
}

// The result is true when the facade is missing, so a caller returns on true and may use ins after
// false.
bool LogMissingFacade(const char* operation)
{
    if (AdsManager::Ins() != nullptr) return false;
    engine::Log::Errorf("[AdsManager] {}: no AdsManager in the scene", operation);
    return true;
}

} // namespace

// ---- Debug switches and core classes ---------------------------------------------------------------------------

void AdsManager::SetIgnoreInterstitial(bool on)
{
#ifdef ZK_RELEASE
    // Only switching on is reported; switching off passes silently, so ResetRunStatics causes no
    // warning in a release build.
    if (on) engine::Log::Warning("[AdsManager] ignoreInterstitial is a debug switch; it stays off in release builds");
#else
    ignoreInterstitial_ = on;
#endif
}

void AdsManager::SetIgnoreReward(bool on)
{
#ifdef ZK_RELEASE
    if (on) engine::Log::Warning("[AdsManager] ignoreReward is a debug switch; it stays off in release builds");
#else
    ignoreReward_ = on;
#endif
}

void AdsManager::SetCoreClassName(int typeMediation, std::string className)
{
    // Only 0 and 1 are accepted. The negative check comes before the cast to size_t, which would
    // turn -1 into a huge index.
    if (typeMediation < 0 || typeMediation >= static_cast<int>(coreClassNames.size())) return;
    coreClassNames[static_cast<size_t>(typeMediation)] = std::move(className);
}

void AdsManager::ResetCoreClassNames()
{
    coreClassNames = DefaultCoreClassNames;
}

// ---- Start-up and configuration --------------------------------------------------------------------------------

void AdsManager::InitDataNetwork(std::string_view json)
{
    if (LogMissingFacade("InitDataNetwork")) return;
    LogConfigText("dataNetwork", json, true);
    ins->netInfor = ParseOrDefaults<NetworkInfor>("dataNetwork", json);
}

void AdsManager::InitAdsConfig(std::string_view json)
{
    if (LogMissingFacade("InitAdsConfig")) return;
    LogConfigText("ads_config", json, false);
    // Rules() hands out this record by reference, so a text stored after the start still changes
    // the switches, placements and intervals of later requests. The start arguments for the core
    // were read once in InitMediation and are not sent again.
    ins->adsConfig = ParseOrDefaults<StructAdsConfig>("ads_config", json);
}

void AdsManager::InitMediation()
{
    // 1.
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    // This exit comes before isCallInitMediation is set, so a call refused here does not use up
    // the single start.
    if (settings != nullptr && settings->IsMediationManually) return;
    if (LogMissingFacade("InitMediation")) return;
    AdsManager& self = *ins;
    // The flag is raised before the core is looked up, so a lookup that fails also counts as the
    // one attempt and later calls return here.
    if (self.isCallInitMediation) return;
    // 2.
    self.isCallInitMediation = true;
    // 3.
    const int type = self.netInfor.TypeMediation();
    const engine::SceneObject* holder = self.mediationCoreObj.Get();
    AdsCore* core = nullptr;
    // The type is checked before it indexes the two-element name array; another value leaves core
    // null and ends in the warning below.
    if (holder != nullptr && (type == 0 || type == 1))
        core = FindCore(*holder, coreClassNames[static_cast<size_t>(type)]);
    if (core == nullptr)
    {
        engine::Log::Warningf("[AdsManager] no mediation core for typeMediation {}", type);
        return;
    }
    // Stored before the core is started, so a static call made during InitStats or
    // InitializeMediation already reaches it through Core().
    self.adsCore = core;
    // 4.
    core->InitStats(self.netInfor);
    // 5.
    const StructAdsConfig& rules = self.adsConfig;
    // The order matches the parameters of InitializeMediation: FA, RW, AO, BN, MREC. Without a
    // settings asset no format counts as manual.
    const bool manual[5] = {
        settings != nullptr && settings->IsInitFAManually, settings != nullptr && settings->IsInitRWManually,
        settings != nullptr && settings->IsInitAOManually, settings != nullptr && settings->IsInitBNManually,
        settings != nullptr && settings->IsInitMRECManually};
    // A format starts here only if it is enabled and not manual. With the interstitial enabled and
    // IsInitFAManually set, initFA is false and InitInterstitialManually has to start it later.
    core->InitializeMediation(rules.Interstitial().IsEnable() && !manual[0], rules.Rewarded().IsEnable() && !manual[1],
                              rules.OpenApp().IsEnable() && !manual[2], rules.Banner().IsEnable() && !manual[3],
                              rules.Mrec().IsEnable() && !manual[4]);
}

namespace
{

// One manual start: the settings switch, then the format's isEnable, then the core.
void InitManually(bool NetConfigsSO::*manualSwitch, bool enabled, Tarn_Event::StatusEvent& status,
                  std::string_view format, AdsCore* core, void (AdsCore::*start)())
{
    // The first failing check sends its own status and ends the call, so start runs only when all
    // three pass. The member pointers let the five formats share these checks.
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    if (settings == nullptr || !(settings->*manualSwitch))
    {
        status.Invoke("Reject init " + std::string(format) + " manually, please check setup");
        return;
    }
    if (!enabled)
    {
        status.Invoke("Reject init " + std::string(format) + " manually, " + std::string(format) + " is not enable");
        return;
    }
    if (core == nullptr)
    {
        status.Invoke(AdsCoreNull);
        return;
    }
    (core->*start)();
}

} // namespace

void AdsManager::InitInterstitialManually()
{
    // Without a facade the core passed here is null, so the call can only end in a status,
    // whatever the default rules say.
    InitManually(&NetConfigsSO::IsInitFAManually, Rules().Interstitial().IsEnable(), Status::FA_UpdateStatus, "FA",
                 Core(), &AdsCore::InitializeFAAds);
}

void AdsManager::InitRewardManually()
{
    InitManually(&NetConfigsSO::IsInitRWManually, Rules().Rewarded().IsEnable(), Status::RW_UpdateStatus, "RW", Core(),
                 &AdsCore::InitializeRWAds);
}

void AdsManager::InitBannerManually()
{
    InitManually(&NetConfigsSO::IsInitBNManually, Rules().Banner().IsEnable(), Status::BN_UpdateStatus, "BN", Core(),
                 &AdsCore::InitializeBNAds);
}

void AdsManager::InitMrecManually()
{
    InitManually(&NetConfigsSO::IsInitMRECManually, Rules().Mrec().IsEnable(), Status::MRec_UpdateStatus, "MREC",
                 Core(), &AdsCore::InitializeMRECAds);
}

void AdsManager::InitAppOpenManually()
{
    InitManually(&NetConfigsSO::IsInitAOManually, Rules().OpenApp().IsEnable(), Status::AO_UpdateStatus, "AO", Core(),
                 &AdsCore::InitializeAOAds);
}

// ---- Counters --------------------------------------------------------------------------------------------------

int AdsManager::GetInterstitialCount()
{
    // A key that was never written counts as 0, so the first SetInterstitialCount stores 1.
    return engine::PlayerPrefs::GetInt(InterstitialCountKey, 0);
}

int AdsManager::GetRewardCount()
{
    return engine::PlayerPrefs::GetInt(RewardCountKey, 0);
}

// Adds one to the stored count, 4 becoming 5, and sends the new value as a user property.
// ShowInterstitial reads this count, so each call can also shorten the next interval.
void AdsManager::SetInterstitialCount()
{
    const int count = GetInterstitialCount() + 1;
    engine::PlayerPrefs::SetInt(InterstitialCountKey, count);
    FirebaseEvent::SetUserProperty("inter_count", engine::ToText(count));
}

void AdsManager::SetRewardCount()
{
    // The new count is computed once, so the stored value and the reported user property agree.
    const int count = GetRewardCount() + 1;
    engine::PlayerPrefs::SetInt(RewardCountKey, count);
    FirebaseEvent::SetUserProperty("reward_count", engine::ToText(count));
}

// ---- Interstitial ----------------------------------------------------------------------------------------------

void AdsManager::ShowInterstitial(std::string_view placement, Action done)
{
    // Each path that shows no ad runs done before returning, so the caller's flow continues. When
    // an ad is shown, done waits in faAction until Update sees isFAHidden.
    auto& status = Status::FA_UpdateStatus;
    const InterstitialInfor& rules = Rules().Interstitial();
    // 1.
    if (ignoreInterstitial_)
    {
        status.Invoke(Request(placement, "Ignore by script editor"));
        Run(done);
        return;
    }
    // 2.
    if (!rules.IsEnable())
    {
        status.Invoke(Request(placement, "Set off"));
        Run(done);
        return;
    }
    // 3.
    if (placement == Common::Tarn_ConstValue::Firebase_Tracking::break_ads)
    {
        // The break_ads placement skips the placement list and the interval. It still needs the
        // format enabled above and a ready core below.
        InterstitialDisplay(placement, std::move(done));
        return;
    }
    // 4.
    const auto& placements = rules.PosInfos();
    // The first entry with this name decides, so a later duplicate has no effect. An unlisted
    // placement is refused just like one switched off.
    const auto entry = std::find_if(placements.begin(), placements.end(),
                                    [&](const InterstitialInfor::PosInfo& p) { return p.Pos() == placement; });
    if (entry == placements.end() || !entry->IsShow())
    {
        status.Invoke(Request(placement, "Struct ads ignore"));
        Run(done);
        return;
    }
    // 5.
    const AdsManager* self = ins.Get();
    const float now = engine::Time::realtimeSinceStartup();
    const float lastTimeAd = self != nullptr ? self->LastTimeAd.load() : 0.0f;
    const float delta = now - lastTimeAd;
    const float count = static_cast<float>(GetInterstitialCount());
    // With TimeShow 60, a decrease of 2 and a count of 10 this gives 40 seconds. At a count of 20
    // it gives 20, which a minimum of 30 raises to 30.
    const float scheduled = entry->TimeShow() - rules.DecreaseInterTPI() * count;
    // The minimum wins a tie, and over a NaN or infinite interval from data.
    const float interval = std::isfinite(scheduled) ? std::max(scheduled, rules.MinTimeInterstitialShow())
                                                    : rules.MinTimeInterstitialShow();
    // 6.
    if (delta < interval)
    {
        // Only a strictly shorter wait is refused: with an interval of 40, a delta of 39 stops
        // here while exactly 40 goes on to the display.
        status.Invoke(
            engine::FormatComposite("Request {0} => Delta time: {1} < Interval: {2}", placement, delta, interval));
        Run(done);
        return;
    }
    // 7.
    InterstitialDisplay(placement, std::move(done));
}

void AdsManager::InterstitialDisplay(std::string_view placement, Action done)
{
    auto& status = Status::FA_UpdateStatus;
    AdsCore* core = Core();
    if (core == nullptr)
    {
        status.Invoke(AdsCoreNull);
        Run(done);
        return;
    }
    // Readiness is asked once and kept, so the reported status and the branch below cannot
    // disagree.
    const bool ready = core->IsFAReady();
    status.Invoke(engine::FormatComposite("Request {0} => Success request || Ready: {1}", placement, ready));
    if (!ready)
    {
        Run(done);
        return;
    }
    // A non-null core implies a registered facade, so ins can be used unchecked. The continuation
    // and the placement are stored before ShowFA, so they are in place if the core reports back
    // during that call.
    ins->faAction = std::move(done); // replaces a pending one without running it
    LastInterstitialPos = std::string(placement);
    core->ShowFA();
}

bool AdsManager::IsInterstitialReady()
{
    // Answers true so that a caller who checks first still reaches ShowInterstitial, which under
    // the same switch runs done at once.
    if (ignoreInterstitial_) return true;
    AdsCore* core = Core();
    if (core == nullptr)
    {
        Status::FA_UpdateStatus.Invoke(AdsCoreNull);
        return false;
    }
    // This is the core's answer alone; the placement rules and the interval can still refuse the
    // request in ShowInterstitial.
    return core->IsFAReady();
}

// ---- Rewarded --------------------------------------------------------------------------------------------------

bool AdsManager::ShowRewardVideo(std::string_view placement, Action onRewardSuccess)
{
    // Unlike ShowInterstitial, a refusal returns false and leaves the continuation unrun, because
    // running it means granting the reward. The caller has to handle false itself.
    auto& status = Status::RW_UpdateStatus;
    // 1.
    if (ignoreReward_)
    {
        status.Invoke(Request(placement, "Ignore by script editor"));
        // The reward is granted inside this call, before true is returned, not in a later Update.
        Run(onRewardSuccess);
        return true;
    }
    // 2.
    AdsCore* core = Core();
    if (core == nullptr)
    {
        status.Invoke(AdsCoreNull);
        return false;
    }
    // 3.
    if (!core->IsRWReady())
    {
        status.Invoke("Rewarded is not ready");
        return false;
    }
    // 4.
    ins->rwAction = std::move(onRewardSuccess);
    LastRewardedPos = std::string(placement);
    // True means that the show was requested, not that a reward was earned; the continuation runs
    // only after isGetReward is raised.
    core->ShowRewarded();
    return true;
}

bool AdsManager::IsRewardedReady()
{
    // Matches the ignore branch of ShowRewardVideo, which grants the reward without needing a
    // core.
    if (ignoreReward_) return true;
    AdsCore* core = Core();
    if (core == nullptr)
    {
        Status::RW_UpdateStatus.Invoke(AdsCoreNull);
        return false;
    }
    return core->IsRWReady();
}

// ---- Banner and MREC -------------------------------------------------------------------------------------------

namespace
{

// The core for a banner or MREC call, or none with the status on the banner's event.
AdsCore* ViewCore(AdsCore* core)
{
    if (core == nullptr) Status::BN_UpdateStatus.Invoke(AdsCoreNull);
    return core;
}

} // namespace

void AdsManager::ShowBanner()
{
    // A disabled banner ends the call silently. Only a missing core sends a status, and only when
    // the format is enabled.
    if (!Rules().Banner().IsEnable()) return;
    if (AdsCore* core = ViewCore(Core())) core->ShowBanner();
}

void AdsManager::HideBanner()
{
    // Hiding passes the same switch as showing, so the call reaches the core only while the banner
    // is enabled in the current rules.
    if (!Rules().Banner().IsEnable()) return;
    if (AdsCore* core = ViewCore(Core())) core->HiddenBanner();
}

void AdsManager::DestroyBanner()
{
    if (!Rules().Banner().IsEnable()) return;
    if (AdsCore* core = ViewCore(Core())) core->DestroyBanner();
}

void AdsManager::ShowMrec(engine::SceneObject& target)
{
    if (!Rules().Mrec().IsEnable()) return;
    if (AdsCore* core = ViewCore(Core())) core->ShowMrec(target);
}

void AdsManager::ShowMrec(engine::SceneObject& target, engine::Camera* camera)
{
    if (!Rules().Mrec().IsEnable()) return;
    // The camera is handed on unchecked; null is a permitted value, for which the core uses the
    // target's own screen point.
    if (AdsCore* core = ViewCore(Core())) core->ShowMrec(target, camera);
}

void AdsManager::HideMrec()
{
    if (!Rules().Mrec().IsEnable()) return;
    if (AdsCore* core = ViewCore(Core())) core->HiddenMrec();
}

void AdsManager::DestroyMrec()
{
    if (!Rules().Mrec().IsEnable()) return;
    if (AdsCore* core = ViewCore(Core())) core->DestroyMrec();
}

bool AdsManager::IsMrecReady()
{
    // A disabled MREC gives false without a status, while an enabled one with no core gives false
    // and sends the status.
    if (!Rules().Mrec().IsEnable()) return false;
    AdsCore* core = ViewCore(Core());
    return core != nullptr && core->IsMRECReady();
}

void AdsManager::UpdatePos(engine::SceneObject& target)
{
    // Position updates do not look at the enable switch, so a core is all they need.
    if (AdsCore* core = ViewCore(Core())) core->UpdateMrecPos(target);
}

void AdsManager::UpdatePos(engine::SceneObject& target, engine::Camera* camera)
{
    if (AdsCore* core = ViewCore(Core())) core->UpdateMrecPos(target, camera);
}

engine::Vector2 AdsManager::GetSizeMrec()
{
    AdsCore* core = ViewCore(Core());
    // A size of (0, 0) stands for a missing core, so a caller that divides by the size must check
    // for it.
    return core != nullptr ? core->GetMrecSize() : engine::Vector2(0, 0);
}

// ---- App-open and native ---------------------------------------------------------------------------------------

bool AdsManager::IsOpenAppReady()
{
    // Readiness comes from the core alone; neither the OpenApp switch nor an ignore switch is
    // consulted here.
    AdsCore* core = Core();
    if (core == nullptr)
    {
        Status::AO_UpdateStatus.Invoke(AdsCoreNull);
        return false;
    }
    return core->IsAOReady();
}

bool AdsManager::IsNativeAble()
{
    // Reads the configuration only, so it can be true before any core exists.
    return Rules().Native().IsEnable();
}

AdsManager::NativeInfoPair AdsManager::GetNativeInfo(std::string_view placement)
{
    const auto& rules = Rules().Native().PosInfos();
    const AdsManager* self = ins.Get();
    if (self == nullptr) return {};
    const auto& units = self->netInfor.AdmobInforIns().NativeInfos();
    const auto entry =
        std::find_if(rules.begin(), rules.end(), [&](const NativeInfor::PosInfo& p) { return p.Pos() == placement; });
    if (entry == rules.end()) return {};
    // Placements and ad units are paired by position, so both lists must keep the same order. A
    // placement at index 2 takes the third unit; if only two units exist, the result is the empty
    // pair.
    const size_t index = static_cast<size_t>(entry - rules.begin());
    if (index >= units.size()) return {};
    return {units[index], *entry};
}

// ---- Queue and frame -------------------------------------------------------------------------------------------

void AdsManager::AdsEnqueueCallback(Action action)
{
    // May be called from any thread. The action runs in a later Update, after those queued before
    // it, so a backlog of 10 takes 10 frames to drain.
    AdsThreadCallback.Enqueue(std::move(action));
}

namespace
{

// The facade's statics live for one run (one engine), as for one launch of the app: the run's end clears them, so a
// later run in the same process starts without the last run's placements, switches or waiting callbacks.
class RunStatics final : public engine::EngineService
{
public:
    explicit RunStatics(engine::Engine&) {}
    ~RunStatics() override { AdsManager::ResetRunStatics(); }
};

} // namespace

void AdsManager::ResetRunStatics()
{
    // Waiting actions are destroyed without being run, so none carries over into the next run.
    AdsThreadCallback.Clear();
    ScreenName.clear();
    LastInterstitialPos.clear();
    LastRewardedPos.clear();
    LastAppOpenPos.clear();
    SetIgnoreInterstitial(false);
    SetIgnoreReward(false);
}

void AdsManager::Awake()
{
    // The first instance stays registered. A later one destroys its own game object and returns
    // before it can load the settings again or start mediation a second time.
    if (const AdsManager* registered = ins.Get(); registered != nullptr && registered != this)
    {
        engine::Destroy(&gameObject());
        return;
    }
    ins = this;
    // Requesting the service ties RunStatics to the current engine, whose end then clears the
    // statics through its destructor.
    engine::Engine::Current().Service<RunStatics>();
    engine::DontDestroyOnLoad(gameObject());

    const NetConfigsSO* settings = NetConfigsSO::Ins();
    // The instance stays registered even here, so later calls find a facade with default rules and
    // no core.
    if (settings == nullptr)
    {
        engine::Log::Errorf("[AdsManager] settings asset \"{}\" is missing; the ads do not start",
                            NetConfigsSO::AssetName);
        return;
    }
    // With another setup type nothing starts here, and the three calls below must be made
    // elsewhere in the same order.
    if (settings->SetupAdType != InitNetType::Awake) return;
    // Both records are filled before InitMediation because it reads the type and the format
    // switches from them, and its single attempt is not repeated.
    InitDataNetwork(settings->DataNetworkDefault());
    InitAdsConfig(settings->AdsConfigsDefault());
    InitMediation();
}

void AdsManager::Start()
{
    // The switch belongs to the engine's log, so it affects all logging through it, not only this
    // class's messages.
    engine::Log::SetEnabled(Common::Tarn_SETUP::IsDebug());
}

// Each exchange reads and lowers its flag in one atomic step, so a signal raised just afterwards
// is kept for the next frame. If both flags are up, the reward continuation runs before the
// interstitial one, and the queued action comes last.
void AdsManager::Update()
{
    // A duplicate from a scene load is going: only the registered facade drains, one queued action a frame.
    if (ins.Get() != this) return;
    // Each continuation is taken out before it runs, so one that starts another show keeps the new one.
    // 1.
    if (isGetReward.exchange(false)) Run(std::exchange(rwAction, nullptr));
    // 2.
    if (isFAHidden.exchange(false)) Run(std::exchange(faAction, nullptr));
    // 3.
    AdsThreadCallback.RunOne();
}

const StructAdsConfig& AdsManager::Rules()
{
    // Built on the first call and kept, so the returned reference stays valid without a facade.
    static const StructAdsConfig defaults;
    const AdsManager* self = ins.Get();
    return self != nullptr ? self->adsConfig : defaults;
}

AdsCore* AdsManager::Core()
{
    // The result is null both without a facade and before InitMediation has found a core, so
    // callers treat the two cases alike.
    const AdsManager* self = ins.Get();
    return self != nullptr ? self->adsCore.Get() : nullptr;
}

// InitMediation finds no core while mediationCoreObj is unset, so this registered field has to be
// filled before mediation starts.
ZK_REFLECT(AdsManager, engine::Behaviour)
    .fullName("Tarn_Library.NET.AdsManager")
    .field("mediationCoreObj", &AdsManager::mediationCoreObj)
    .method("InitInterstitialManually", &AdsManager::InitInterstitialManually)
    .method("InitRewardManually", &AdsManager::InitRewardManually);

} // namespace Tarn_Library::NET
