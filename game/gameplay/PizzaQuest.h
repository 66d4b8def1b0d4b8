#pragma once
// The pizza delivery mission in two stages: pick up the bag at the spot nearest to the hero, then serve the
// customers one after another at the delivery spots nearest to him, each counted on the HUD.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine
{
class Animator;
class Collider;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class LockTarget;
}
namespace addons::minimap
{
class MinimapItem;
}

class CitizenPizza;

class PizzaQuest : public engine::Behaviour
{
public:
    std::vector<engine::Ref<engine::Transform>> listCustomerPoints; // each used spot is removed
    std::vector<engine::Ref<engine::Transform>> listCustomer;       // in delivery order
    std::vector<engine::Ref<engine::Transform>> pizzaPointLocations;
    std::vector<engine::Ref<CitizenPizza>> listCitizen; // filled at start
    bool isDone = false;
    engine::Ref<engine::SceneObject> pizzaPoint, pizzaCamera;
    engine::Ref<addons::controller::LockTarget> targetable;
    engine::Ref<addons::minimap::MinimapItem> minimapItem;
    bool isCustomerShow = false;
    int count = 0; // the current customer

    void OnShowMission();
    void OnEndShowMission();
    void OnGetPizza();
    // The delivery spot nearest to the hero, taken off the list; none when the list is empty.
    engine::Transform* FindNeastPoint();
    void ActiveCustomer();
    void SelfDestroy();
    void EndMission();

    // The pooled yellow burst of a pick-up or a delivery.
    static void SpawnBuff(const engine::Vector3& position);

    void Start() override;
    void Update() override;

private:
    void MoveGoalMarkers(const engine::Transform& goal);
    static void ShowPizzaBox(bool shown);
};

// The pick-up point.
class PizzaPoint : public engine::Behaviour
{
public:
    engine::Ref<PizzaQuest> controller;
    float timeCount = 0;

    void OnEnable() override { timeCount = 0; }
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// A customer: served once, on the hero's touch.
class CitizenPizza : public engine::Behaviour
{
public:
    engine::Ref<engine::Animator> animator;
    bool isDone = false;
    engine::Ref<engine::SceneObject> indicator;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
