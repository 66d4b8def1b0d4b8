/*
 * Checks how anchors, offsets, pivots and the canvas scale turn into rectangles on the screen. The
 * tests build a small canvas tree through the fixture, set RectTransform values in canvas units,
 * then compare corners, positions or converted points with numbers worked out by hand. Corners can
 * be read straight after the setters, while rects affected by a screen resize or a hand-moved
 * Transform are read after a stepped frame, because the frame lays them out again. Where a test
 * sets no resolution, the expected numbers are those of a 1080 x 1920 screen at scale 1.
 */
#include "engine/ui/RectTransformUtility.h"
#include "tests/engine/ui/UiFixture.h"

#include <cmath>

namespace
{

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

class UiLayout : public zk::testkit::UiFixture
{
};

// Index 0 is the bottom-left corner and index 2 the top-right, and two opposite corners pin down
// an upright rectangle. The corners are in screen pixels, so callers pass pixel values whatever
// the scale factor is.
void ExpectCorners(const RectTransform& rt, Vector2 bottomLeft, Vector2 topRight)
{
    const auto c = rt.GetWorldCorners();
    EXPECT_NEAR(c[0].x, bottomLeft.x, 0.01f);
    EXPECT_NEAR(c[0].y, bottomLeft.y, 0.01f);
    EXPECT_NEAR(c[2].x, topRight.x, 0.01f);
    EXPECT_NEAR(c[2].y, topRight.y, 0.01f);
}

// A safe-area panel (anchors from the safe area, no offsets) and a button pinned to its top-right corner, on a
// canvas that scales with the screen (reference 1080 x 1920, match 0.5).
TEST_F(UiLayout, AnchorsAndSafeAreaPlaceRectsForTwoScreens)
{
    struct Case
    {
        int width, height;
        // Rect takes x, y, width and height: (0, 100, 1080, 1720) runs from y 100 to y 1820.
        Rect safe;
        float scale;
        // Pixel corners of the button. On the second screen the safe area ends at x 2280, and
        // offset and size are multiplied by the scale: the right edge is 2280 - 20 * 1.118034 =
        // 2257.639, the left edge 2257.639 - 200 * 1.118034 = 2034.032.
        Vector2 buttonMin, buttonMax;
    };
    const Case cases[] = {
        {1080, 1920, Rect(0, 100, 1080, 1720), 1.0f, {860, 1690}, {1060, 1790}},
        // sqrt(2400 / 1080 * 1080 / 1920) = 1.118034
        {2400, 1080, Rect(120, 0, 2160, 1080), 1.118034f, {2034.032f, 934.656f}, {2257.639f, 1046.459f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        Restart();
        engine::Screen::SetResolution(c.width, c.height);
        engine::Screen::SetSafeArea(c.safe);
        auto& canvasObject = MakeCanvas();
        auto& canvas = *canvasObject.GetComponent<engine::Canvas>();
        canvas.SetUiScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
        canvas.SetReferenceResolution({1080, 1920});
        canvas.SetMatchWidthOrHeight(0.5f);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);

        auto& panel = *MakeRect("Safe", canvasObject).GetComponent<RectTransform>();
        const Rect area = engine::Screen::safeArea();
        // Anchors are fractions of the parent. The canvas covers the whole screen, so dividing
        // pixels by the screen size is enough and the scale factor drops out: 120 / 2400 = 0.05 is
        // the left anchor on the second screen.
        panel.SetAnchorMin({area.x / c.width, area.y / c.height});
        panel.SetAnchorMax({area.xMax() / c.width, area.yMax() / c.height});
        panel.SetSizeDelta({0, 0});
        auto& button = *MakeRect("Button", panel.gameObject()).GetComponent<RectTransform>();
        button.SetAnchorMin({1, 1});
        button.SetAnchorMax({1, 1});
        button.SetPivot({1, 1});
        button.SetSizeDelta({200, 100});
        button.SetAnchoredPosition({-20, -30});

        ExpectCorners(panel, area.min(), area.max());
        ExpectCorners(button, c.buttonMin, c.buttonMax);
        // The Transform agrees with the layout: the button's pivot is its top-right corner.
        EXPECT_NEAR(button.transform().position().x, c.buttonMax.x, 0.01f);
        EXPECT_NEAR(button.transform().position().y, c.buttonMax.y, 0.01f);
    }
}

TEST_F(UiLayout, ScaleFactorMatchesWidthOrHeight)
{
    struct Case
    {
        int width, height;
        Vector2 reference;
        // Match 0 takes the width ratio alone and match 1 the height ratio: 1080 x 2400 gives 1080
        // / 1080 = 1 or 2400 / 1920 = 1.25. At 0.5 the last row blends 1.25 and 1 into sqrt(1.25 *
        // 1) = 1.118034.
        float match, scale;
    };
    const Case cases[] = {
        {1080, 1920, {1080, 1920}, 0, 1},
        {2160, 3840, {1080, 1920}, 0, 2},
        {1080, 2400, {1080, 1920}, 1, 1.25f},
        {1080, 2400, {1080, 1920}, 0, 1},
        {2400, 1080, {1920, 1080}, 0.5f, 1.118034f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " m " << c.match);
        Restart();
        engine::Screen::SetResolution(c.width, c.height);
        auto& o = MakeCanvas();
        auto& canvas = *o.GetComponent<engine::Canvas>();
        canvas.SetUiScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
        canvas.SetReferenceResolution(c.reference);
        canvas.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
        // The canvas covers the screen whatever the factor: its rect is the screen in canvas units.
        const RectTransform& rt = *o.GetComponent<RectTransform>();
        // At scale 1.25 the 1080 px wide screen is 1080 / 1.25 = 864 canvas units wide, while the
        // corners checked next stay in pixels.
        EXPECT_NEAR(rt.rect().width, c.width / c.scale, 0.01f);
        ExpectCorners(rt, {0, 0}, {static_cast<float>(c.width), static_cast<float>(c.height)});
    }
}

TEST_F(UiLayout, ScreenResizeMovesAnchoredRectsAtTheNextFrame)
{
    auto& canvas = MakeCanvas();
    auto& corner = *MakeRect("Corner", canvas, {0, 0}, {100, 100}).GetComponent<RectTransform>();
    corner.SetAnchorMin({1, 0});
    corner.SetAnchorMax({1, 0});
    corner.SetPivot({1, 0});
    // The position is checked once before the resize, so the later 720 is known to come from the
    // new width.
    StepFrames(1);
    EXPECT_NEAR(corner.transform().position().x, 1080, 0.01f);

    engine::Screen::SetResolution(720, 1280);
    StepFrames(1);
    EXPECT_NEAR(corner.transform().position().x, 720, 0.01f);
    // After the resize the corner rect covers 620..720 x 0..100, so the point does lie inside it.
    EXPECT_EQ(ui().Raycast({710, 10}), nullptr); // no graphic there: a plain rect takes no hits
}

// A round trip: each local point goes out to the world and the screen, then back through the plane
// of the rect. The points lie within the half size of 150 x 100. The tilt about x moves the two
// off-centre points out of the screen plane, so undoing only a flat scale and turn would miss
// them.
TEST_F(UiLayout, ScreenPointsConvertToLocalPointsOnTiltedAndScaledRects)
{
    auto& canvas = MakeCanvas();
    auto& o = MakeRect("Panel", canvas, {100, -200}, {300, 200});
    o.transform().SetLocalScale({2, 2, 1});
    o.transform().SetLocalEulerAngles({30, 0, 20});
    const auto& rt = *o.GetComponent<RectTransform>();

    for (const Vector2 local : {Vector2(0, 0), Vector2(120, -80), Vector2(-140, 90)})
    {
        const Vector3 world = o.transform().TransformPoint(Vector3(local.x, local.y, 0));
        Vector2 back;
        // Both conversions get the same camera argument; the trip closes only if they agree on the
        // view.
        ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            rt, engine::RectTransformUtility::WorldToScreenPoint(nullptr, world), nullptr, back));
        EXPECT_NEAR(back.x, local.x, 0.01f);
        EXPECT_NEAR(back.y, local.y, 0.01f);
    }
    // Turned edge-on to the screen, the rect has no point under any screen point.
    o.transform().SetLocalEulerAngles({0, 90, 0});
    Vector2 unused;
    // The point is the rect's own pivot, 540 + 100 and 960 - 200. Even there the answer has to be
    // false, because the view direction runs along the plane and never crosses it at a single
    // point.
    EXPECT_FALSE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {640, 760}, nullptr, unused));
}

