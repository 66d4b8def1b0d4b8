/*
 * Drives the overlay's interactive parts one at a time, without the full overlay: pointer events
 * are handed straight to the drag handlers, toggles are changed through their setters, and frames
 * are stepped only where a component has to do its own work. The tests call MakeSetup before they
 * add an overlay component, because with isDebug false the skip toggles leave together with their
 * object. Components with references to fill are built under an inactive root, wired, and then
 * activated, so that their start-up finds the fields set.
 */
#ifndef ZK_RELEASE
// The overlay's controls: the floating button, the tabs, the skip toggles and the native readout.
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/media/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "game/TarnLib/Debug/DragNetBtn.h"
#include "game/TarnLib/Debug/NADebugRealtime.h"
#include "game/TarnLib/Debug/SelectPanels.h"
#include "game/TarnLib/Debug/ToggleFA.h"
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"
#include "tests/game/TarnLib/Debug/OverlayWorld.h"

namespace overlay_test
{
namespace
{

using namespace Tarn_Library;

class OverlayControlsTest : public OverlayWorld
{
protected:
    // A full-screen overlay canvas with a 1000 x 1800 drag area in its centre and a button of `size` in it.
    Debug::DragNetBtn& BuildButton(engine::Vector2 size)
    {
        // This size puts the screen centre at (540, 960), and the tests count one pixel as one
        // canvas unit: screen (640, 1060) becomes anchored position (100, 100).
        engine::Screen::SetResolution(1080, 1920);
        engine::SceneObject& canvas = Make("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& area = MakeIn(&canvas, "DragArea");
        area.AddComponent<engine::RectTransform>().SetSizeDelta({1000, 1800});
        engine::SceneObject& button = MakeIn(&area, "openDebugBtn");
        auto& rect = button.AddComponent<engine::RectTransform>();
        rect.SetSizeDelta(size);
        panel = &MakeIn(&canvas, "debugPanel");
        // Starts closed, so a panel found open later can only have been opened by OnPointerClick.
        panel->SetActive(false);
        auto& drag = button.AddComponent<Debug::DragNetBtn>();
        drag.rectTransform = rect;
        drag.dragArea = *area.GetComponent<engine::RectTransform>();
        drag.debugPanel = *panel;
        return drag;
    }
    static engine::PointerEventData At(float x, float y)
    {
        engine::PointerEventData e;
        e.position = {x, y};
        return e;
    }
    // Null until BuildButton has run; only the tests that build the button may read it.
    engine::SceneObject* panel = nullptr;
};

TEST_F(OverlayControlsTest, TheButtonStaysInsideItsAreaAndSnapsToTheTopEdge)
{
    MakeSetup(true);
    Debug::DragNetBtn& drag = BuildButton({100, 100});
    engine::RectTransform& rect = *drag.rectTransform.Get();
    // The button's centre may move by half the difference in size: (1000 - 100) / 2 = 450 in x and
    // (1800 - 100) / 2 = 850 in y. The axes clamp apart from each other: screen (5000, 960) is an
    // offset of (4460, 0) and ends at (450, 0).
    const struct
    {
        const char* name;
        engine::Vector2 screen, placed;
    } steps[] = {
        {"inside", {640, 1060}, {100, 100}},
        {"past the right edge", {5000, 960}, {450, 0}},
        {"past the left edge", {-5000, 960}, {-450, 0}},
        {"past the top edge", {540, 9000}, {0, 850}},
        {"past the bottom edge", {540, -9000}, {0, -850}},
        {"a corner", {-100, -100}, {-450, -850}},
    };
    // The drag starts at the screen centre, where the button rests, so the grab point adds no
    // offset to the expected positions.
    auto start = At(540, 960);
    drag.OnBeginDrag(start);
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.name);
        auto e = At(s.screen.x, s.screen.y);
        drag.OnDrag(e);
        EXPECT_EQ(rect.anchoredPosition(), s.placed);
    }
    // A tap in the middle of the drag opens nothing.
    auto tap = At(0, 0);
    drag.OnPointerClick(tap);
    EXPECT_FALSE(panel->activeSelf());
    // Released: the x where it was let go, the y of the top edge.
    auto move = At(700, 500);
    // Screen (700, 500) is an offset of (160, -460). The end of the drag keeps x = 160 and
    // replaces y with the upper bound, 850.
    drag.OnDrag(move);
    drag.OnEndDrag(move);
    EXPECT_EQ(rect.anchoredPosition(), engine::Vector2(160, 850));
    EXPECT_FALSE(drag.isDrag);
    // The same tap that was ignored during the drag now opens the panel, because OnEndDrag has
    // cleared isDrag.
    drag.OnPointerClick(tap);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(OverlayControlsTest, AButtonLargerThanItsAreaTakesTheUpperBound)
{
    MakeSetup(true);
    Debug::DragNetBtn& drag = BuildButton({1200, 100});
    // Begin and drag use the same point: the bounds are applied even when the pointer has not
    // moved.
    auto e = At(100, 960);
    drag.OnBeginDrag(e);
    drag.OnDrag(e);
    // x bounds are +-(1000 - 1200) / 2: lo = 100 > hi = -100; max first, then min, gives hi.
    EXPECT_EQ(drag.rectTransform.Get()->anchoredPosition(), engine::Vector2(-100, 0));
    // The same order on the bare helper: max(5, 100) = 100, then min(100, -100) = -100. Swapping
    // the two steps would give 100 instead.
    EXPECT_EQ(Debug::DragNetBtn::ClampInside(5, 100, -100), -100);
}

TEST_F(OverlayControlsTest, SelectShowsOnePageAndScalesItsTab)
{
    MakeSetup(true);
    // The root is inactive until both parents are assigned; activating it earlier would start
    // SelectPanels without its tabs and pages.
    engine::SceneObject& root = MakeIn(nullptr, "Tabs");
    engine::SceneObject& buttons = MakeIn(&root, "Buttons");
    engine::SceneObject& pages = MakeIn(&root, "Pages");
    for (int i = 0; i < 4; ++i)
    {
        MakeIn(&buttons, "b" + std::to_string(i));
        MakeIn(&pages, "p" + std::to_string(i));
    }
    auto& tabs = root.AddComponent<Debug::SelectPanels>();
    tabs.BtnsParent = buttons.transform();
    tabs.PanelsParent = pages.transform();
    root.SetActive(true);
    StepFrames(1);
    // Page 0 is shown by the start-up alone, before any call of Select.
    EXPECT_TRUE(pages.transform().GetChild(0).gameObject().activeSelf());
    EXPECT_FALSE(pages.transform().GetChild(1).gameObject().activeSelf());
    tabs.Select(2);
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(pages.transform().GetChild(i).gameObject().activeSelf(), i == 2);
        // Tabs and pages are matched by child index, so index 2 must be both the only open page
        // and the only tab at full scale.
        const float scale = i == 2 ? 1.0f : 0.8f;
        EXPECT_EQ(buttons.transform().GetChild(i).localScale(), engine::Vector3(scale, scale, scale));
    }
}

TEST_F(OverlayControlsTest, SkipTogglesWriteFromTheirFirstChangeOnly)
{
    for (const bool debug : {true, false})
    {
        SCOPED_TRACE(debug);
        // Each pass starts from a fresh world, so the build flags object has to be made again with
        // the flag under test.
        Restart();
        MakeSetup(debug);
        // The toggles live apart from the switches, so they outlast switches refused by the gate.
        auto& faToggle = Make("FA toggle").AddComponent<engine::Toggle>();
        auto& rwToggle = Make("RW toggle").AddComponent<engine::Toggle>();
        // Both toggles start on, so that switching one off below is a real change.
        faToggle.SetIsOnSilently(true);
        rwToggle.SetIsOnSilently(true);
        engine::SceneObject& root = MakeIn(nullptr, "Switches");
        MakeIn(&root, "FA").AddComponent<Debug::ToggleFA>().t = faToggle;
        MakeIn(&root, "RW").AddComponent<Debug::ToggleRW>().t = rwToggle;
        NET::AdsManager::SetIgnoreInterstitial(true); // a value the toggles must not touch until they change
        root.SetActive(true);
        StepFrames(1);
        EXPECT_TRUE(NET::AdsManager::ignoreInterstitial());
        EXPECT_FALSE(NET::AdsManager::ignoreReward());
        // The switch is the inverse of its toggle: a reward toggle turned off means ignoreReward
        // is true.
        rwToggle.SetIsOn(false);
        faToggle.SetIsOn(true); // no change: nothing written
        // Holds in both passes: the value was set through AdsManager directly, which does not
        // depend on isDebug, and no toggle has overwritten it.
        EXPECT_TRUE(NET::AdsManager::ignoreInterstitial());
        if (debug)
        {
            EXPECT_TRUE(NET::AdsManager::ignoreReward());
            // Off and on again makes two real changes; the last one writes false over the true set
            // before activation.
            faToggle.SetIsOn(false);
            faToggle.SetIsOn(true);
            EXPECT_FALSE(NET::AdsManager::ignoreInterstitial());
        }
        else
        {
            EXPECT_FALSE(NET::AdsManager::ignoreReward()); // the toggles left with their object
            EXPECT_EQ(engine::FindFirst<Debug::ToggleRW>(true), nullptr);
        }
        // The switches belong to AdsManager and not to the scene, and the next pass expects
        // ignoreReward to start as false.
        NET::AdsManager::SetIgnoreInterstitial(false);
        NET::AdsManager::SetIgnoreReward(false);
    }
}

TEST_F(OverlayControlsTest, TheNativeReadoutFollowsTheSlotAtTheTypedPosition)
{
    MakeSetup(true);
    engine::SceneObject& slotObject = Make("Slot");
    auto& slot = slotObject.AddComponent<NET::NativeCustom::NativeUIManager>();
    slot.Request("x"); // no configuration: bound to "x" and disabled
    engine::SceneObject& root = MakeIn(nullptr, "Readout");
    auto& readout = root.AddComponent<Debug::NADebugRealtime>();
    readout.debugText = Label(root, "text");
    engine::SceneObject& input = MakeIn(&root, "pos");
    readout.nativePos = input.AddComponent<engine::InputField>();
    root.SetActive(true);
    // No frame has been stepped yet: activation itself writes the disabled text.
    EXPECT_EQ(TextOf(readout.debugText), "Disable now!");

    readout.nativePos.Get()->SetText("y");
    // The typed text is looked up on the click. A position without a slot leaves isAble false and
    // puts the reason in the label.
    readout.Callback_OnClickEnableDebugBtn();
    EXPECT_FALSE(readout.isAble);
    EXPECT_EQ(TextOf(readout.debugText), "Cannot find NA UI at pos: y");

    readout.nativePos.Get()->SetText("x");
    readout.Callback_OnClickEnableDebugBtn();
    EXPECT_TRUE(readout.isAble);
    // The values are checked after a frame, once the enabled readout has had an update in which to
    // write them.
    StepFrames(1);
    // The whole text is compared, so line breaks, the capital in False and the spelling of each
    // label count. Only the id is taken from the slot, so the test does not depend on its value.
    EXPECT_EQ(TextOf(readout.debugText),
              "RefreshTimer: 0\nRefreshFlag: False\n\nCurrentRequestOrder: 0\nCurrentId: " + slot.CurrentId() +
                  "\n\nWaitingWhenRequestFail: False\nWatingWhenRequestFailTimer: 0\n\nRequesting: False\n"
                  "Loaded: False\n\nShowingAd: False\nShowingUI: False");

    readout.Callback_OnClickDisableDebugBtn();
    // Two frames show that a disabled readout no longer writes slot values over its message.
    StepFrames(2);
    EXPECT_EQ(TextOf(readout.debugText), "Disable now!");
}

} // namespace
} // namespace overlay_test
#endif
