/*
 * Holds independent components that each poll or react to one thing: stick axes, car damage, a
 * wind tween, the music setting, a car door, a drag view and held buttons. Several compare with a
 * remembered or current state and act only on a change. Those that need the GameManager fetch it
 * at each use and skip that step when it is absent.
 */
#include "game/gameplay/SmallActions.h"

#include "addons/controller/TpInputBinding.h"
#include "addons/controller/TpMeleeAI.h"
#include "addons/joystick/Joystick.h"
#include "addons/joystick/VirtualAxes.h"
#include "addons/sound/SoundManager.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/GameTween.h"
#include "engine/ui/Image.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vPlayerController.h"

using addons::joystick::VirtualAxes;

void vJoyStick::Start()
{
    for (const std::string& axis : {horizontalAxisName, verticalAxisName})
        VirtualAxes::Register(axis);
}

void vJoyStick::Update()
{
    // Looked up again only when gone: the lookup walks the whole scene. A hidden stick writes nothing, so the axes
    // keep what it held (a sprint hides it).
    if (!stick_) stick_ = addons::joystick::Joystick::Find("Movement");
    const addons::joystick::Joystick* stick = stick_.Get();
    if (stick == nullptr || !stick->isActiveAndEnabled()) return;
    VirtualAxes::SetAxis(horizontalAxisName, stick->horizontal());
    VirtualAxes::SetAxis(verticalAxisName, stick->vertical());
}

void CarComponents::Update()
{
    if (!damageSmoke) return;
    // The limit is exclusive: at 250 there is no smoke, at 249 there is, and it goes off again if
    // health rises back.
    const bool smoking = health < kSmokeHealth;
    if (damageSmoke->activeSelf() != smoking) damageSmoke->SetActive(smoking);
}

void SpeedWind::OnEnable()
{
    // Every enabling starts a new tween. The callback holds this component by plain pointer, so it
    // must not run after the component is gone; a missing image only skips the write.
    engine::GameTween::Value(gameObject(), 3, 1, 1)
        .SetOnUpdate(
            [this](float value)
            {
                if (wind) wind->material().SetFloat("OpacityPower", value);
            });
}

void BGMCheck::Start()
{
    // With nothing saved yet the default 1 turns the music on.
    bgm = engine::PlayerPrefs::GetInt("bgm", 1) == 1;
    ShowIcons();
}

void BGMCheck::ShowIcons()
{
    if (on) on->SetActive(bgm);
    if (off) off->SetActive(!bgm);
    // Keeps the hub's flag equal to the icons, at start and after every click.
    if (GameManager* hub = GameManager::Instance()) hub->musicOn = bgm;
}

// The new state is applied, saved and shown in that order. Starting the music needs a hero for its
// position; without one nothing plays, but the choice is still saved as on.
void BGMCheck::OnClick()
{
    bgm = !bgm;
    if (!bgm)
        addons::sound::SoundManager::StopAll("bgm");
    else if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->player)
        addons::sound::SoundManager::PlaySound("bgm", hub->player->transform().position(), 1);
    engine::PlayerPrefs::SetInt("bgm", bgm ? 1 : 0);
    ShowIcons();
}

void DoorScripts::OnPressEnterCar(engine::SceneObject& player)
{
    if (GameManager* hub = GameManager::Instance(); hub != nullptr && root) hub->OnInputEnterCar(*root, player);
}

void DoorScripts::Start()
{
    use_ = GetComponent<addons::controller::TpUseAction>();
    if (use_) use_->onUse.Add(*this, [this](engine::SceneObject& player) { OnPressEnterCar(player); });
}

void DoorScripts::Update()
{
    // Turns a steady state into events: the hub is told only when the hero's presence changes, not
    // on each frame he stands there.
    const bool nearNow = use_ && use_->playerInside() != nullptr;
    if (nearNow == near_) return;
    near_ = nearNow;
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return;
    if (near_)
        hub->OnPlayerNearVehicle();
    else
        hub->OnPlayerFarVehicle();
}

