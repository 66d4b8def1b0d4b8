#pragma once
// The world of the adapter and core tests: a seeded sandbox delivering on the SDK worker threads, a data directory of
// its own with a "Configs SO" asset that leaves the start to the test, the ad facade (with both real cores on its
// mediationCoreObj) draining the queue each frame, and readers for analytics, hub raises and their threads.

#include "game/TarnLib/NET/AdsManager.h"
#include "tests/testkit/SdkWorld.h"
#include "tests/testkit/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace mediation_test
{

// Unit ids of the tests; the sandbox settings below give each one its fill and latency.
namespace Unit
{
inline constexpr const char* AdmobFA = "t-admob-fa";
inline constexpr const char* AdmobRW = "t-admob-rw";
inline constexpr const char* AdmobAO = "t-admob-ao";
inline constexpr const char* AdmobBN = "t-admob-bn";
inline constexpr const char* AdmobMrec = "t-admob-mrec";
inline constexpr const char* MaxFA = "t-max-fa";
inline constexpr const char* MaxRW = "t-max-rw";
inline constexpr const char* MaxAO = "t-max-ao";
inline constexpr const char* MaxBN = "t-max-bn";
inline constexpr const char* MaxMrec = "t-max-mrec";
} // namespace Unit

// The keys file's MAX SDK key in the tests (86 characters).
inline const std::string MaxSdkKey(86, 'k');

// A "dataNetwork" record with every test unit, for core `typeMediation` and the given type0 switches.
nlohmann::json NetworkText(int typeMediation, const nlohmann::json& type0 = nlohmann::json::object());
// An "ads_config" record with every format enabled, the banner not auto-shown, and the interstitial placement
// "mission" without an interval.
nlohmann::json RulesText();

// Every raise of the AdMob and MAX hub events (and the full-screen notice) while alive: "<Network>.<Format>.<Event>"
// with the unit id, and whether it ran on the main thread.
class HubProbe
{
public:
    struct Raise
    {
        std::string name;
        std::string unit;
        bool onMain = false;
    };

    HubProbe();
    ~HubProbe();
    HubProbe(const HubProbe&) = delete;
    HubProbe& operator=(const HubProbe&) = delete;

    std::vector<Raise> raises;
    // Raises named `name`.
    int Count(std::string_view name) const;
    // The units (texts, for status events) of the raises named `name`, in order.
    std::vector<std::string> Units(std::string_view name) const;
    // Every raise so far ran on the main thread.
    bool AllOnMain() const;
    void Clear() { raises.clear(); }

private:
    std::vector<std::function<void()>> removals_;
};

class MediationWorld : public zk::testkit::SdkWorld
{
protected:
    MediationWorld();
    ~MediationWorld() override;

    // Merges `patch` into the tests' sandbox settings (fixed 0.5 s latency, full fill, 1 s display, no refresh, no
    // clicks; start-ups after 0.1 s) and applies them.
    void PatchSandbox(const nlohmann::json& patch);

    // Writes assets/Configs SO.json: the start is left to the test (remote mode) unless `fields` say otherwise.
    void WriteSettings(const nlohmann::json& fields = {});
    // Removes the settings asset.
    void RemoveSettings();
    // Builds "Ads" with the facade and its child "Cores" holding MaxCoreMediation and AdmobCoreMediation.
    Tarn_Library::NET::AdsManager& BuildFacade();
    // Parses both texts into the facade and starts the mediation through it.
    void StartMediation(const nlohmann::json& dataNetwork, const nlohmann::json& adsConfig);
    // BuildFacade and StartMediation; the facade's core, which must be a Core.
    template <class Core> Core& StartCore(const nlohmann::json& dataNetwork, const nlohmann::json& adsConfig)
    {
        BuildFacade();
        StartMediation(dataNetwork, adsConfig);
        auto* core = dynamic_cast<Core*>(Tarn_Library::NET::AdsManager::Ins()->AdsCoreIns());
        EXPECT_NE(core, nullptr);
        return *core;
    }

    // Analytics events of a name, in order.
    zk::testkit::TraceQuery Analytics(std::string_view event);
    // Analytics events of a name for one ad unit, in order.
    std::vector<zk::testkit::TraceEntry> Analytics(std::string_view event, std::string_view unitId);
    // A parameter of an analytics trace entry as text (numbers as the trace holds them); "" when absent.
    static std::string Param(const zk::testkit::TraceEntry& entry, std::string_view name);
    // The double "value" parameter of an "ad_impression" entry.
    static double Value(const zk::testkit::TraceEntry& entry);
    // Seconds from each traced failed load answer of `sdk` to the next traced load call `loadCall` (answers without a
    // later call are left out). `failed` selects the failed answers.
    std::vector<double> RetryGaps(std::string_view sdk, std::string_view loadCall,
                                  const zk::testkit::TraceQuery& failed);

    // Every analytics and attribution call of the run was made on the main thread, and every SDK callback of the ad
    // networks arrived on its worker; nothing but failed loads logged an error.
    void ExpectThreadsSound();

    std::filesystem::path dataDir() const { return dir_; }

    HubProbe hub;

private:
    nlohmann::json sandbox_;
    std::filesystem::path previousDir_;
    zk::testkit::TempDir dir_{"zk_mediation_"};
    bool logWasEnabled_ = true;
};

} // namespace mediation_test
