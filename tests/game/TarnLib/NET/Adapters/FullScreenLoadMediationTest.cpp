/*
 * Runs one load scenario over the interstitial, rewarded and app-open formats of two ad networks,
 * with the differences between them held in a table. Each table row can make an adapter and names
 * the SDK call, analytics values, hub prefix and log lines expected from it. The test body
 * restarts the world for each format, initialises the adapter through a type-erased driver, steps
 * time until it is ready and compares the results with the row. Adapters are made only after the
 * restart and the facade, never while the table is built.
 */
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/MaxMediation.h"
#include "tests/game/TarnLib/NET/Adapters/MediationWorld.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{

using mediation_test::MediationWorld;
using Tarn_Library::NET::AdmobMediation;
using Tarn_Library::NET::MaxMediation;
namespace Unit = mediation_test::Unit;

// A made adapter with one format's initialisation and readiness.
struct FormatDriver
{
    // Owns the adapter without naming its type; the two functions below hold plain pointers to it
    // and are valid only while this or another owner lives. A shared_ptr<void> still destroys the
    // object as its real type.
    std::shared_ptr<void> adapter;
    std::function<void()> initialize;
    std::function<bool()> ready;
};

// Adapter is deduced from all three arguments, so both methods have to be declared in the adapter
// class itself; a pointer to an inherited method would name the base class and the deduction would
// fail.
template <class Adapter>
FormatDriver Drive(std::shared_ptr<Adapter> adapter, void (Adapter::*initialize)(), bool (Adapter::*ready)() const)
{
    // Taken before the move: the braces are evaluated from left to right, so the shared pointer is
    // already empty when the lambdas are made.
    Adapter* raw = adapter.get();
    return {std::move(adapter), [raw, initialize] { (raw->*initialize)(); }, [raw, ready] { return (raw->*ready)(); }};
}

struct FormatCase
{
    const char* name;
    // A factory and not an instance, because the table outlives every restart and each run needs a
    // new adapter.
    std::function<FormatDriver()> make;
    const char* sdkLoad;
    const char* adFormat;
    const char* unit;
    // Prefix of the event names; the test appends for example ".OnAdRequest" to "Max.Rewarded".
    const char* hub;
    const char* initLog;
    const char* requestLog; // none: the network logs no request line
};

struct NetworkCase
{
    const char* name;
    const char* sdk;
    const char* platform;
    const char* source;
    // Both bounds are inclusive and apply to the load_time parameter of the request record.
    int minLoadMs, maxLoadMs;
    // False only leaves the early readiness unchecked; it does not demand that the format is ready
    // at once.
    bool notReadyAtOnce; // not ready right after the initialisation
    bool raisesLoaded;   // raises OnAdLoaded, and only for the format's unit
    std::vector<FormatCase> formats;
};

// GoogleTest finds this overload by the argument's namespace and prints the name in its messages
// in place of the raw bytes of the struct.
void PrintTo(const NetworkCase& network, std::ostream* os)
{
    *os << network.name;
}

std::shared_ptr<AdmobMediation> MakeAdmob()
{
    return AdmobMediation::Create(Unit::AdmobFA, Unit::AdmobRW, Unit::AdmobBN, Unit::AdmobAO, Unit::AdmobMrec);
}

std::shared_ptr<MaxMediation> MakeMax()
{
    return MaxMediation::Create(Unit::MaxFA, Unit::MaxRW, Unit::MaxBN, Unit::MaxAO, Unit::MaxMrec);
}

