/*
 * Checks how KeepRatio sizes a picture to a fixed ratio against a sample rect. Picture() sets the
 * screen size, builds a canvas as the sample and puts a stretched 16:9 picture under it. The tests
 * then either call Resize() directly or step a frame to let the component do it, and read the size
 * from the picture's rect. Inputs that would divide by zero must leave that rect as it was.
 */
#include "game/TarnLib/Common/KeepRatio.h"

#include "engine/core/Engine.h"
#include "engine/media/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using engine::RectTransform;
using engine::Vector2;
using Tarn_Library::Common::KeepRatio;
using Mode = KeepRatio::Mode;

class KeepRatioTest : public zk::testkit::TestWorld
{
protected:
    // A screen-filling canvas as the sample, and a picture under it.
    KeepRatio& Picture(int screenWidth, int screenHeight)
    {
        engine::Screen::SetResolution(screenWidth, screenHeight);
        engine::SceneObject& canvas = Make("Canvas");
        sample = &canvas.AddComponent<RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& picture = Make("Picture");
        picture.transform().SetParent(&canvas.transform());
        own = &picture.AddComponent<RectTransform>();
        // Stretched anchors are the starting state, so a test can tell a resized picture, whose
        // anchors meet at the centre, from an untouched one.
        own->SetAnchorMin(Vector2(0, 0));
        own->SetAnchorMax(Vector2(1, 1));
        KeepRatio& ratio = picture.AddComponent<KeepRatio>();
        ratio.SetSampleRect(sample);
        ratio.SetSampleRatio(Vector2(16, 9));
        return ratio;
    }

    // Both point to the latest Picture() call, so a test that builds two pictures must save the
    // first rect before the second call.
    RectTransform* sample = nullptr;
    RectTransform* own = nullptr;
};

TEST_F(KeepRatioTest, SizesToTheRatioOnTwoScreens)
{
    struct Case
    {
        int width, height;
        Mode mode;
        Vector2 size;
    };
    // On the 1080 x 1920 screen, fitting inside takes the full width and 1080 * 9 / 16 = 607.5 of
    // height, while covering takes the full height and 1920 * 16 / 9, about 3413, of width. The
    // 2400 x 1080 screen is wider than 16:9, so the limiting side swaps: fitting gives 1920 x 1080
    // and covering gives 2400 x 1350.
    const Case cases[] = {
        {1080, 1920, Mode::FullObject, {1080, 607.5f}}, {1080, 1920, Mode::FullSample, {1920.0f / 9 * 16, 1920}},
        {1080, 1920, Mode::FullWidth, {1080, 607.5f}},  {1080, 1920, Mode::FullHeight, {1920.0f / 9 * 16, 1920}},
        {2400, 1080, Mode::FullObject, {1920, 1080}},   {2400, 1080, Mode::FullSample, {2400, 1350}},
    };
    for (const Case& c : cases)
    {
        KeepRatio& ratio = Picture(c.width, c.height);
        ratio.SetMode1(c.mode);
        ratio.Resize();
        const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) + " mode " +
                                  std::to_string(static_cast<int>(c.mode));
        EXPECT_EQ(own->anchorMin(), Vector2(0.5f, 0.5f)) << label;
        EXPECT_EQ(own->anchorMax(), Vector2(0.5f, 0.5f)) << label;
        EXPECT_NEAR(own->width(), c.size.x, 1e-2f) << label;
        EXPECT_NEAR(own->height(), c.size.y, 1e-2f) << label;
    }
}

TEST_F(KeepRatioTest, ResizesOnItsFirstFrameOnlyWhenPlayAwake)
{
    // Play-awake is left at its default here, which must therefore be on for the first frame to
    // resize this picture.
    KeepRatio& awake = Picture(1080, 1920);
    awake.SetMode1(Mode::FullWidth);
    // Taken now because the next Picture() call redirects own to the idle picture.
    RectTransform& awakeRect = *own;
    KeepRatio& idle = Picture(1080, 1920);
    idle.SetPlayAwake(false);
    const Vector2 idleSize = own->sizeDelta();
    StepFrames(1);
    EXPECT_NEAR(awakeRect.height(), 607.5f, 1e-2f);
    EXPECT_EQ(own->sizeDelta(), idleSize);
}

TEST_F(KeepRatioTest, ZeroDivisorsLeaveTheRectAndLogOnce)
{
    KeepRatio& ratio = Picture(1080, 1920);
    // A ratio height of zero leaves no usable quotient, so neither size nor anchors may change.
    ratio.SetSampleRatio(Vector2(16, 0));
    const Vector2 size = own->sizeDelta();
    ratio.Resize();
    ratio.Resize();
    EXPECT_EQ(own->sizeDelta(), size);
    EXPECT_EQ(own->anchorMax(), Vector2(1, 1));

    // The second picture has a valid ratio but a sample of zero size.
    KeepRatio& flat = Picture(1080, 1920);
    engine::SceneObject& empty = Make("Empty sample");
    auto& zero = empty.AddComponent<RectTransform>();
    zero.SetSizeDelta(Vector2(0, 0));
    flat.SetSampleRect(&zero);
    flat.Resize();
    EXPECT_EQ(own->anchorMax(), Vector2(1, 1));
    // One message for each of the two components: the first was resized twice and still logged
    // once.
    EXPECT_EQ(log().Count("KeepRatio on 'Picture'"), 2);
}

} // namespace
