/*
 * Drives TripleTapDetector with scripted taps on a 1080 x 1920 screen and counts how often its
 * event fires. The fixture creates the detector, adds a listener that bumps a counter and runs one
 * frame before the first tap. Each tap then moves the clock on by the gap that the next tap will
 * see.
 */
#include "game/TarnLib/Common/TripleTapDetector.h"

#include "engine/input/Input.h"
#include "engine/media/Screen.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using engine::Vector2;
using Tarn_Library::Common::TripleTapDetector;

class TripleTapDetectorTest : public zk::testkit::TestWorld
{
protected:
    TripleTapDetectorTest()
    {
        engine::Screen::SetResolution(1080, 1920);
        Make("Detector").AddComponent<TripleTapDetector>().onTripleTap.AddListener([this] { ++raised; });
        StepFrames(1);
    }
    // One tap at `pixels`, then `gapSeconds` until the next one.
    void Tap(double gapSeconds, Vector2 pixels = Vector2(1000, 1800))
    {
        engine::Input::system()->scripted().Tap(0, pixels);
        StepSeconds(gapSeconds);
    }

    int raised = 0;
};

TEST_F(TripleTapDetectorTest, ThreeQuickTapsInTheCornerRaiseOnceThenCountAgainFromZero)
{
    Tap(0.4);
    Tap(0.4);
    EXPECT_EQ(raised, 0);
    Tap(0.4);
    EXPECT_EQ(raised, 1);
    Tap(0.4);
    Tap(0.4);
    EXPECT_EQ(raised, 1);
    Tap(0.4);
    EXPECT_EQ(raised, 2);
}

TEST_F(TripleTapDetectorTest, ASlowTapRestartsTheCountAndTapsOutsideTheCornerAreIgnored)
{
    Tap(0.4);
    Tap(0.7);
    Tap(0.4); // restarts: the first of three
    Tap(0.2);
    EXPECT_EQ(raised, 0);
    Tap(0.1, Vector2(800, 1800));  // left of the corner
    Tap(0.1, Vector2(1000, 1500)); // below it
    EXPECT_EQ(raised, 0);
    // The last corner tap was 0.2 + 0.1 + 0.1 = 0.4 s ago, so this is the third of the run: the
    // two outside taps neither counted nor reset it.
    Tap(0.4);
    EXPECT_EQ(raised, 1);
}

} // namespace
