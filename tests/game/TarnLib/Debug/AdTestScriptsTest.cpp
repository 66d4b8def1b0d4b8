/*
 * Presses the buttons of the ad test scripts and checks what arrives at the recording core, the
 * log or the native slot. The fixture's builder makes the facade and one root that holds the
 * script and the objects it refers to, and activates that root last. The tests for the native
 * script and the MREC script build their own small roots in the same order, the native one without
 * a facade.
 */
#ifndef ZK_RELEASE
// The ad test scripts: each button's facade call, the two missing-adapter lines, the native test's wait and the
// first position kept by a slot.
#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"
#include "game/TarnLib/NET/Sample/TestAdCommon.h"
#include "game/TarnLib/NET/Sample/TestAdsMREC.h"
#include "game/TarnLib/NET/Sample/TestNA.h"
#include "tests/game/TarnLib/Debug/OverlayWorld.h"

namespace overlay_test
{
namespace
{

using namespace Tarn_Library;
using NET::Sample::TestAdCommon;

constexpr const char* AllFormats = R"({"interstitial": {"isEnable": true}, "rewarded": {"isEnable": true},
    "banner": {"isEnable": true}, "openApp": {"isEnable": true}, "mrec": {"isEnable": true}})";

class AdTestScriptsTest : public OverlayWorld
{
protected:
    // The facade has to exist before a button is pressed, since the buttons call into it. The
    // script's references are filled in before the root is activated, so it doesn't start with
    // empty ones.
    TestAdCommon& BuildButtons()
    {
        MakeSetup(true);
        WriteSettings(AwakeSettings("{}", AllFormats));
        BuildFacade();
        engine::SceneObject& root = MakeIn(nullptr, "TestAds");
        auto& common = root.AddComponent<TestAdCommon>();
        engine::SceneObject& spot = MakeIn(&root, "mrecPos");
        spot.AddComponent<engine::RectTransform>();
        common.mrecPos = spot;
        engine::SceneObject& slot = MakeIn(&root, "Slot");
        common.nativeAdvance = slot.AddComponent<NET::NativeCustom::NativeUIManager>();
        engine::SceneObject& input = MakeIn(&root, "nativePosInput");
        common.nativePosInput = input.AddComponent<engine::InputField>();
        root.SetActive(true);
        return common;
    }
};

TEST_F(AdTestScriptsTest, EachButtonMakesItsFacadeCall)
{
    TestAdCommon& t = BuildButtons();
    // Drops what the core recorded while the facade was being built.
    maxCore->calls.clear();
    // Pairs each button with the name under which the core records the call. The two can differ:
    // HideBanner arrives as "HiddenBanner".
    const struct
    {
        void (TestAdCommon::*button)();
        const char* call;
    } rows[] = {
        {&TestAdCommon::ShowBanner, "ShowBanner"},       {&TestAdCommon::HideBanner, "HiddenBanner"},
        {&TestAdCommon::DestroyBanner, "DestroyBanner"}, {&TestAdCommon::ShowMrec, "ShowMrec"},
        {&TestAdCommon::HideMrec, "HiddenMrec"},         {&TestAdCommon::DestroyMrec, "DestroyMrec"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.call);
        const int before = maxCore->Count(row.call);
        (t.*row.button)();
        // Comparing with the count from just before the press shows that one press makes exactly
        // one call.
        EXPECT_EQ(maxCore->Count(row.call), before + 1);
    }
    // This button is checked through the status text it causes instead of a recorded call.
    t.RequestBanner();
    EXPECT_FALSE(status.bn.empty());

    t.ShowAOMax();
    t.ShowAOAdmob();
    EXPECT_TRUE(log().Contains("[TEST AD] No Max Mediation"));
    EXPECT_TRUE(log().Contains("[TEST AD] No Admob Mediation"));
}

TEST_F(AdTestScriptsTest, ASlotKeepsTheFirstPositionItWasRequestedAt)
{
    TestAdCommon& t = BuildButtons();
    t.nativePosInput.Get()->SetText("first");
    t.RequestNA();
    t.nativePosInput.Get()->SetText("second");
    t.RequestNA();
    EXPECT_EQ(t.nativeAdvance.Get()->Pos(), "first");
}

TEST_F(AdTestScriptsTest, TestNAWaitsForAdmobForEver)
{
    MakeSetup(true);
    engine::SceneObject& root = MakeIn(nullptr, "TestNA");
    auto& test = root.AddComponent<NET::Sample::TestNA>();
    engine::SceneObject& slot = MakeIn(&root, "Slot");
    test.naUI = slot.AddComponent<NET::NativeCustom::NativeUIManager>();
    root.SetActive(true);
    // Waiting is tested over 30 simulated seconds: with no facade built, the slot must still have
    // no position and the AdMob SDK must have seen no call.
    StepSeconds(30);
    EXPECT_EQ(test.naUI.Get()->Pos(), "");
    EXPECT_TRUE(Trace().Sdk("admob").Empty());
}

TEST_F(AdTestScriptsTest, TestAdsMRECSizesItsSpotAndShowsOnceReady)
{
    MakeSetup(true);
    WriteSettings(AwakeSettings("{}", AllFormats));
    BuildFacade();
    engine::SceneObject& root = MakeIn(nullptr, "TestMrec");
    root.AddComponent<engine::RectTransform>();
    auto& test = root.AddComponent<NET::Sample::TestAdsMREC>();
    // The script gets the rect of its own object as the spot, so the size it sets can be read back
    // from there.
    test.mrecPos = *root.GetComponent<engine::RectTransform>();
    root.SetActive(true);
    StepFrames(3);
    EXPECT_EQ(test.mrecPos.Get()->sizeDelta(), engine::Vector2(300, 250));
    // After three frames the size is set but the ad isn't ready, so nothing may be shown yet. Once
    // the flag turns true, two frames must give exactly one show, not one for each frame.
    EXPECT_EQ(maxCore->Count("ShowMrec"), 0);
    maxCore->mrecReady = true;
    StepFrames(2);
    EXPECT_TRUE(log().Contains("mrec ready"));
    EXPECT_EQ(maxCore->Count("ShowMrec"), 1);
    test.UpdatePos();
    EXPECT_EQ(maxCore->Count("UpdateMrecPos"), 1);
}

} // namespace
} // namespace overlay_test
#endif
