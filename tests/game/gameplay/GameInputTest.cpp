/*
 * Checks the layer between on-screen controls and the game: key flags, break ads on release, skill
 * cooldowns, hold buttons and drag rotation. A press sets a flag in GameInput through static
 * calls, and readers either take the flag with GetKey or look at it with GetKeyPress. A release
 * clears the flag and, for some keys, shows a break ad through the hub. The fixture makes the key
 * layer alone, so a test that needs ads builds the library and game itself. Pointer movement comes
 * from an input source that the last test registers and removes.
 */
#include "game/gameplay/GameInput.h"

#include "addons/controller/TpInputBinding.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSource.h"
#include "engine/input/InputSystem.h"
#include "engine/media/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/AdsScripts/BreakTime.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HudButtons.h"
#include "game/gameplay/SmallActions.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

using Key = GameInput::LISTKEY;

class ButtonLayer : public game_ads_test::GameAdsWorld
{
protected:
    // The static OnButtonDown and OnButtonUp calls reach this component as soon as it is added,
    // without a frame being stepped.
    ButtonLayer() { input = &Make("GameInput").AddComponent<GameInput>(); }

    // Matches by prefix, so whatever follows the event name is ignored. The count runs over the
    // whole test, so callers compare it before and after a step.
    int BreakAdsShown()
    {
        const auto lines = Analytics();
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("break_time_show"); }));
    }

    // A filled HUD image on a new object.
    engine::Image& FillImage(engine::SceneObject& object)
    {
        object.AddComponent<engine::RectTransform>();
        return object.AddComponent<engine::Image>();
    }

    GameInput* input = nullptr;
};

TEST_F(ButtonLayer, AKeyIsOneFlagConsumedHeldCancelledOrReset)
{
    GameInput::OnButtonDown(Key::JUMP);
    GameInput::OnButtonDown(Key::JUMP); // two presses before a read count as one
    EXPECT_TRUE(input->GetKey(Key::JUMP));
    EXPECT_FALSE(input->GetKey(Key::JUMP)); // the held button does not set it again

    GameInput::OnButtonDown(Key::FLY);
    // GetKeyPress leaves the flag set, so repeated reads stay true until CancelPress clears it.
    // GetKey above clears it on the first read.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(input->GetKeyPress(Key::FLY));
    input->CancelPress(Key::FLY);
    EXPECT_FALSE(input->GetKeyPress(Key::FLY));

    for (const Key key : {Key::ATTACK, Key::HOOK, Key::UP})
        GameInput::OnButtonDown(key);
    input->ResetAllKey();
    EXPECT_TRUE(std::none_of(input->listKeys.begin(), input->listKeys.end(), [](bool down) { return down; }));

    GameInput::OnButtonDown(Key::ATTACK);
    // A release also drops a press that nobody has read yet, so a quick tap between two reads is
    // lost.
    GameInput::OnButtonUp(Key::ATTACK);
    EXPECT_FALSE(input->GetKey(Key::ATTACK));
    EXPECT_FALSE(input->GetKey(Key::MAX)); // not a key
}

