#pragma once
// Hero ability components the hub hands clicks to; their moves live with the abilities themselves.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class SceneObject;
class Transform;
} // namespace engine

// Hook moves: a hook zone's click, toward a building hook or a car.
class vHookController : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> hookTarget;
    bool hookCar = false;
    bool isHooked = false;

    bool IsAvailable() const { return !isHooked; } // not hooked
    virtual void OnHookClick(engine::SceneObject& hook, bool isCar);
    virtual void ExitHook() { isHooked = false; }
};

// Stop-the-bus: the bus to stop and the end of the hold-to-stop.
class vStopCarController : public engine::Behaviour
{
public:
    engine::Ref<engine::Transform> targetBus;
    bool isActive = false; // on the crime bus

    void SetTargetBus(engine::Transform& bus) { targetBus = bus; }
    virtual void OnStopCarEnd() {}
};

// Swing rope: a climb start cancels its grappling.
class vRopeController : public engine::Behaviour
{
public:
    bool isGrappling = false;

    virtual void ForceExitGrappling() { isGrappling = false; }
};

// The combat layers' choice of the next attack id when the right hand holds no weapon.
class vCustomCombatSystem : public engine::Behaviour
{
public:
    int tmpattackID = 0;
};
