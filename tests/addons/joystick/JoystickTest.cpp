/*
 * Drags an on-screen stick with scripted touches and reads the resulting axes, then checks the
 * lookup by name and the separate registry of virtual axes. Finger movement in pixels is divided
 * by the canvas scale and then by the stick's range, giving a value from -1 to 1 per axis. Input
 * is queued first and takes effect when frames are stepped, whereas Reset and the registry calls
 * act at once.
 */
#include "addons/joystick/Joystick.h"

#include "addons/joystick/VirtualAxes.h"
#include "engine/input/Input.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiFixture.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using addons::joystick::Joystick;
using addons::joystick::VirtualAxes;
using engine::Vector2;

class JoystickTest : public zk::testkit::UiFixture
{
protected:
    // A 300 x 300 stick at the screen centre with a range of 100 canvas units, on a canvas of scale `scale`.
    Joystick& MakeStick(float scale = 1)
    {
        auto& canvas = MakeCanvas();
        canvas.GetComponent<engine::Canvas>()->SetScaleFactor(scale);
        auto& area = MakeRect("Movement", canvas, {0, 0}, {300, 300});
        area.AddComponent<engine::Image>();
        auto& knob = MakeRect("Knob", area, {0, 0}, {50, 50});
        auto& stick = area.AddComponent<Joystick>();
        // The knob is a child of the area and is linked by hand; the tests read its
        // anchoredPosition to see how far it was drawn out.
        stick.handle = knob.GetComponent<engine::RectTransform>();
        return stick;
    }
};

TEST_F(JoystickTest, AScriptedDragGivesTheAxesAndLiftingOrResetZeroesThem)
{
    Joystick& stick = MakeStick(2);
    ASSERT_EQ(Joystick::Find("Movement"), &stick);

    auto& finger = input().scripted();
    finger.TouchDown(0, kCentre);
    finger.TouchMove(0, kCentre + Vector2(20, 0));
    // Divided by a range of 100 units, 50 and -30 give 0.5 and -0.3. The offset is taken from
    // where the finger went down, and the knob moves by the same 50 units.
    finger.TouchMove(0, kCentre + Vector2(100, -60)); // 50 and -30 canvas units at scale 2
    StepFrames(4);
    EXPECT_TRUE(stick.isHeld());
    EXPECT_NEAR(stick.horizontal(), 0.5f, 1e-4f);
    EXPECT_NEAR(stick.vertical(), -0.3f, 1e-4f);
    EXPECT_NEAR(stick.handle->anchoredPosition().x, 50, 1e-3f);

    // At scale 2 this is 500 units each way. Both axes reach their full value, so a diagonal push
    // can have a length above 1; code that turns it into a speed has to allow for that.
    finger.TouchMove(0, kCentre + Vector2(-1000, 1000)); // beyond the range: clamped per axis
    StepFrames(2);
    EXPECT_FLOAT_EQ(stick.horizontal(), -1);
    EXPECT_FLOAT_EQ(stick.vertical(), 1);

    // The finger is still down here. Reset clears the axes and the knob without waiting for a
    // frame or for the touch to end.
    stick.Reset();
    EXPECT_FLOAT_EQ(stick.horizontal(), 0);
    EXPECT_FLOAT_EQ(stick.vertical(), 0);
    EXPECT_EQ(stick.handle->anchoredPosition(), Vector2(0, 0));

    finger.TouchUp(0);
    StepFrames(2);
    EXPECT_FALSE(stick.isHeld());
    EXPECT_FLOAT_EQ(stick.horizontal(), 0);
}

