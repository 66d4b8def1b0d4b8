#pragma once
// Shared pieces of the ad library's tests: a recording mediation core, a data directory of their own with a
// "Configs SO" asset, a small facade scene built from data, and the status texts raised on the hub.

#include "engine/core/Event.h"
#include "game/TarnLib/NET/AdsCore.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/testkit/SdkWorld.h"
#include "tests/testkit/TempDir.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ads_test
{

// A mediation core that records every call and answers the ready queries from its flags.
class FakeCore : public Tarn_Library::NET::AdsCore
{
public:
    std::vector<std::string> calls;
    bool faReady = false, rwReady = false, bnReady = false, aoReady = false, mrecReady = false;
    int statsTypeMediation = -1;

    // Calls whose name starts with `prefix`.
    int Count(std::string_view prefix) const;

    void InitStats(const Tarn_Library::NET::NetworkInfor& netInfor) override;
    void InitializeMediation(bool initFA, bool initRW, bool initAO, bool initBN, bool initMRec) override;
    void InitializeFAAds() override { calls.push_back("InitializeFAAds"); }
    bool IsFAReady() override { return faReady; }
    void ShowFA() override { calls.push_back("ShowFA"); }
    void InitializeRWAds() override { calls.push_back("InitializeRWAds"); }
    bool IsRWReady() override { return rwReady; }
    void ShowRewarded() override { calls.push_back("ShowRewarded"); }
    void InitializeBNAds() override { calls.push_back("InitializeBNAds"); }
    bool IsBNReady() override { return bnReady; }
    void ShowBanner() override { calls.push_back("ShowBanner"); }
    void HiddenBanner() override { calls.push_back("HiddenBanner"); }
    void DestroyBanner() override { calls.push_back("DestroyBanner"); }
    void InitializeAOAds() override { calls.push_back("InitializeAOAds"); }
    bool IsAOReady() override { return aoReady; }
    void ShowOpenApp() override { calls.push_back("ShowOpenApp"); }
    void InitializeMRECAds() override { calls.push_back("InitializeMRECAds"); }
    bool IsMRECReady() override { return mrecReady; }
    void ShowMrec(engine::SceneObject& target, engine::Camera* camera) override;
    void ShowMrec(engine::SceneObject& target) override;
    engine::Vector2 GetMrecSize() override { return {300, 250}; }
    void HiddenMrec() override { calls.push_back("HiddenMrec"); }
    void DestroyMrec() override { calls.push_back("DestroyMrec"); }
    void UpdateMrecPos(engine::SceneObject& target, engine::Camera* camera) override;
    void UpdateMrecPos(engine::SceneObject& target) override;
};

// Stand in for the two cores; the fixture maps typeMediation 0 and 1 to them.
class FakeMaxCore : public FakeCore
{
};
class FakeAdmobCore : public FakeCore
{
};

// Every status text raised on the hub's per-format and remote-configuration events while alive.
class StatusLog
{
public:
    StatusLog();
    ~StatusLog();
    StatusLog(const StatusLog&) = delete;
    StatusLog& operator=(const StatusLog&) = delete;

    std::vector<std::string> fa, rw, ao, bn, mrec, fb;
    void Clear();

private:
    std::vector<engine::EventToken> tokens_;
};

// A world with its own data directory, the facade's statics reset, and doubles in place of the cores.
class AdsWorld : public zk::testkit::SdkWorld
{
protected:
    AdsWorld();
    ~AdsWorld() override;

    // Writes assets/Configs SO.json with these fields.
    void WriteSettings(const nlohmann::json& fields);
    // Fields of a settings asset that starts the ads at creation from the given texts.
    static nlohmann::json AwakeSettings(const std::string& dataNetwork, const std::string& adsConfig);
    // Builds the scene: "Ads" with the facade, and its child "Cores" (the mediationCoreObj) with the cores.
    Tarn_Library::NET::AdsManager& BuildFacade(const std::vector<std::string>& coreTypes = {"FakeMaxCore",
                                                                                            "FakeAdmobCore"});
    void WriteFile(const std::string& relative, const std::string& text);
    // Copies files of the repository's data/ (relative paths) into the world's data directory.
    void CopyRepositoryData(const std::vector<std::string>& relatives);

    FakeMaxCore* maxCore = nullptr;
    FakeAdmobCore* admobCore = nullptr;
    StatusLog status;

private:
    std::filesystem::path previousDir_;
    zk::testkit::TempDir dir_{"zk_ads_"};
    bool logWasEnabled_ = true;
};

} // namespace ads_test