TEST_F(UiLayout, OffsetsStretchBetweenAnchors)
{
    auto& canvas = MakeCanvas();
    auto& rt = *MakeRect("Bar", canvas).GetComponent<RectTransform>();
    rt.SetAnchorMin({0, 1});
    rt.SetAnchorMax({1, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetOffsetMin({40, -150});
    // Offsets count from the anchors. Both anchors sit at the top, so the edges are 1920 - 150 =
    // 1770 and 1920 - 50 = 1870; across, they are 0 + 40 and 1080 - 40.
    rt.SetOffsetMax({-40, -50});
    ExpectCorners(rt, {40, 1770}, {1040, 1870});
    EXPECT_NEAR(rt.width(), 1000, 0.01f);

    rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    EXPECT_NEAR(rt.width(), 500, 0.01f);
    // The size delta is the size minus the span between the anchors. That span is still the full
    // 1080, so a width of 500 is stored as -580.
    EXPECT_NEAR(rt.sizeDelta().x, 500 - 1080, 0.01f);
}

// The frame lays out every rect from its parent's: a hand-moved Transform goes back (its z kept), and a canvas
// added to a rect that left its canvas drives its own tree from the screen.
TEST_F(UiLayout, TheFrameLaysOutNestedRectsFromTheirParents)
{
    auto& canvas = MakeCanvas();
    auto& panel = *MakeRect("Panel", canvas, {0, 0}, {0, 0}).GetComponent<RectTransform>();
    panel.SetAnchorMin({0.25f, 0});
    panel.SetAnchorMax({0.75f, 0.5f}); // 270..810 x 0..960 on the screen
    auto& inner = *MakeRect("Inner", panel.gameObject(), {0, 0}, {0, 0}).GetComponent<RectTransform>();
    inner.SetAnchorMin({0, 0.5f});
    inner.SetAnchorMax({0.5f, 1}); // 270..540 x 480..960
    auto& dot = *MakeRect("Dot", inner.gameObject(), {10, 0}, {20, 20}).GetComponent<RectTransform>();
    dot.SetAnchorMin({1, 1});
    dot.SetAnchorMax({1, 1}); // centred 10 right of the inner rect's top-right corner
    dot.transform().SetLocalPosition({0, 0, 5});
    inner.transform().SetLocalPosition({3, 4, 0});
    StepFrames(1);
    // The centre of the inner rect is (270 + 540) / 2 = 405 and (480 + 960) / 2 = 720. The dot
    // counts from its top-right corner: 540 + 10 and 960.
    EXPECT_NEAR(inner.transform().position().x, 405, 0.01f);
    EXPECT_NEAR(inner.transform().position().y, 720, 0.01f);
    EXPECT_NEAR(dot.transform().position().x, 550, 0.01f);
    EXPECT_NEAR(dot.transform().position().y, 960, 0.01f);
    EXPECT_FLOAT_EQ(dot.transform().localPosition().z, 5);

    inner.transform().SetParent(nullptr, false);
    // As the root of its own canvas the inner rect spans the whole screen, and its old anchors no
    // longer shape it. Its centre becomes (540, 960) and its top-right corner (1080, 1920), so the
    // dot lands at 1090.
    inner.gameObject().AddComponent<engine::Canvas>();
    StepFrames(1);
    EXPECT_NEAR(inner.transform().position().x, 540, 0.01f);
    EXPECT_NEAR(inner.transform().position().y, 960, 0.01f);
    EXPECT_NEAR(dot.transform().position().x, 1090, 0.01f);
    EXPECT_NEAR(dot.transform().position().y, 1920, 0.01f);
}

} // namespace