TEST_F(ButtonLayer, ReleasingAnActionKeyShowsTheDueBreakAdHandlersNever)
{
    // Releasing one of these keys may show a break ad. The loop below walks every index under
    // kKeyCount, so a newly added key is expected to show none until it is listed here.
    const Key actionKeys[] = {Key::ATTACK, Key::JUMP, Key::SWING, Key::SKILL1,
                              Key::SKILL2, Key::FLY,  Key::SHOOT, Key::LASER};
    // Without a hub nothing shows and nothing fails.
    GameInput::OnButtonUp(Key::JUMP);

    BuildLibrary();
    BuildGame();
    StepFrames(1);
    for (std::size_t k = 0; k < GameInput::kKeyCount; ++k)
    {
        const auto key = static_cast<Key>(k);
        SCOPED_TRACE(k);
        const bool action = std::find(std::begin(actionKeys), std::end(actionKeys), key) != std::end(actionKeys);
        // Set again for each key, so that each release meets a due ad whatever the one before did
        // to the flag.
        breakTime->isReady = true;
        const int before = BreakAdsShown();
        GameInput::OnButtonDown(key);
        GameInput::OnButtonUp(key);
        EXPECT_FALSE(input->GetKeyPress(key));
        EXPECT_EQ(BreakAdsShown() - before, action ? 1 : 0);
    }

    const int before = BreakAdsShown();
    breakTime->isReady = true;
    // These handlers set and clear the same flags as the static calls but skip the ad, even though
    // one is due here.
    input->OnJumpPressDown();
    EXPECT_TRUE(input->GetKeyPress(Key::JUMP));
    input->OnJumpPressUp();
    input->OnAttackPressUp();
    EXPECT_FALSE(input->GetKeyPress(Key::JUMP));
    breakTime->isReady = false;
    GameInput::OnButtonUp(Key::JUMP);
    // One check covers both cases: the handlers with a due ad, and an action key released with
    // none due.
    EXPECT_EQ(BreakAdsShown(), before);

    hub->breakAds = nullptr;
    GameInput::OnButtonUp(Key::JUMP);
    EXPECT_EQ(BreakAdsShown(), before);
}

TEST_F(ButtonLayer, SkillCooldownStartsAtThePressSecondSkillOnlyWhenItFires)
{
    engine::SceneObject& object = Make("Skill1");
    auto& fill = FillImage(object);
    auto& skill = object.AddComponent<ButtonSkill>();
    skill.countDown = fill;
    skill.OnSkillDown();
    EXPECT_TRUE(input->GetKey(Key::SKILL1));
    skill.OnSkillUp();
    // The cooldown lasts 120 s from the press, so 60 s leaves the fill at 60 / 120 = 0.5. A
    // further 60.1 s passes the end, and the button is ready with an empty fill.
    StepSeconds(60);
    EXPECT_NEAR(fill.fillAmount(), 0.5f, 0.01f);
    skill.OnSkillDown(); // refused in the cooldown
    EXPECT_FALSE(input->GetKeyPress(Key::SKILL1));
    StepSeconds(60.1);
    EXPECT_TRUE(skill.isReady);
    EXPECT_EQ(fill.fillAmount(), 0);

    auto& skill2 = Make("Skill2").AddComponent<ButtonSkill2>();
    // Pressing the second skill does not start its cooldown, so two presses in a row are both
    // accepted.
    for (int press = 0; press < 2; ++press)
    {
        skill2.OnSkill2Down();
        EXPECT_TRUE(input->GetKey(Key::SKILL2));
        skill2.OnSkill2Up();
        StepFrames(1);
        EXPECT_TRUE(skill2.isReady);
    }
    // This call starts the cooldown, standing for the moment the skill fires; the next press is
    // then refused.
    skill2.ResetCountDown();
    skill2.OnSkill2Down();
    EXPECT_FALSE(input->GetKeyPress(Key::SKILL2));
}

TEST_F(ButtonLayer, StopBusStepsBySecondsHeldAndTaps)
{
    // Taps and held seconds add up towards 6. Five taps and 0.9 s make 5.9, a fill of 5.9 / 6 or
    // about 0.98, and the button stays; reaching 6 fills it and hides it.
    const struct
    {
        const char* name;
        int taps;
        double heldSeconds;
        bool stops;
        float fill;
    } cases[] = {
        {"held 6 s", 0, 6.1, true, 1}, {"6 taps", 6, 0, true, 1}, {"5 taps and 0.9 s", 5, 0.9, false, 5.9f / 6}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new object for each case starts the progress at zero.
        engine::SceneObject& object = Make("StopCar");
        auto& fill = FillImage(object);
        auto& button = object.AddComponent<StopCarButton>();
        button.process = fill;
        for (int tap = 0; tap < c.taps; ++tap)
            button.OnClick();
        if (c.heldSeconds > 0)
        {
            button.OnPointDown();
            StepSeconds(c.heldSeconds);
        }
        EXPECT_EQ(object.activeSelf(), !c.stops);
        EXPECT_NEAR(fill.fillAmount(), c.fill, 0.02f);
    }
}

