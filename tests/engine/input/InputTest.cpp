/*
 * Drives the input system inside a test world: a test writes to the scripted or live source, steps
 * frames, and reads the outcome through the static Input calls. Device writes wait until a frame
 * samples them, so a StepFrames call stands between the write and its check. Virtual axes skip
 * that wait and change at once. Unknown names read as false or 0 and leave an error in the log,
 * which the tests compare word for word.
 */
#include "engine/input/Input.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/input/KeyCode.h"
#include "tests/testkit/TestWorld.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{

using engine::Input;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

class InputTest : public zk::testkit::TestWorld
{
protected:
    engine::InputSystem& input() { return engine().Service<engine::InputSystem>(); }
};

// Notes the frames in which Update saw a key go down and FixedUpdate saw it held.
class KeyWatcher : public engine::Behaviour
{
public:
    std::vector<int> updateDown, fixedHeld;
    void Update() override
    {
        if (Input::GetKeyDown(KeyCode::Space)) updateDown.push_back(engine::Time::frameCount());
    }
    void FixedUpdate() override
    {
        if (Input::GetKey("Space")) fixedHeld.push_back(engine::Time::frameCount());
    }
};
ZK_REFLECT(KeyWatcher, engine::Behaviour);

TEST_F(InputTest, UpdateSeesAPressInItsFrameAndFixedUpdateFromTheNext)
{
    // Two fixed steps in frame 4 would push 4 twice, and a frame without one would leave fixedHeld
    // empty.
    engine::Time::SetFixedDeltaTime(static_cast<float>(kFrame)); // one fixed step per frame
    auto& watcher = Make("Watcher").AddComponent<KeyWatcher>();
    StepFrames(2);
    input().scripted().KeyDown(KeyCode::Space);
    StepFrames(1); // frame 3: sampled here
    // Queued after frame 3, so only the sampling in frame 4 takes it up. The second of the two
    // frames shows that nothing more is recorded in frame 5.
    input().scripted().KeyUp(KeyCode::Space);
    StepFrames(2);
    EXPECT_EQ(watcher.updateDown, std::vector<int>{3});
    EXPECT_EQ(watcher.fixedHeld, std::vector<int>{4}); // frame 4 steps before its sampling releases the key
}

TEST_F(InputTest, KeyEdgesLastOneFrameAndNamesResolve)
{
    auto& scripted = input().scripted();
    // One call gives both edges: down in the next frame, up in the one after, with no KeyUp.
    scripted.KeyPress(KeyCode::LeftControl);
    StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown("LeftControl"));
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftControl));
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_TRUE(Input::anyKeyDown());
    StepFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftControl));
    EXPECT_TRUE(Input::GetKeyUp("leftcontrol")); // names ignore case
    EXPECT_TRUE(Input::GetButtonUp("Fire1"));
    StepFrames(1);
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::LeftControl));

    scripted.KeyDown(KeyCode::JoystickButton9);
    StepFrames(1);
    EXPECT_TRUE(Input::GetButton("RightStickClick"));

    // An unknown name reads as false. Spacebar is asked for twice but logged once, and the errors
    // stand in the order of the first queries.
    EXPECT_FALSE(Input::GetKey("Spacebar"));
    EXPECT_FALSE(Input::GetKeyDown("Spacebar"));
    EXPECT_FALSE(Input::GetButton("Fire9"));
    EXPECT_EQ(log().Errors(),
              (std::vector<std::string>{"Input: unknown key 'Spacebar'", "Input: unknown button 'Fire9'"}));
}

TEST(KeyCodeNames, EveryCodeHasItsOwnNameAndResolvesBack)
{
    // Starts at 1, leaving code 0 out. If two codes shared a name, FromName could return only one
    // of them and the other would fail here.
    for (int i = 1; i < engine::kKeyCodeCount; ++i)
    {
        const auto code = static_cast<KeyCode>(i);
        const std::string_view name = engine::KeyCodes::Name(code);
        EXPECT_EQ(engine::KeyCodes::FromName(name), code) << name;
        EXPECT_EQ(name.find("ZK_"), std::string_view::npos) << name;
    }
    EXPECT_EQ(engine::KeyCodes::FromName("X"), KeyCode::X);
    EXPECT_EQ(engine::KeyCodes::Name(KeyCode::X), "X");
    EXPECT_EQ(static_cast<int>(KeyCode::Y), static_cast<int>(KeyCode::X) + 1);
}

TEST_F(InputTest, ScriptedTapIsDownAndUpInDifferentFrames)
{
    input().scripted().Tap(0, {100, 50});
    std::vector<TouchPhase> phases;
    for (int i = 0; i < 3; ++i)
    {
        StepFrames(1);
        if (Input::touchCount() > 0)
        {
            phases.push_back(Input::GetTouch(0).phase);
            EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 50));
        }
    }
    EXPECT_EQ(phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
    EXPECT_EQ(Input::touchCount(), 0);
    // Reads past the end on purpose; the single error also proves that the loop logged none.
    Input::GetTouch(0);
    EXPECT_EQ(log().Errors().size(), 1u);
}

