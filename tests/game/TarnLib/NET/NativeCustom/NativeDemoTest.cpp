/*
 * Plays the demo scene as a user would, by pressing its buttons and stepping time, and then reads
 * the ad events from the analytics trace. The sandbox data shipped with the game decides which
 * units fill, so the expected order of units depends on that file.
 */
#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"
#include "tests/testkit/SdkWorld.h"

#include <fstream>
#include <sstream>

namespace
{

using Tarn_Library::NET::NativeCustom::NativeUIManager;

class NativeDemoTest : public zk::testkit::SdkWorld
{
protected:
    // The log switch is saved before the scene can change it. The callback queue is static, so
    // entries left by another test are dropped before the scene starts.
    NativeDemoTest() : logWasEnabled_(engine::Log::Enabled())
    {
        Tarn_Library::NET::AdsManager::AdsThreadCallback.Clear();
        std::ifstream in(engine::DataLoader::PathOf("sandbox.json"));
        std::stringstream text;
        text << in.rdbuf();
        SetSandboxJson(text.str());
    }
    ~NativeDemoTest() override
    {
        Tarn_Library::NET::AdsManager::AdsThreadCallback.Clear();
        engine::Log::SetEnabled(logWasEnabled_); // the scene's debug flag turns the log on
    }

    // Invokes the handler of the first button with that name directly, without simulating a touch;
    // the failure is reached only when no name matches.
    void Click(const std::string& name)
    {
        for (engine::Button* button : engine::FindAll<engine::Button>())
            if (button->gameObject().name() == name) return button->onClick.Invoke();
        ADD_FAILURE() << "no button " << name;
    }

    // "ad_request" and "ad_impression" records as "<event> <unit> <is_load or value>".
    std::vector<std::string> AdEvents()
    {
        // Entries hold the event and the unit. Records of other ad formats are left out, so they
        // cannot disturb the order checked below.
        std::vector<std::string> out;
        const auto events = Trace().Sdk("analytics").Name("LogEvent");
        for (const auto& e : events.Entries())
        {
            const std::string name = e.data.value("event", std::string());
            if (name != "ad_request" && name != "ad_impression") continue;
            // Parameters are a list of named entries rather than a map, so they have to be
            // searched.
            std::string unit, format;
            for (const auto& p : e.data["params"])
            {
                if (p["name"] == "ad_unit_id") unit = p["value"];
                if (p["name"] == "ad_format") format = p["value"];
            }
            if (format == "NATIVE") out.push_back(name + " " + unit);
        }
        return out;
    }

    const bool logWasEnabled_;
};

TEST_F(NativeDemoTest, TheDemoSlotFallsThroughTheHighPriceUnitShowsTheAdAndRefreshesIt)
{
    ASSERT_TRUE(LoadScene("NativeDemo"));
    StepSeconds(2); // the remote texts are fetched and applied
    auto* slot = engine::FindFirst<NativeUIManager>(true);
    ASSERT_NE(slot, nullptr);
    Click("RequestButton");
    ASSERT_TRUE(StepUntil([&] { return slot->Loaded(); }, 10));
    Click("ShowButton");
    EXPECT_TRUE(slot->ShowingAd());
    EXPECT_TRUE(slot->gameObject().activeInHierarchy());
    StepSeconds(1);
    // The high-price unit is asked first and does not fill; the medium one does, and the
    // impression is booked on it.
    const std::vector<std::string> shown = {"ad_request sandbox-admob-native-high",
                                            "ad_request sandbox-admob-native-medium",
                                            "ad_impression sandbox-admob-native-medium"};
    EXPECT_EQ(AdEvents(), shown);
    // 30 s (reloadTime of "test") after showing, the slot requests again from the high-price unit; the record
    // comes with the answer.
    StepSeconds(31.5);
    const auto after = AdEvents();
    // More records may follow within the 32.5 s since showing, such as the medium request, so only
    // the fourth is fixed.
    ASSERT_GE(after.size(), 4u);
    EXPECT_EQ(after[3], "ad_request sandbox-admob-native-high");
}

} // namespace