const NetworkCase Networks[] = {
    {"Admob",
     "admob",
     "admob_sdk",
     "AdMob Network",
     480, // 0.5 s of latency, measured between the two queued continuations
     520,
     true,
     true,
     {{"interstitial",
       [] { return Drive(MakeAdmob(), &AdmobMediation::InitializeInterstitial, &AdmobMediation::IsInterstitialReady); },
       "InterstitialAd.Load", "INTER", Unit::AdmobFA, "Admob.Interstitial", "[FA Admob] Initialize Interstitial",
       nullptr},
      {"rewarded", [] { return Drive(MakeAdmob(), &AdmobMediation::InitializeRewarded, &AdmobMediation::IsRWReady); },
       "RewardedAd.Load", "REWARDED", Unit::AdmobRW, "Admob.Rewarded", "[RW Admob] Initialize Rewarded", nullptr},
      {"app-open",
       [] { return Drive(MakeAdmob(), &AdmobMediation::InitializeAppOpen, &AdmobMediation::IsAppOpenReady); },
       "AppOpenAd.Load", "APPOPEN", Unit::AdmobAO, "Admob.AppOpen", "[AO Admob] Initialize App Open", nullptr}}},
    {"Max",
     "max",
     "applovin_max_sdk",
     "AppLovin",
     500, // stamped at the request, measured in the SDK callback: 0.5 s of latency and at most one frame
     517,
     false,
     false,
     {{"interstitial",
       [] { return Drive(MakeMax(), &MaxMediation::InitializeInterstitial, &MaxMediation::IsInterstitialReady); },
       "LoadInterstitial", "INTER", Unit::MaxFA, "Max.Interstitial", "[FA Max] Initialize Interstitial",
       "[FA Max] Request: t-max-fa"},
      {"rewarded", [] { return Drive(MakeMax(), &MaxMediation::InitializeRWAds, &MaxMediation::IsRWReady); },
       "LoadRewarded", "REWARDED", Unit::MaxRW, "Max.Rewarded", "[RW Max] Initialize Rewarded",
       "[RW Max] Request: t-max-rw"},
      {"app-open", [] { return Drive(MakeMax(), &MaxMediation::InitializeAOAds, &MaxMediation::IsAOReady); },
       "LoadAppOpen", "APPOPEN", Unit::MaxAO, "Max.AppOpen", "[MAX] Initialize App Open",
       "[AO Max] Request: t-max-ao"}}},
};

class FullScreenLoadMediationTest : public MediationWorld, public ::testing::WithParamInterface<NetworkCase>
{
};

TEST_P(FullScreenLoadMediationTest, EachFullScreenFormatLoadsOnceAndReportsItsLoadOnTheMainThread)
{
    const NetworkCase& n = GetParam();
    for (const FormatCase& c : n.formats)
    {
        SCOPED_TRACE(c.name);
        // The exact counts of one below hold only if nothing remains from the previous format, so
        // the world, the hub and the log are all reset.
        Restart();
        hub.Clear();
        log().Clear();
        BuildFacade();
        const FormatDriver format = c.make();
        format.initialize();
        format.initialize(); // the second call starts nothing
        if (n.notReadyAtOnce)
        {
            EXPECT_FALSE(format.ready());
        }
        // Five seconds is ample for a latency of about half a second, and a load that never
        // completes ends this test here.
        ASSERT_TRUE(StepUntil([&] { return format.ready(); }, 5));
        StepFrames(3);

        EXPECT_EQ(Trace().Sdk(n.sdk).Calls().Name(c.sdkLoad).Count(), 1u);
        const auto requests = Analytics("ad_request");
        ASSERT_EQ(requests.Count(), 1u);
        const auto& r = requests[0];
        EXPECT_EQ(Param(r, "ad_format"), c.adFormat);
        EXPECT_EQ(Param(r, "ad_platform"), n.platform);
        EXPECT_EQ(Param(r, "ad_source"), n.source);
        EXPECT_EQ(Param(r, "ad_unit_id"), c.unit);
        EXPECT_EQ(Param(r, "is_load"), "1");
        const int loadTime = std::stoi(Param(r, "load_time"));
        EXPECT_GE(loadTime, n.minLoadMs);
        EXPECT_LE(loadTime, n.maxLoadMs);
        EXPECT_EQ(hub.Count(std::string(c.hub) + ".OnAdRequest"), 1);
        if (n.raisesLoaded)
        {
            EXPECT_EQ(hub.Count(std::string(c.hub) + ".OnAdLoaded"), 1);
            // Checks every event raised in this run, requests included, so one carrying another
            // format's unit fails the test.
            for (const auto& raise : hub.raises)
                EXPECT_EQ(raise.unit, c.unit) << raise.name;
        }
        if (c.requestLog != nullptr)
        {
            EXPECT_EQ(log().Count(c.requestLog), 1);
        }
        EXPECT_EQ(log().Count(c.initLog), 1);
        ExpectThreadsSound();
    }
}

// The generator names the instances after the network, so the table names have to be unique and
// usable in a test name.
INSTANTIATE_TEST_SUITE_P(Networks, FullScreenLoadMediationTest, ::testing::ValuesIn(Networks),
                         [](const ::testing::TestParamInfo<NetworkCase>& info) { return info.param.name; });

} // namespace
