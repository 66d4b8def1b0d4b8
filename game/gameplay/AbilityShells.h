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

    virtual void OnHookClick(engine::SceneObject& hook, bool isCar);
};

// Stop-the-bus: the bus to stop and the end of the hold-to-stop.
class vStopCarController : public engine::Behaviour
{
public:
    engine::Ref<engine::Transform> targetBus;

    void SetTargetBus(engine::Transform& bus) { targetBus = bus; }
    virtual void OnStopCarEnd() {}
};
