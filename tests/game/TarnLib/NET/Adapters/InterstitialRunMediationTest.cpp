/*
 * Puts interstitial requests through the whole ads core, once per mediation type, and reconciles
 * what callers saw with what the SDK, the hub and analytics recorded. Statuses and done callbacks
 * are collected while time is stepped, then sorted into shown and not ready. The number shown
 * becomes the expected count of closes, impressions and, for one core, the stored counter.
 */
#include "game/TarnLib/Common/Tarn_Event.h"
#include "game/TarnLib/NET/AdsCore.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <string>
#include <vector>

namespace
{

using mediation_test::MediationWorld;
using Tarn_Library::Common::Tarn_Event;
using Tarn_Library::NET::AdsManager;
namespace Unit = mediation_test::Unit;

class InterstitialRunMediationTest : public MediationWorld
{
};

// 200 requests, one a second, at 50 % fill on both cores: each request ends shown or with its reason, its done
// callback runs exactly once, and every SDK callback is reported once.
TEST_F(InterstitialRunMediationTest, EveryRequestEndsShownOrWithItsReasonAndNoCallbackIsLostOrDoubled)
{
    constexpr int Requests = 200;
    const struct
    {
        const char* name;
        int typeMediation;
        const char* unit;
        const char* sdk;
        // Names of the callbacks that answer a load; their counts are added up, and the second
        // name is optional.
        const char* loadAnswers[2];
        const char* closes;
    } cases[] = {
        {"MAX core",
         0,
         Unit::MaxFA,
         "max",
         {"Interstitial.OnAdLoadedEvent", "Interstitial.OnAdLoadFailedEvent"},
         "Interstitial.OnAdHiddenEvent"},
        {"AdMob core",
         1,
         Unit::AdmobFA,
         "admob",
         {"InterstitialAd.Load", ""},
         "InterstitialAd.OnAdFullScreenContentClosed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Restart();
        hub.Clear();
        // Half the loads fail, so both outcomes occur in a long run, as the checks on shown and
        // notReady require.
        const nlohmann::json unit = {{"fill", 0.5}, {"latencySeconds", {0.2, 0.8}}, {"displaySeconds", 0.5}};
        PatchSandbox({{"admob", {{"units", {{Unit::AdmobFA, unit}}}}}, {"max", {{"units", {{Unit::MaxFA, unit}}}}}});
        StartCore<Tarn_Library::NET::AdsCore>(
            mediation_test::NetworkText(c.typeMediation),
            {{"interstitial", {{"isEnable", true}, {"posInfos", {{{"pos", "mission"}, {"isShow", true}}}}}}});

        const int countBefore = AdsManager::GetInterstitialCount(); // preferences survive the restart
        std::vector<std::string> statuses;
        // The handler refers to a vector local to this pass, so it has to be removed before the
        // pass ends, or the next pass would write to a destroyed vector.
        const auto token =
            Tarn_Event::Common::FA_UpdateStatus.Add([&](const std::string& s) { statuses.push_back(s); });
        // Sized in advance and counting calls instead of setting a flag, so a callback that runs
        // twice shows as 2 and a lost one as 0.
        std::vector<int> done(Requests, 0);
        for (int i = 0; i < Requests; ++i)
        {
            AdsManager::ShowInterstitial("mission", [&done, i] { ++done[i]; });
            StepSeconds(1);
        }
        // Gives the last request time to load, display and close before anything is counted.
        StepSeconds(5);
        Tarn_Event::Common::FA_UpdateStatus.Remove(token);

        int shown = 0, notReady = 0;
        // Stops here on a mismatch, because the loop pairs status i with request i and would
        // otherwise read past the end.
        ASSERT_EQ(statuses.size(), static_cast<size_t>(Requests));
        for (int i = 0; i < Requests; ++i)
        {
            EXPECT_EQ(done[i], 1) << "request " << i;
            if (statuses[i] == "Request mission => Success request || Ready: True")
                ++shown;
            else if (statuses[i] == "Request mission => Success request || Ready: False")
                ++notReady;
            else
                ADD_FAILURE() << "request " << i << ": " << statuses[i];
        }
        // Guards against a one-sided run, in which the comparisons below would prove little.
        EXPECT_GT(shown, 0);
        EXPECT_GT(notReady, 0);

        const zk::testkit::TraceQuery callbacks = Trace().Sdk(c.sdk).Callbacks();
        size_t answers = callbacks.Name(c.loadAnswers[0]).Count();
        if (*c.loadAnswers[1] != '\0') answers += callbacks.Name(c.loadAnswers[1]).Count();
        // Failed loads count too, so this total is independent of the number shown.
        EXPECT_EQ(Analytics("ad_request", c.unit).size(), answers) << "one record per load answer";
        EXPECT_EQ(callbacks.Name(c.closes).Count(), static_cast<size_t>(shown));
        const auto impressions = Analytics("ad_impression", c.unit);
        EXPECT_EQ(impressions.size(), static_cast<size_t>(shown));
        for (const auto& e : impressions)
            EXPECT_EQ(Param(e, "is_show"), "1");
        // The counter moves only with mediation type 0: if 90 were shown, it would rise by 90
        // there and by 0 with type 1.
        EXPECT_EQ(AdsManager::GetInterstitialCount() - countBefore, c.typeMediation == 0 ? shown : 0);
        if (c.typeMediation == 1)
        {
            EXPECT_EQ(hub.Count("Admob.Interstitial.OnAdFullScreenContentClosed"), shown);
        }
        ExpectThreadsSound();
    }
}

} // namespace
