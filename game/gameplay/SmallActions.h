#pragma once
// Small hero and HUD pieces: the on-screen stick feeding the template's axes, the car data with its damage smoke,
// the speed-wind overlay, the music toggle and the rope button that a remote switch removes.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <string>

namespace engine
{
class Camera;
class Image;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class TpUseAction;
}
namespace addons::joystick
{
class Joystick;
}

class vJoyStick : public engine::Behaviour
{
public:
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    void Start() override;
    void Update() override;

private:
    engine::Ref<addons::joystick::Joystick> stick_;
};

class CarComponents : public engine::Behaviour
{
public:
    static constexpr float kSmokeHealth = 250;

    engine::Ref<engine::Transform> ikHandR, ikHandL, handleTrigger, handleTriggerAlt, door, doorAlt, sitPoint;
    engine::Ref<engine::SceneObject> driver, destroyedCar, damageSmoke;
    bool driving = true;
    float health = 1000;

    engine::SceneObject* GetDriver() const { return driver.Get(); }

    void Update() override;
};

class SpeedWind : public engine::Behaviour
{
public:
    engine::Ref<engine::Image> wind;

    void OnEnable() override;
};

class BGMCheck : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> on, off;
    bool bgm = true;

    void OnClick();

    void Start() override;

private:
    void ShowIcons();
};

class BtRope : public engine::Behaviour
{
public:
    void Start() override;
};

// The car door's relay: the use action on its object asks the hub to take the hero into `root`, and the hero
// stepping into or out of its zone shows or hides the hub's car button.
class DoorScripts : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> root;

    void OnPressEnterCar(engine::SceneObject& player);

    void Start() override;
    void Update() override;

private:
    engine::Ref<addons::controller::TpUseAction> use_;
    bool near_ = false;
};

// A HUD button holding a controller binding's touch name while pressed (e.g. "W", "Action").
class TouchHoldButton : public engine::Behaviour
{
public:
    std::string touch;

    void OnPointerDown();
    void OnPointerUp();

    void OnDisable() override;

private:
    bool held_ = false;
};

// A drag-to-orbit viewer: dragging with the mouse turns the object, the wheel widens or narrows `cam`'s view.
class RotateAround : public engine::Behaviour
{
public:
    bool isTouch = false;
    engine::Vector3 touchPosition;
    float speed = 1;
    engine::Ref<engine::Camera> cam;

    void Update() override;
};