// A HUD hold button keeps its binding's touch name held from press to release; hiding it mid-press lets go.
TEST_F(ButtonLayer, TouchHoldButtonHoldsItsTouchNameUntilReleasedOrHidden)
{
    using addons::controller::TpInputBinding;
    engine::SceneObject& button = Make("btUp");
    auto& hold = button.AddComponent<TouchHoldButton>();
    hold.touch = "W";
    // The binding has just its touch name set, and it must equal the button's name for the two to
    // meet.
    const TpInputBinding roll{"", "", "W"};

    hold.OnPointerDown();
    EXPECT_TRUE(TpInputBinding::TouchHeld("W"));
    EXPECT_TRUE(roll.GetButtonDown());
    StepFrames(1);
    EXPECT_TRUE(roll.GetButton());
    // The down state lasts for the frame of the press, while GetButton stays true as long as the
    // name is held.
    EXPECT_FALSE(roll.GetButtonDown());
    hold.OnPointerUp();
    EXPECT_FALSE(TpInputBinding::TouchHeld("W"));

    hold.OnPointerDown();
    button.SetActive(false);
    EXPECT_FALSE(TpInputBinding::TouchHeld("W"));
    hold.OnPointerUp(); // a release after the hide changes nothing
    EXPECT_FALSE(TpInputBinding::TouchHeld("W"));
}

// A mouse held at a point, with a wheel turn for one frame.
struct Mouse final : engine::InputSource
{
    bool held = false;
    engine::Vector2 at;
    float wheel = 0;

    // Key and position replace what the snapshot holds, while the wheel is added to it. Clearing
    // the wheel afterwards makes one turn count for a single frame.
    void Sample(engine::InputSnapshot& state) override
    {
        state.keys.set(static_cast<size_t>(engine::KeyCode::Mouse0), held);
        state.mousePosition = at;
        state.scrollDelta.y += wheel;
        wheel = 0;
    }
};

// Dragging turns the viewer by the pointer's movement times its speed, only while the button is down; the wheel
// adds to the camera's view angle.
TEST_F(ButtonLayer, RotateAroundTurnsWithTheDragAndZoomsWithTheWheel)
{
    Mouse mouse;
    // The input system works with this local object by reference, so it must be removed before the
    // test returns.
    engine::Input::system()->AddSource(mouse);
    engine::SceneObject& viewer = Make("Viewer");
    auto& orbit = viewer.AddComponent<RotateAround>();
    orbit.speed = 0.5f;
    orbit.cam = Make("Camera").AddComponent<engine::Camera>();

    mouse.at = {100, 100};
    StepFrames(1); // not pressed: moving the pointer turns nothing
    mouse.held = true;
    // The first pressed frame keeps the pointer where it was, so the later drag is measured from
    // (100, 100).
    StepFrames(1);
    EXPECT_TRUE(orbit.isTouch);
    mouse.at = {120, 110}; // 20 right, 10 up
    StepFrames(1);
    const engine::Vector3 turned = viewer.transform().eulerAngles();
    EXPECT_NEAR(turned.x, 5, 1e-3);
    // The drag of 20 right and 10 up at speed 0.5 gives 10 degrees of yaw, negative, and 5 of
    // pitch. Euler angles may come back as 350, which remainder turns into -10.
    EXPECT_NEAR(std::remainder(turned.y, 360.0f), -10, 1e-3);
    mouse.held = false;
    StepFrames(1);
    mouse.at = {200, 200};
    mouse.wheel = 5;
    // The pointer moved far with the button up, so the rotation must stay, while the wheel's 5
    // brings the view angle to 65.
    StepFrames(1);
    EXPECT_FALSE(orbit.isTouch);
    EXPECT_NEAR(viewer.transform().eulerAngles().x, turned.x, 1e-3);
    EXPECT_NEAR(orbit.cam->fieldOfView(), 65, 1e-3);
    engine::Input::system()->RemoveSource(mouse);
}

} // namespace
