#pragma once
// The bank mission, offered at hero level 3: the point counts 300 s down until the hero enters it; then a cut
// scene (BankScene) plays the getaway car, freezes time until the hook button, jumps the rope hero onto the car
// and lets the robbers out; the mission succeeds when every robber is dead.

#include "engine/core/Component.h"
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
class TpMeleeAI;
} // namespace addons::controller
namespace addons::minimap
{
class MinimapItem;
}

class kxSpringRope;

class BankPoint : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> bankPrefab; // the cut scene's template
    engine::Ref<engine::SceneObject> indicator, eff;
    engine::Ref<addons::controller::LockTarget> targetable;
    engine::Ref<engine::SceneObject> bankScene; // the cut scene while it exists
    engine::Ref<addons::minimap::MinimapItem> minimapItem;
    bool isStart = false;

    void StartMission();
    // The cut scene gives the play back: hero, camera and HUD.
    void OnStartMission();
    // The robbers are down: the success 2 s later.
    void OnEndMission();
    // Time-up: the cut scene and the point go, hero, camera, HUD and time come back; nothing is paid here.
    void EndMission();

    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine Succeed();
    static void ShowPlay(bool shown);
    void TakeDown();
    bool ending_ = false;
};

class BankScene : public engine::Behaviour
{
public:
    engine::Ref<BankPoint> controller;
    engine::Ref<engine::Animator> player, cameraAnim; // the figure; the camera ("Car", "Jump", "Land")
    engine::Ref<engine::Transform> leftHand, rightHand, ropeTarget;
    engine::Ref<engine::Transform> car; // its animator has "OpenCar"
    engine::Ref<kxSpringRope> ropeL, ropeR;
    std::vector<engine::Ref<engine::SceneObject>> enemySamples;
    std::vector<engine::Ref<addons::controller::TpMeleeAI>> enemyReals;
    engine::Ref<engine::SceneObject> _camera;
    bool isJump = false, isWin = false, checkWin = false;
    float timeCount = 0; // scaled seconds since enabled

    void OnEnable() override { timeCount = 0; }
    void Start() override;
    void Update() override;

private:
    engine::Routine Opening();
    engine::Routine Jump();
};
