#pragma once
// A hook point's trigger zone (on roof edges and on the crime bus). While the hero stands in it the hook key
// fires the hook; a car zone also slows time to 0.1 and offers the hook-car button as the bus comes near.

#include "addons/controller/TpBehaviour.h"
#include "engine/core/Object.h"

namespace engine
{
class SceneObject;
}

class TriggerHook : public addons::controller::TpBehaviour
{
public:
    static constexpr float kSlowDistance = 15;
    static constexpr float kNormalDistance = 18;
    static constexpr float kSlowScale = 0.1f;

    bool isCar = false;
    bool isActive = false;
    engine::Ref<engine::SceneObject> player;

    virtual void OnHookClick();
    virtual void OnHookClickCar();
    // Editor-bound stay event: the hub shows or hides the hook button for this zone.
    void OnStayPlayerTrigger(engine::SceneObject& aPlayer);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnDisable() override;

private:
    // Normal time, the hero's panel and stick back, the hook-car button hidden.
    void RestoreNormalTime();
    bool slowed_ = false;
};
