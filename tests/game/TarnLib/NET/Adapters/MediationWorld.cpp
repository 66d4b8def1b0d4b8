/*
 * Builds the world the mediation tests run in and reads back what happened there. The constructor
 * moves the data directory to a temporary one, writes the settings and keys files and applies the
 * sandbox defaults; a test then calls BuildFacade before StartMediation. HubProbe listens to the
 * hub events from its construction on, while the Analytics, Param and RetryGaps readers work on
 * the SDK trace. The facade's state is static, so it is reset both before and after each world.
 */
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Threads.h"
#include "game/TarnLib/Common/Tarn_Event.h"
#include "tests/testkit/TraceQuery.h"

#include <fstream>

namespace mediation_test
{

using Tarn_Library::Common::Tarn_Event;
using Tarn_Library::NET::AdsManager;

// The AdMob block has no app-open id: that unit travels in the settings asset, see WriteSettings.
nlohmann::json NetworkText(int typeMediation, const nlohmann::json& type0)
{
    return {{"typeMediation", typeMediation},
            {"maxInforIns",
             {{"idOA", Unit::MaxAO},
              {"idFA", Unit::MaxFA},
              {"idRW", Unit::MaxRW},
              {"idBN", Unit::MaxBN},
              {"idMREC", Unit::MaxMrec}}},
            {"admobInforIns",
             {{"idFA", Unit::AdmobFA}, {"idRW", Unit::AdmobRW}, {"idBN", Unit::AdmobBN}, {"idMREC", Unit::AdmobMrec}}},
            {"type0", type0}};
}

nlohmann::json RulesText()
{
    // The extra braces around the placement make "posInfos" an array holding one record; with one
    // pair fewer it would be the record itself.
    return {{"interstitial", {{"isEnable", true}, {"posInfos", {{{"pos", "mission"}, {"isShow", true}}}}}},
            {"rewarded", {{"isEnable", true}}},
            {"banner", {{"isEnable", true}, {"isAutoShow", false}}},
            {"openApp", {{"isEnable", true}}},
            {"mrec", {{"isEnable", true}}}};
}

// ---- Hub probe -------------------------------------------------------------------------------------------------

namespace
{

// Subscribes a recorder to one event and stores the matching unsubscription. The handler keeps a
// reference to `raises` and the removal one to `event`, so both must still exist when the removals
// run. The name is copied, as callers pass temporaries.
template <class... Args>
void Watch(engine::Event<Args...>& event, std::string name, std::vector<HubProbe::Raise>& raises,
           std::vector<std::function<void()>>& removals)
{
    const engine::EventToken token = event.Add(
        [&raises, name](Args... args)
        {
            std::string unit;
            // Events without arguments are recorded with an empty unit. The test must be made at
            // compile time, because std::get<0> on an empty tuple doesn't compile. Otherwise the
            // first argument is taken, whatever it means for that event, and it must be assignable
            // to a string.
            if constexpr (sizeof...(Args) > 0) unit = std::get<0>(std::forward_as_tuple(args...));
            raises.push_back({name, unit, engine::IsMainThread()});
        });
    removals.push_back([&event, token] { event.Remove(token); });
}

// Works for a type `F` that has these eight static events, whatever arguments they carry. An event
// that is missing from one format has to be watched separately, as the constructor does for the
// show failures and the reward.
template <class F>
void WatchLoadEvents(const std::string& prefix, std::vector<HubProbe::Raise>& r, std::vector<std::function<void()>>& rm)
{
    Watch(F::OnAdRequest, prefix + ".OnAdRequest", r, rm);
    Watch(F::OnAdLoaded, prefix + ".OnAdLoaded", r, rm);
    Watch(F::OnAdLoadFailed, prefix + ".OnAdLoadFailed", r, rm);
    Watch(F::OnAdPaid, prefix + ".OnAdPaid", r, rm);
    Watch(F::OnAdImpressionRecorded, prefix + ".OnAdImpressionRecorded", r, rm);
    Watch(F::OnAdClicked, prefix + ".OnAdClicked", r, rm);
    Watch(F::OnAdFullScreenContentOpened, prefix + ".OnAdFullScreenContentOpened", r, rm);
    Watch(F::OnAdFullScreenContentClosed, prefix + ".OnAdFullScreenContentClosed", r, rm);
}

} // namespace

HubProbe::HubProbe()
{
    using Admob = Tarn_Event::AdmobMediation;
    using Max = Tarn_Event::MaxMediation;
    WatchLoadEvents<Admob::Interstitial>("Admob.Interstitial", raises, removals_);
    WatchLoadEvents<Admob::Rewarded>("Admob.Rewarded", raises, removals_);
    WatchLoadEvents<Admob::AppOpen>("Admob.AppOpen", raises, removals_);
    WatchLoadEvents<Admob::Banner>("Admob.Banner", raises, removals_);
    WatchLoadEvents<Admob::Mrec>("Admob.Mrec", raises, removals_);
    Watch(Admob::Interstitial::OnAdFullScreenContentFailed, "Admob.Interstitial.OnAdFullScreenContentFailed", raises,
          removals_);
    Watch(Admob::Rewarded::OnAdFullScreenContentFailed, "Admob.Rewarded.OnAdFullScreenContentFailed", raises,
          removals_);
    Watch(Admob::AppOpen::OnAdFullScreenContentFailed, "Admob.AppOpen.OnAdFullScreenContentFailed", raises, removals_);
    Watch(Admob::Rewarded::OnPlayerReceivedReward, "Admob.Rewarded.OnPlayerReceivedReward", raises, removals_);
    // Of the MAX events, the requests and the app-open status are recorded. Other MAX names count
    // as 0 even when they are raised, so a test that needs one must add it here first.
    Watch(Max::Interstitial::OnAdRequest, "Max.Interstitial.OnAdRequest", raises, removals_);
    Watch(Max::Rewarded::OnAdRequest, "Max.Rewarded.OnAdRequest", raises, removals_);
    Watch(Max::AppOpen::OnAdRequest, "Max.AppOpen.OnAdRequest", raises, removals_);
    Watch(Max::Banner::OnAdRequest, "Max.Banner.OnAdRequest", raises, removals_);
    Watch(Max::Mrec::OnAdRequest, "Max.Mrec.OnAdRequest", raises, removals_);
    Watch(Max::AppOpen::UpdateStatus, "Max.AppOpen.UpdateStatus", raises, removals_);
    Watch(Tarn_Event::Common::CallFullScreenAd, "Common.CallFullScreenAd", raises, removals_);
}

// The handlers write into `raises`. This body runs before the members are destroyed, so no handler
// is left pointing at a vector that is gone.
HubProbe::~HubProbe()
{
    for (const auto& remove : removals_)
        remove();
}

// The name must match the recorded text letter for letter, such as "Max.Banner.OnAdRequest"; an
// unknown name gives 0, just like an event that wasn't raised.
int HubProbe::Count(std::string_view name) const
{
    int n = 0;
    for (const auto& r : raises)
        n += r.name == name;
    return n;
}

std::vector<std::string> HubProbe::Units(std::string_view name) const
{
    std::vector<std::string> out;
    for (const auto& r : raises)
        if (r.name == name) out.push_back(r.unit);
    return out;
}

// Also true when nothing was recorded, so a test that needs a raise must check Count as well.
bool HubProbe::AllOnMain() const
{
    for (const auto& r : raises)
        if (!r.onMain) return false;
    return true;
}

// ---- World -----------------------------------------------------------------------------------------------------

namespace
{

void ResetFacadeStatics()
{
    AdsManager::ResetRunStatics();
    AdsManager::ResetCoreClassNames();
}

// The chances are set to 0 or 1, so that no outcome hangs on a random draw; tests change single
// values through PatchSandbox.
const nlohmann::json DefaultUnit = {{"fill", 1},           {"latencySeconds", 0.5}, {"displaySeconds", 1},
                                    {"refreshSeconds", 0}, {"clickProbability", 0}, {"showFailProbability", 0}};

} // namespace

// The former data directory and log switch are taken in the initialiser list, before the body
// changes them, so that the destructor can put them back.
MediationWorld::MediationWorld()
    : previousDir_(engine::DataLoader::dataDirectory()), logWasEnabled_(engine::Log::Enabled())
{
    engine::Log::SetEnabled(false); // the log capture still sees every line
    engine::DataLoader::SetDataDirectory(dir_);
    ResetFacadeStatics();
    WriteSettings();
    // A keys file with a well-formed MAX key, so the MAX start-up is a sound one.
    const auto keys = dir_ / "keys.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // options name it.
    std::ofstream(keys) << nlohmann::json{{"maxSdkKey", MaxSdkKey}}.dump();
    SetOptions([&](sdk::sandbox::SandboxOptions& o) { o.settingsFile = keys.string(); });
    sandbox_ = {{"screen", {{"widthPx", 1080}, {"heightPx", 1920}, {"density", 3}}},
                {"admob", {{"initLatencySeconds", 0.1}, {"defaults", DefaultUnit}}},
                {"max", {{"initLatencySeconds", 0.1}, {"defaults", DefaultUnit}}}};
    // An empty pair of braces arrives as JSON null, which merges nothing and applies the defaults
    // as they are.
    PatchSandbox({});
}

MediationWorld::~MediationWorld()
{
    ResetFacadeStatics();
    engine::Log::SetEnabled(logWasEnabled_);
    engine::DataLoader::SetDataDirectory(previousDir_);
}

// Patches add up: each one changes the stored settings, and later calls build on the result. A
// null value inside a patch removes that key, as JSON merge patches do.
void MediationWorld::PatchSandbox(const nlohmann::json& patch)
{
    // merge_patch replaces the whole target when the patch isn't an object, so a null would wipe
    // the stored settings without this check.
    if (patch.is_object()) sandbox_.merge_patch(patch);
    SetSandboxJson(sandbox_.dump());
}

void MediationWorld::WriteSettings(const nlohmann::json& fields)
{
    nlohmann::json all = {{"SetupAdType", 1}, {"appOpenIdAdmobAndroid", Unit::AdmobAO}};
    // Given fields win over the two defaults. Unlike merge_patch, update replaces a nested object
    // as a whole.
    if (fields.is_object()) all.update(fields);
    const auto path = dir_ / "assets" / "Configs SO.json";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << nlohmann::json{{"type", "NetConfigsSO"}, {"fields", all}}.dump();
    std::ofstream(dir_ / "assets" / "Motiq manager.json") << R"({"type": "MotiqManager", "fields": {}})";
}

// An asset that is already gone is no error, and the error_code overload keeps other failures from
// throwing.
void MediationWorld::RemoveSettings()
{
    std::error_code ec;
    std::filesystem::remove(dir_ / "assets" / "Configs SO.json", ec);
}

AdsManager& MediationWorld::BuildFacade()
{
    // The facade finds its cores through the path "Ads/Cores", made of the two object names below,
    // so a rename must change the path too.
    const nlohmann::json cores = {{"name", "Cores"},
                                  {"components", {{{"type", "MaxCoreMediation"}}, {{"type", "AdmobCoreMediation"}}}}};
    const nlohmann::json facade = {
        {"name", "Ads"},
        {"components", {{{"type", "AdsManager"}, {"fields", {{"mediationCoreObj", {{"ref", "Ads/Cores"}}}}}}}},
        {"children", {cores}}};
    EXPECT_TRUE(
        engine::DataLoader::BuildScene({{"objects", {facade}}}, "mediation test scene", engine().activeScene()));
    AdsManager* made = AdsManager::Ins();
    EXPECT_NE(made, nullptr);
    return *made;
}

// InitMediation comes last, so that both records have been handed over when the mediation starts.
void MediationWorld::StartMediation(const nlohmann::json& dataNetwork, const nlohmann::json& adsConfig)
{
    AdsManager::InitDataNetwork(dataNetwork.dump());
    AdsManager::InitAdsConfig(adsConfig.dump());
    AdsManager::InitMediation();
}

zk::testkit::TraceQuery MediationWorld::Analytics(std::string_view event)
{
    return Trace().Sdk("analytics").Name("LogEvent").Where("event", std::string(event));
}

// The unit id sits in the entry's list of name and value pairs, not in a field of its own, so the
// entries are filtered here through Param. An empty `unitId` would also match events that carry no
// unit.
std::vector<zk::testkit::TraceEntry> MediationWorld::Analytics(std::string_view event, std::string_view unitId)
{
    std::vector<zk::testkit::TraceEntry> out;
    const zk::testkit::TraceQuery all = Analytics(event);
    for (const auto& e : all.Entries())
        if (Param(e, "ad_unit_id") == unitId) out.push_back(e);
    return out;
}

std::string MediationWorld::Param(const zk::testkit::TraceEntry& entry, std::string_view name)
{
    for (const auto& p : entry.data.value("params", nlohmann::json::array()))
    {
        if (p.value("name", std::string()) != name) continue;
        return zk::testkit::ParamText(p["value"]);
    }
    return {};
}

// A missing parameter fails the test but returns 0, so the caller's other checks still run; a
// value that isn't a number makes get throw.
double MediationWorld::Value(const zk::testkit::TraceEntry& entry)
{
    for (const auto& p : entry.data.value("params", nlohmann::json::array()))
        if (p.value("name", std::string()) == "value") return p["value"].get<double>();
    ADD_FAILURE() << "no value in " << entry.line;
    return 0;
}

// For each failed answer, takes the first load call traced after it. With an answer at seq 10, t
// 1.0 and calls at seq 4, t 0.5 and seq 15, t 3.0, the gap is 2.0. Calls aren't told apart by
// unit, and two answers with no call between them are both measured to the same call, so a test
// should keep a single unit retrying.
std::vector<double> MediationWorld::RetryGaps(std::string_view sdk, std::string_view loadCall,
                                              const zk::testkit::TraceQuery& failed)
{
    const zk::testkit::TraceQuery calls = Trace().Sdk(sdk).Calls().Name(loadCall);
    std::vector<double> gaps;
    for (const auto& answer : failed.Entries())
        for (const auto& call : calls.Entries())
            if (call.seq > answer.seq)
            {
                gaps.push_back(call.t - answer.t);
                break;
            }
    return gaps;
}

// Call it at the end of a run, as it judges what has been traced, raised and logged so far. A
// network that wasn't used has no entries and passes, so the same check serves both cores.
void MediationWorld::ExpectThreadsSound()
{
    const zk::testkit::TraceQuery trace = Trace();
    const auto expectThread = [](const zk::testkit::TraceQuery& entries, const char* thread)
    {
        for (const auto& e : entries.Entries())
            EXPECT_EQ(e.thread, thread) << e.line;
    };
    expectThread(trace.Sdk("analytics"), "main");
    expectThread(trace.Sdk("adjust").Calls(), "main");
    expectThread(trace.Sdk("admob").Callbacks(), "admob-worker");
    expectThread(trace.Sdk("max").Callbacks(), "max-worker");
    EXPECT_TRUE(hub.AllOnMain());
    // Failed loads are logged as errors by design; nothing else may be.
    for (const std::string& error : log().Errors())
        EXPECT_NE(error.find("failed to load"), std::string::npos) << error;
}

} // namespace mediation_test