TEST_F(JoystickTest, FindAnswersTheLatestLiveStickOfTheName)
{
    EXPECT_EQ(Joystick::Find("Movement"), nullptr);
    Joystick& first = MakeStick();
    Joystick& other = Make("Aim").AddComponent<Joystick>();
    // Sticks are called "Movement" unless renamed, whatever their object is called. Renaming after
    // AddComponent is enough: "Movement" goes on finding the first stick although this one is
    // newer.
    other.joystickName = "Aim";
    EXPECT_EQ(Joystick::Find("Movement"), &first);
    EXPECT_EQ(Joystick::Find("Aim"), &other);

    Joystick& second = Make("Movement again").AddComponent<Joystick>();
    EXPECT_EQ(Joystick::Find("Movement"), &second);
    // Hiding the newest stick uncovers the older one of the same name, so a second stick can take
    // over for a while and hand back.
    second.gameObject().SetActive(false); // hidden: not found
    EXPECT_EQ(Joystick::Find("Movement"), &first);
    first.gameObject().SetActive(false);
    EXPECT_EQ(Joystick::Find("Movement"), nullptr);

    // Shown again before it is destroyed, so that the null below is due to the destruction and not
    // to the object being hidden.
    first.gameObject().SetActive(true);
    engine::Destroy(first.gameObject());
    StepFrames(1);
    EXPECT_EQ(Joystick::Find("Movement"), nullptr);
}

// Records the stick's axes every frame.
class StickRecorder final : public engine::Behaviour
{
public:
    // Must be set before the first frame, because Update follows it without a check.
    engine::Ref<Joystick> stick;
    std::vector<Vector2> seen;
    void Update() override { seen.emplace_back(stick->horizontal(), stick->vertical()); }
};

TEST_F(JoystickTest, AScriptedRunSteersTheStick)
{
    Joystick& stick = MakeStick();
    auto& recorder = Make("Recorder").AddComponent<StickRecorder>();
    recorder.stick = stick;
    engine::ScriptRunner runner(engine());
    ASSERT_TRUE(runner.LoadText(R"({"steps": [
        {"press": [540, 960]}, {"move": [560, 960]}, {"move": [615, 900]}, {"waitFrames": 2},
        {"release": [615, 900]}, {"waitFrames": 2}
    ]})",
                                "steer.json"));
    ASSERT_TRUE(runner.RunToEnd());
    // The drag and the release both happen inside RunToEnd, so the steered value is searched for
    // in the recording. From a press at (540, 960) to (615, 900) at scale 1 the offset is (75,
    // -60), hence 0.75 and -0.6.
    const auto steered =
        std::find_if(recorder.seen.begin(), recorder.seen.end(),
                     [](const Vector2& v) { return std::abs(v.x - 0.75f) < 1e-4f && std::abs(v.y + 0.6f) < 1e-4f; });
    EXPECT_NE(steered, recorder.seen.end());
    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_EQ(recorder.seen.back(), Vector2(0, 0));
}

TEST_F(JoystickTest, ARegisteredAxisReplacesTheKeyboardAxis)
{
    input().scripted().SetAxis("Horizontal", 1);
    StepFrames(1);
    // Nothing is registered yet, so ReadAxis falls back to the scripted input axis and returns its
    // 1.
    EXPECT_FALSE(VirtualAxes::AxisExists("Horizontal"));
    EXPECT_FLOAT_EQ(VirtualAxes::ReadAxis("Horizontal"), 1);

    auto& axis = VirtualAxes::Register("Horizontal");
    EXPECT_EQ(&VirtualAxes::Register("Horizontal"), &axis); // registering again finds the same one
    EXPECT_EQ(VirtualAxes::Find("Horizontal"), &axis);
    // The input axis still stands at 1, so reading -0.25 shows that the registered axis wins. The
    // value is also visible through engine::Input, so both ways of reading agree.
    axis.Update(-0.25f);
    EXPECT_FLOAT_EQ(VirtualAxes::ReadAxis("Horizontal"), -0.25f);
    EXPECT_FLOAT_EQ(engine::Input::GetVirtualAxis("Horizontal"), -0.25f);
    VirtualAxes::SetAxis("Horizontal", 0.75f);
    EXPECT_FLOAT_EQ(axis.GetValue(), 0.75f);

    log().Clear();
    // Setting an unknown axis logs one error and does not create it; Register has to come first.
    VirtualAxes::SetAxis("Vertical", 1); // not registered
    EXPECT_EQ(log().Errors().size(), 1u);
    EXPECT_EQ(VirtualAxes::Find("Vertical"), nullptr);
}

} // namespace
