/*
 * Checks that SafeArea turns the screen's safe rectangle into anchor fractions on its
 * RectTransform. Each test sets the fake resolution and safe area first, because the component
 * fits the panel as it wakes, and then builds the panel and reads its anchors. Later changes to
 * the screen are picked up through Refresh.
 */
#include "game/TarnLib/Common/SafeArea.h"

#include "engine/core/Engine.h"
#include "engine/media/Screen.h"
#include "engine/ui/RectTransform.h"
#include "tests/testkit/TestWorld.h"

#include <string>

namespace
{

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using Tarn_Library::Common::SafeArea;

class SafeAreaTest : public zk::testkit::TestWorld
{
protected:
    // A full-screen panel with SafeArea, built from data so the edge switches are set before it wakes.
    RectTransform& Panel(const std::string& switches = "")
    {
        // The switches text is pasted into the fields of the SafeArea, so it must be valid JSON
        // members such as "applyTop": false, or empty to keep the defaults.
        const std::string json = R"({"objects": [{"name": "Panel", "components": [
            {"type": "RectTransform", "fields": {"anchorMin": {"x": 0, "y": 0}, "anchorMax": {"x": 1, "y": 1}}},
            {"type": "SafeArea", "fields": {)" +
                                 switches + "}}]}]}";
        EXPECT_TRUE(BuildFromJson(json));
        // Takes the first SafeArea in the world, so only one panel may be alive when this is
        // called.
        return *engine::FindFirst<SafeArea>()->Panel;
    }
};

TEST_F(SafeAreaTest, FitsTheAnchorsToTheSafeAreaOnTwoScreens)
{
    struct Case
    {
        const char* phone;
        int width, height;
        Rect safe;
        Vector2 anchorMin, anchorMax;
    };
    // Anchors are the safe edges divided by the screen size. In portrait the bottom is 96 / 1920 =
    // 0.05 and the top (96 + 1728) / 1920 = 0.95; in landscape the left is 120 / 2400 = 0.05 and
    // the right 2280 / 2400 = 0.95.
    const Case cases[] = {
        {"portrait with a notch", 1080, 1920, {0, 96, 1080, 1728}, {0, 0.05f}, {1, 0.95f}},
        {"landscape with a notch", 2400, 1080, {120, 0, 2160, 1080}, {0.05f, 0}, {0.95f, 1}},
    };
    for (const Case& c : cases)
    {
        engine::Screen::SetResolution(c.width, c.height);
        engine::Screen::SetSafeArea(c.safe);
        RectTransform& panel = Panel();
        EXPECT_NEAR(panel.anchorMin().x, c.anchorMin.x, 1e-5f) << c.phone;
        EXPECT_NEAR(panel.anchorMin().y, c.anchorMin.y, 1e-5f) << c.phone;
        EXPECT_NEAR(panel.anchorMax().x, c.anchorMax.x, 1e-5f) << c.phone;
        EXPECT_NEAR(panel.anchorMax().y, c.anchorMax.y, 1e-5f) << c.phone;
        // Removal completes during the next frame. Without this step the following round could
        // find the old panel instead of its own.
        engine::Destroy(panel.gameObject());
        StepFrames(1);
    }
}

TEST_F(SafeAreaTest, EdgesSwitchedOffKeepTheirAnchors)
{
    engine::Screen::SetResolution(1080, 1920);
    // This area is inset on all four sides. The left edge would be at 40 / 1080 and the top at
    // 0.95 if their switches were on; the right edge is at 40 + 1000 = 1040.
    engine::Screen::SetSafeArea(Rect(40, 96, 1000, 1728));
    RectTransform& panel = Panel(R"("applyTop": false, "applyLeft": false)");
    EXPECT_FLOAT_EQ(panel.anchorMax().y, 1);
    EXPECT_FLOAT_EQ(panel.anchorMin().x, 0);
    EXPECT_NEAR(panel.anchorMin().y, 0.05f, 1e-5f);
    EXPECT_NEAR(panel.anchorMax().x, 1040.0f / 1080, 1e-5f);
}

TEST_F(SafeAreaTest, RefreshTouchesNothingWhileTheAreaIsUnchanged)
{
    engine::Screen::SetResolution(1080, 1920);
    engine::Screen::SetSafeArea(Rect(0, 96, 1080, 1728));
    RectTransform& panel = Panel();
    SafeArea& safe = *engine::FindFirst<SafeArea>();
    // A marker value that a fit would overwrite, which makes it visible whether Refresh did any
    // work.
    panel.SetAnchorMin(Vector2(0.3f, 0.3f));
    safe.Refresh();
    EXPECT_EQ(panel.anchorMin(), Vector2(0.3f, 0.3f));

    engine::Screen::SetSafeArea(Rect(0, 0, 1080, 1824));
    safe.Refresh();
    EXPECT_EQ(panel.anchorMin(), Vector2(0, 0));
    EXPECT_NEAR(panel.anchorMax().y, 0.95f, 1e-5f);
    // The remembered area is what Refresh compares against, so it has to follow every area that is
    // applied.
    EXPECT_EQ(safe.LastSafeArea, Rect(0, 0, 1080, 1824));
}

TEST_F(SafeAreaTest, WithoutARectItLogsAndRemovesItsObject)
{
    engine::SceneObject& plain = Make("Plain");
    plain.AddComponent<SafeArea>();
    // The message is there as soon as the component is added, while the object itself disappears
    // only with the next frame.
    EXPECT_TRUE(log().Contains("Cannot apply safe area - no RectTransform found on Plain"));
    StepFrames(1);
    EXPECT_EQ(engine::FindFirst<SafeArea>(), nullptr);
}

} // namespace