void RotateAround::Update()
{
    if (engine::Input::GetMouseButtonDown(0))
    {
        isTouch = true;
        const engine::Vector2 at = engine::Input::mousePosition();
        // Taking the press point as the start makes the first delta zero, so the object does not
        // jump when the drag begins.
        touchPosition = {at.x, at.y, 0};
    }
    if (engine::Input::GetMouseButtonUp(0)) isTouch = false;
    if (isTouch)
    {
        const engine::Vector2 at = engine::Input::mousePosition();
        const engine::Vector3 delta{at.x - touchPosition.x, at.y - touchPosition.y, 0};
        touchPosition = {at.x, at.y, 0};
        // The delta is the movement since the last frame. At speed 1, moving 10 right and 5 up
        // adds 5 to the x angle and takes 10 from the y angle.
        transform().SetEulerAngles(transform().eulerAngles() +
                                   (engine::Vector3::right() * delta.y - engine::Vector3::up() * delta.x) * speed);
    }
    if (cam) cam->SetFieldOfView(cam->fieldOfView() + engine::Input::mouseScrollDelta().y);
}

void TouchHoldButton::OnPointerDown()
{
    held_ = true;
    addons::controller::TpInputBinding::HoldTouch(touch, true);
}

void TouchHoldButton::OnPointerUp()
{
    // Releases once per press, so disabling an unpressed button does not let go of a touch name it
    // was not holding.
    if (!held_) return;
    held_ = false;
    addons::controller::TpInputBinding::HoldTouch(touch, false);
}

void TouchHoldButton::OnDisable()
{
    // A button hidden while pressed may get no pointer-up, so the hold is released here.
    OnPointerUp();
}

void BtRope::Start()
{
    // Only 0 hides the button; other values leave it as it is.
    if (RemoteConfigControl::GetInstance()->rope == 0) gameObject().SetActive(false);
}

ZK_REFLECT(vJoyStick, engine::Behaviour)
    .field("horizontalAxisName", &vJoyStick::horizontalAxisName)
    .field("verticalAxisName", &vJoyStick::verticalAxisName);

ZK_REFLECT(CarComponents, engine::Behaviour)
    .field("ikHandR", &CarComponents::ikHandR)
    .field("ikHandL", &CarComponents::ikHandL)
    .field("handleTrigger", &CarComponents::handleTrigger)
    .field("handleTriggerAlt", &CarComponents::handleTriggerAlt)
    .field("door", &CarComponents::door)
    .field("doorAlt", &CarComponents::doorAlt)
    .field("sitPoint", &CarComponents::sitPoint)
    .field("driver", &CarComponents::driver)
    .field("destroyedCar", &CarComponents::destroyedCar)
    .field("damageSmoke", &CarComponents::damageSmoke)
    .field("driving", &CarComponents::driving)
    .field("health", &CarComponents::health);

ZK_REFLECT(SpeedWind, engine::Behaviour).field("wind", &SpeedWind::wind);

ZK_REFLECT(BGMCheck, engine::Behaviour)
    .field("on", &BGMCheck::on)
    .field("off", &BGMCheck::off)
    .method("OnClick", &BGMCheck::OnClick);

ZK_REFLECT(BtRope, engine::Behaviour);
ZK_REFLECT(DoorScripts, engine::Behaviour).field("root", &DoorScripts::root);
ZK_REFLECT(RotateAround, engine::Behaviour)
    .field("isTouch", &RotateAround::isTouch)
    .field("touchPosition", &RotateAround::touchPosition)
    .field("speed", &RotateAround::speed)
    .field("cam", &RotateAround::cam);
ZK_REFLECT(TouchHoldButton, engine::Behaviour)
    .field("touch", &TouchHoldButton::touch)
    .method("OnPointerDown", &TouchHoldButton::OnPointerDown)
    .method("OnPointerUp", &TouchHoldButton::OnPointerUp);
