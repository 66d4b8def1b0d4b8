#pragma once
// The fire rescue and the police fight (one mission component, FireQuest, on the point nearest to the hero), and
// the small zones that missions place in the city: a pick-up that counts one step and a target that reports its
// reach time.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>
#include <vector>

namespace engine
{
class Collider;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class LockTarget;
class TpMeleeAI;
} // namespace addons::controller
namespace addons::minimap
{
class MinimapItem;
}

class FireQuest : public engine::Behaviour
{
public:
    std::string questName; // the HUD title
    std::vector<engine::Ref<engine::SceneObject>> firePoints;
    engine::Ref<addons::controller::LockTarget> target;
    engine::Ref<addons::minimap::MinimapItem> minimapItem;

    // The success: once, whoever reports it.
    void MissionDone();
    void EndMission();

    void Start() override;

private:
    bool done_ = false;
};

class FirePoint : public engine::Behaviour
{
public:
    engine::Ref<FireQuest> controller;
    std::vector<engine::Ref<engine::Transform>> redFires;
    engine::Ref<engine::SceneObject> girl;
    bool isDone = false;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

// The waiting girl's own trigger: a touch puts her on the hero.
class FireGirl : public engine::Behaviour
{
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

class PolicePoint : public engine::Behaviour
{
public:
    engine::Ref<FireQuest> controller;
    std::vector<engine::Ref<addons::controller::TpMeleeAI>> listEnemies;
    bool isDone = false;

    void Start() override;
    void Update() override;

private:
    engine::Routine HoldFirstSecond();
};

// A pick-up zone: hides itself and counts one step.
class TriggerObject : public engine::Behaviour
{
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

// A target zone: hides itself and reports the seconds since it was enabled.
class vTargetPoint : public engine::Behaviour
{
public:
    float timeCount = 0;

    void OnEnable() override { timeCount = 0; }
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

class PoliceQuest : public engine::Behaviour
{
};

class vCarDamage : public engine::Behaviour
{
};
