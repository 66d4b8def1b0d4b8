/*
 * Tests the static event lists of Tarn_Event, grouped by mediation and ad format. A test adds
 * lambdas that write to a local record, invokes several lists and compares what was heard, so a
 * list shared by two formats would show up as an extra entry. Because the lists are static and
 * outlive a test, listeners are either removed by handle at the end or tied to an owner that gets
 * destroyed.
 */
#include "game/TarnLib/Common/Tarn_Event.h"

#include "tests/testkit/TestWorld.h"

#include <string>
#include <vector>

namespace
{

using Tarn_Library::Common::Tarn_Event;

// An empty component that acts only as the owner of listeners.
class Listener : public engine::Behaviour
{
};

class Tarn_EventTest : public zk::testkit::TestWorld
{
};

TEST_F(Tarn_EventTest, EachFormatHasItsOwnLists)
{
    std::vector<std::string> heard;
    const auto interstitial = Tarn_Event::MaxMediation::Interstitial::OnAdRequest.Add(
        [&](const std::string& unit) { heard.push_back("FA " + unit); });
    const auto appOpen = Tarn_Event::MaxMediation::AppOpen::UpdateStatus.Add([&](const std::string& status)
                                                                             { heard.push_back("AO " + status); });

    // Neither this call nor the next has a listener: one uses another format, the other a
    // different event of the same format. Nothing may be recorded for them.
    Tarn_Event::MaxMediation::Rewarded::OnAdRequest.Invoke("rw-unit");
    Tarn_Event::MaxMediation::Interstitial::UpdateStatus.Invoke("fa-status");
    Tarn_Event::MaxMediation::Interstitial::OnAdRequest.Invoke("fa-unit");
    Tarn_Event::MaxMediation::AppOpen::UpdateStatus.Invoke("ao-status");

    EXPECT_EQ(heard, (std::vector<std::string>{"FA fa-unit", "AO ao-status"}));
    // The lambdas hold a reference to the local vector, so leaving them in the static lists would
    // let a later Invoke write to a dead object.
    Tarn_Event::MaxMediation::Interstitial::OnAdRequest.Remove(interstitial);
    Tarn_Event::MaxMediation::AppOpen::UpdateStatus.Remove(appOpen);
}

TEST_F(Tarn_EventTest, AdmobFormatsCarryTheirSdkRecords)
{
    using Admob = Tarn_Event::AdmobMediation;
    std::vector<std::string> heard;
    const auto paid =
        Admob::Rewarded::OnAdPaid.Add([&](const std::string& unit, const sdk::admob::AdValue& value)
                                      { heard.push_back(unit + " " + std::to_string(value.valueMicros)); });
    const auto reward = Admob::Rewarded::OnPlayerReceivedReward.Add(
        [&](const std::string& unit, const sdk::admob::Reward& r) { heard.push_back(unit + " " + r.type); });
    const auto closed = Admob::AppOpen::OnAdFullScreenContentClosed.Add([&](const std::string& unit)
                                                                        { heard.push_back("closed " + unit); });

    // Same event name but the Interstitial list, so the value 5 must not appear in the record.
    Admob::Interstitial::OnAdPaid.Invoke("fa", sdk::admob::AdValue{5, "USD"});
    Admob::Rewarded::OnAdPaid.Invoke("rw", sdk::admob::AdValue{1200, "USD"});
    Admob::Rewarded::OnPlayerReceivedReward.Invoke("rw", sdk::admob::Reward{"coins", 10});
    Admob::Interstitial::OnAdFullScreenContentClosed.Invoke("fa");
    Admob::AppOpen::OnAdFullScreenContentClosed.Invoke("ao");

    // The amount and the reward type come from the SDK records passed to Invoke, which shows that
    // they reach the listener along with the unit name.
    EXPECT_EQ(heard, (std::vector<std::string>{"rw 1200", "rw coins", "closed ao"}));
    Admob::Rewarded::OnAdPaid.Remove(paid);
    Admob::Rewarded::OnPlayerReceivedReward.Remove(reward);
    Admob::AppOpen::OnAdFullScreenContentClosed.Remove(closed);
}

TEST_F(Tarn_EventTest, ListenerAddedTwiceRunsTwiceAndNeverAfterItsOwnerDies)
{
    Listener& listener = Make("Overlay").AddComponent<Listener>();
    int calls = 0;
    // Adding with an owner needs no handle: the listeners end with the component. Equal additions
    // are not merged, so one Invoke calls twice.
    Tarn_Event::Common::CallFullScreenAd.Add(listener, [&] { ++calls; });
    Tarn_Event::Common::CallFullScreenAd.Add(listener, [&] { ++calls; });
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    EXPECT_EQ(calls, 2);

    engine::Destroy(&listener.gameObject());
    // Destruction takes effect with the frame, after which neither listener may run, although
    // nobody removed them.
    StepFrames(1);
    Tarn_Event::Common::CallFullScreenAd.Invoke();
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(Tarn_Event::Common::CallFullScreenAd.HasListeners());
}

} // namespace
