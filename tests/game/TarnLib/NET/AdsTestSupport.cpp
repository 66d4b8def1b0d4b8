/*
 * Provides the recording doubles and the fixture that ad tests run on. The fixture's constructor
 * points the data loader at a temporary directory and maps mediation types 0 and 1 to the two fake
 * core classes by name. A test then writes a settings asset and calls BuildFacade, which builds a
 * scene from JSON and looks up the facade and the fakes in it. From there, commands reaching a
 * fake are appended to its call list, readiness queries are answered from its flags, and hub
 * status texts land in StatusLog. Statics, log switch and data directory are process-wide, so the
 * destructor puts them back.
 */
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/TarnLib/Common/Tarn_Event.h"

#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace ads_test
{

using Tarn_Library::Common::Tarn_Event;
using Tarn_Library::NET::AdsManager;

// Matching is by prefix, so "ShowMrec" counts both "ShowMrec1:" and "ShowMrec2:" entries, and
// "InitializeMediation" matches whatever its flags were. An empty prefix counts all recorded
// calls.
int FakeCore::Count(std::string_view prefix) const
{
    int n = 0;
    for (const auto& c : calls)
        n += c.starts_with(prefix);
    return n;
}

void FakeCore::InitStats(const Tarn_Library::NET::NetworkInfor& netInfor)
{
    calls.push_back("InitStats");
    statsTypeMediation = netInfor.TypeMediation();
}

void FakeCore::InitializeMediation(bool initFA, bool initRW, bool initAO, bool initBN, bool initMRec)
{
    // The :d format prints a bool as 0 or 1, so true, false, true, false, false is recorded as
    // "InitializeMediation(1,0,1,0,0)".
    calls.push_back(
        fmt::format("InitializeMediation({:d},{:d},{:d},{:d},{:d})", initFA, initRW, initAO, initBN, initMRec));
}

void FakeCore::ShowMrec(engine::SceneObject& target, engine::Camera*)
{
    // The digit tells the overloads apart in the log: 2 for target and camera, 1 for the target
    // alone. The camera itself is not recorded.
    calls.push_back("ShowMrec2:" + target.name());
}
void FakeCore::ShowMrec(engine::SceneObject& target)
{
    calls.push_back("ShowMrec1:" + target.name());
}
void FakeCore::UpdateMrecPos(engine::SceneObject& target, engine::Camera*)
{
    calls.push_back("UpdateMrecPos2:" + target.name());
}
void FakeCore::UpdateMrecPos(engine::SceneObject& target)
{
    calls.push_back("UpdateMrecPos1:" + target.name());
}

// The scene JSON and the core class names refer to the fakes by string, so they are registered for
// reflection together with their base class.
ZK_REFLECT(FakeCore, Tarn_Library::NET::AdsCore);
ZK_REFLECT(FakeMaxCore, FakeCore);
ZK_REFLECT(FakeAdmobCore, FakeCore);

StatusLog::StatusLog()
{
    // The returned handler holds a reference to one of this object's lists, so it must be
    // unsubscribed before the lists are destroyed.
    const auto into = [](std::vector<std::string>& list)
    { return [&list](const std::string& text) { list.push_back(text); }; };
    // The order here is a contract with the destructor, which removes the tokens by index.
    tokens_ = {Tarn_Event::Common::FA_UpdateStatus.Add(into(fa)),     Tarn_Event::Common::RW_UpdateStatus.Add(into(rw)),
               Tarn_Event::Common::AO_UpdateStatus.Add(into(ao)),     Tarn_Event::Common::BN_UpdateStatus.Add(into(bn)),
               Tarn_Event::Common::MRec_UpdateStatus.Add(into(mrec)), Tarn_Event::FB_UpdateStatus.Add(into(fb))};
}

StatusLog::~StatusLog()
{
    Tarn_Event::Common::FA_UpdateStatus.Remove(tokens_[0]);
    Tarn_Event::Common::RW_UpdateStatus.Remove(tokens_[1]);
    Tarn_Event::Common::AO_UpdateStatus.Remove(tokens_[2]);
    Tarn_Event::Common::BN_UpdateStatus.Remove(tokens_[3]);
    Tarn_Event::Common::MRec_UpdateStatus.Remove(tokens_[4]);
    Tarn_Event::FB_UpdateStatus.Remove(tokens_[5]);
}

void StatusLog::Clear()
{
    for (auto* list : {&fa, &rw, &ao, &bn, &mrec, &fb})
        list->clear();
}

AdsWorld::AdsWorld() : previousDir_(engine::DataLoader::dataDirectory()), logWasEnabled_(engine::Log::Enabled())
{
    engine::DataLoader::SetDataDirectory(dir_);
    AdsManager::ResetRunStatics();
    AdsManager::SetCoreClassName(0, "FakeMaxCore");
    AdsManager::SetCoreClassName(1, "FakeAdmobCore");
}

AdsWorld::~AdsWorld()
{
    // This body runs before the members are destroyed, so the loader has left the temporary
    // directory by the time dir_ goes away.
    AdsManager::ResetRunStatics();
    AdsManager::ResetCoreClassNames();
    engine::Log::SetEnabled(logWasEnabled_);
    engine::DataLoader::SetDataDirectory(previousDir_);
}

void AdsWorld::WriteFile(const std::string& relative, const std::string& text)
{
    const auto path = dir_ / relative;
    // An output file stream does not create missing folders, and "assets/Configs SO.json" needs
    // its "assets" folder first.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

void AdsWorld::CopyRepositoryData(const std::vector<std::string>& relatives)
{
    for (const std::string& relative : relatives)
    {
        std::ifstream in(std::filesystem::path(ZK_SOURCE_DIR) / "data" / relative);
        std::stringstream text;
        text << in.rdbuf();
        WriteFile(relative, text.str());
    }
}

void AdsWorld::WriteSettings(const nlohmann::json& fields)
{
    WriteFile("assets/Configs SO.json", nlohmann::json{{"type", "NetConfigsSO"}, {"fields", fields}}.dump());
}

nlohmann::json AdsWorld::AwakeSettings(const std::string& dataNetwork, const std::string& adsConfig)
{
    return {{"SetupAdType", 0}, {"dataNetworkAndroid", dataNetwork}, {"adsConfigsAndroid", adsConfig}};
}

AdsManager& AdsWorld::BuildFacade(const std::vector<std::string>& coreTypes)
{
    // An explicit array keeps an empty coreTypes list as [] instead of null.
    nlohmann::json components = nlohmann::json::array();
    for (const std::string& type : coreTypes)
        components.push_back({{"type", type}});
    const nlohmann::json cores = {{"name", "Cores"}, {"components", components}};
    const nlohmann::json facadeObject = {
        {"name", "Ads"},
        {"components", {{{"type", "AdsManager"}, {"fields", {{"mediationCoreObj", {{"ref", "Ads/Cores"}}}}}}}},
        {"children", {cores}}};
    const nlohmann::json scene = {{"objects", {facadeObject}}};
    EXPECT_TRUE(engine::DataLoader::BuildScene(scene, "ads test scene", engine().activeScene()));
    AdsManager* facade = engine::FindFirst<AdsManager>();
    // Both pointers are looked up anew on each call, so a test that restarts its world and builds
    // again does not keep pointers into the old scene.
    maxCore = engine::FindFirst<FakeMaxCore>();
    admobCore = engine::FindFirst<FakeAdmobCore>();
    EXPECT_NE(facade, nullptr);
    return *facade;
}

} // namespace ads_test