TEST_F(InputTest, FingersKeepTheirOrderAndReportMoves)
{
    auto& live = input().live();
    live.SetTouch(3, {10, 10});
    StepFrames(1);
    // Finger 1 arrives in the same frame in which 3 moves, and is written first. Finger 3 keeps
    // index 0 all the same: order follows arrival, not id or write order. Its delta is (12 - 10,
    // 15 - 10) = (2, 5).
    live.SetTouch(1, {50, 50});
    live.SetTouch(3, {12, 15});
    StepFrames(1);
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(2, 5));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    // An ended touch keeps its slot in the frame of its release, so finger 1 is still at index 1
    // here.
    live.ReleaseTouch(3);
    StepFrames(1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    EXPECT_TRUE(Input::primaryPointerHeld());
}

TEST_F(InputTest, MouseActsAsATouchUnlessSwitchedOff)
{
    auto& live = input().live();
    live.SetMousePosition({300, 400});
    live.SetMouseButton(0, true);
    live.AddScroll({0, -2});
    StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(300, 400));
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, -2));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, engine::Touch::kMouseFingerId);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    StepFrames(1);
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0)); // scroll is reported once
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    // The button is still held. The switch empties only the touch list; the button state and the
    // pointer list stay.
    input().SetMouseAsTouch(false);
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_EQ(input().pointers().size(), 1u); // the UI still sees the mouse
}

TEST_F(InputTest, AxesGiveRawAndSmoothedValues)
{
    auto& scripted = input().scripted();
    scripted.KeyDown(KeyCode::D);
    StepFrames(10); // 3 units per second over 10 frames of 1/60 s
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
    scripted.KeyUp(KeyCode::D);
    scripted.KeyDown(KeyCode::A);
    // The snap drops 0.5 to 0 and one step is 3 / 60 = 0.05, hence -0.05; without the snap it
    // would read 0.45.
    StepFrames(1); // reversing snaps to 0 first, then moves one step
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.05f, 1e-4f);
    scripted.KeyUp(KeyCode::A);
    StepFrames(1); // back toward 0 by gravity
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0, 1e-4f);

    scripted.SetAxis("Vertical", 0.4f); // a held value replaces the keys
    // S alone would pull the axis to -1. It stays down through the override, so clearing that
    // brings -1 back with no new key event.
    scripted.KeyDown(KeyCode::S);
    StepFrames(60);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.4f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.4f);
    scripted.ClearAxis("Vertical");
    StepFrames(1);
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1);

    EXPECT_EQ(Input::GetAxis("Mouse Z"), 0);
    EXPECT_EQ(log().Errors(), std::vector<std::string>{"Input: unknown axis 'Mouse Z'"});
}

TEST_F(InputTest, VirtualAxesAreRegisteredSetAndRead)
{
    EXPECT_TRUE(Input::RegisterVirtualAxis("Movement Horizontal"));
    EXPECT_FALSE(Input::RegisterVirtualAxis("Movement Horizontal"));
    Input::SetVirtualAxis("Movement Horizontal", -0.7f);
    EXPECT_FLOAT_EQ(Input::GetVirtualAxis("Movement Horizontal"), -0.7f);
    Input::UnregisterVirtualAxis("Movement Horizontal");
    EXPECT_FALSE(Input::HasVirtualAxis("Movement Horizontal"));
    // Once unregistered, a write is dropped and a read gives 0; the two together log one error.
    Input::SetVirtualAxis("Movement Horizontal", 1);
    EXPECT_EQ(Input::GetVirtualAxis("Movement Horizontal"), 0);
    EXPECT_EQ(log().Errors(), std::vector<std::string>{"Input: virtual axis 'Movement Horizontal' is not registered"});
}

TEST_F(InputTest, LiveSourceTakesWritesFromAnotherThread)
{
    auto& live = input().live();
    std::atomic<bool> stop{false};
    std::atomic<int> writes{0};
    std::thread writer(
        [&]
        {
            for (int i = 0; !stop; ++i)
            {
                live.SetKey(KeyCode::W, i % 2 == 0);
                live.SetTouch(0, {static_cast<float>(i % 100), 0});
                ++writes;
            }
        });
    // Goes on until both limits are met, so at least 1000 writes fall while frames are being
    // stepped, even if the thread starts late.
    for (int frames = 0; frames < 50 || writes < 1000; ++frames)
        StepFrames(1);
    stop = true;
    // Joined before the checks, so the last write is settled: the writer never releases finger 0,
    // hence one touch.
    writer.join();
    StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    // Clear ends the touch rather than erasing it, so one more frame reports it as Ended.
    live.Clear();
    StepFrames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

} // namespace
