/*
 * Checks that the repository's own data files agree with one another: the remote-config entries,
 * the sandbox settings and the example keys file. The first test parses the texts and compares
 * their unit ids directly, without starting the mediation. The second feeds the same texts to the
 * facade, once per core, and looks in the trace for an ad request of each expected unit. An id
 * changed in one of these files but not in its partner makes a test here fail.
 */
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/TarnLib/Common/JsonTool.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/NetworkInfor.h"
#include "game/TarnLib/NET/StructAdsConfig.h"
#include "sdk/sandbox/SandboxConfig.h"
#include "sdk/sandbox/SdkSettings.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using mediation_test::MediationWorld;
using Tarn_Library::Common::JsonTool;
using Tarn_Library::NET::AdsManager;
using Tarn_Library::NET::NetworkInfor;
using Tarn_Library::NET::StructAdsConfig;

const std::filesystem::path RepoData = std::filesystem::path(ZK_SOURCE_DIR) / "data";

// A file that can't be opened gives an empty text, not an error here; in RemoteEntries the JSON
// parser then throws on it.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The "dataNetwork" and "ads_config" texts of a sandbox run, as the remote-config source holds them.
nlohmann::json RemoteEntries()
{
    return nlohmann::json::parse(ReadFile(RepoData / "ads_remote_config.json")).at("entries");
}

class MediationDataTest : public MediationWorld
{
};

TEST_F(MediationDataTest, TheSandboxTextsNameAUnitForEveryFormatAndTheSandboxSettlesEachOne)
{
    const nlohmann::json entries = RemoteEntries();
    // The entries are held as JSON objects while DeserializeObject takes text, hence the dump back
    // to a string.
    const auto network = JsonTool::DeserializeObject<NetworkInfor>(entries.at("dataNetwork").dump());
    const auto rules = JsonTool::DeserializeObject<StructAdsConfig>(entries.at("ads_config").dump());
    // Has to stop the test, since the lines below dereference both results.
    ASSERT_TRUE(network && rules);
    EXPECT_EQ(network->TypeMediation(), 0);
    using Format = Tarn_Library::NET::AdFormatInfor;
    const Format* formats[] = {&rules->Interstitial(), &rules->Rewarded(), &rules->Banner(), &rules->OpenApp(),
                               &rules->Mrec()};
    for (const Format* format : formats)
        EXPECT_TRUE(format->IsEnable());

    const sdk::sandbox::SandboxConfig sandbox = sdk::sandbox::SandboxConfig::Load((RepoData / "sandbox.json").string());
    const sdk::sandbox::SdkSettings keys =
        sdk::sandbox::SdkSettings::Load((RepoData / "settings.example.json").string());
    const auto& admob = network->AdmobInforIns();
    // AdMob ids are looked up in the sandbox as they stand. App open is absent from this list,
    // while the MAX list below has it.
    for (const std::string& id : {admob.IdFA(), admob.IdRW(), admob.IdBN(), admob.IdMREC()})
    {
        EXPECT_FALSE(sdk::sandbox::IsAdmobTestId(id)) << id << ": a test unit would always fill";
        EXPECT_TRUE(sandbox.admob.units.contains(id)) << id;
    }
    const auto& max = network->MaxInforIns();
    // MAX units take two steps: the keys file must map the alias to the id in the text, and the
    // sandbox must list that alias, not the id.
    const std::pair<std::string, const char*> maxUnits[] = {{max.IdFA(), "maxInterstitial"},
                                                            {max.IdRW(), "maxRewarded"},
                                                            {max.IdOA(), "maxAppOpen"},
                                                            {max.IdBN(), "maxBanner"},
                                                            {max.IdMREC(), "maxMrec"}};
    for (const auto& [id, alias] : maxUnits)
    {
        EXPECT_EQ(keys.units.at(alias), id) << "the keys file maps " << alias << " to the text's unit";
        EXPECT_TRUE(sandbox.max.units.contains(alias)) << alias;
    }
}

TEST_F(MediationDataTest, ASandboxRunOnTheRepositoryTextsRequestsEveryFormatOnEitherCore)
{
    const nlohmann::json entries = RemoteEntries();
    for (const int type : {0, 1})
    {
        SCOPED_TRACE(type == 0 ? "MAX core" : "AdMob core");
        // Replaces the keys file of the fixture's constructor, which holds an SDK key but no unit
        // aliases.
        SetOptions([](sdk::sandbox::SandboxOptions& o)
                   { o.settingsFile = (RepoData / "settings.example.json").string(); });
        Restart();
        // Goes past PatchSandbox on purpose of the check: the repository's settings are applied
        // alone, without the fixture's defaults merged in.
        SetSandboxJson(ReadFile(RepoData / "sandbox.json"));
        BuildFacade();
        nlohmann::json network = entries.at("dataNetwork");
        // Changes this pass's copy; `entries` keeps its own value for the next pass.
        network["typeMediation"] = type;
        StartMediation(network, entries.at("ads_config"));
        StepSeconds(2);
        engine::SceneObject& target = Make("Target");
        target.transform().SetPosition({540, 1170, 0});
        AdsManager::ShowMrec(target);
        StepSeconds(30);

        // The trace shows the keys file's units by their alias.
        std::vector<std::string> units;
        // The expected names differ by core: type 0 looks for texts such as "unit:maxBanner", type
        // 1 for the plain ids of the record.
        if (type == 0)
            for (const char* alias : {"maxInterstitial", "maxRewarded", "maxAppOpen", "maxBanner", "maxMrec"})
                units.push_back(std::string("unit:") + alias);
        else
            for (const char* key : {"idFA", "idRW", "idBN", "idMREC"})
                units.push_back(network["admobInforIns"][key]);
        for (const std::string& unit : units)
            EXPECT_FALSE(Analytics("ad_request", unit).empty()) << unit;
        EXPECT_FALSE(log().Contains("PLACEHOLDER_MAX")) << "unit ids of the keys file are never logged";
        ExpectThreadsSound();
    }
}

} // namespace
