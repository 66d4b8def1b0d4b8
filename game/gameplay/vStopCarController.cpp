/*
 * Lets the hero kick and then stop a bus. Init or SetTargetBus picks the bus and arms isActive;
 * Update waits for the kick, disarms and starts the CutScene routine, which drives the hero and
 * the bus camera by local-space tweens and ends by showing the stop button. The web events throw a
 * rope from each hand, and OnStopCarEnd hands control back and reports success. The scene leaves
 * the input locked and the body kinematic, so OnStopCarEnd has to follow it.
 */
#include "game/gameplay/vStopCarController.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "addons/sound/SoundManager.h"
#include "addons/time/SlowMotion.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/GameTween.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/CrimeBus.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HeroMoves.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/kxSpringRope.h"
#include "game/gameplay/vHookController.h"
#include "game/gameplay/vTutorial.h"

namespace
{
using engine::GameTween;
using engine::Vector3;
using hero_moves::SetShown;

constexpr float kCutSceneSlow = 0.2f;

// The bus component must sit on the hook point's direct parent; a hook point with no parent, or
// another kind of parent, gives null.
CrimeBus* BusOf(engine::Transform& hookPoint)
{
    engine::Transform* parent = hookPoint.parent();
    return parent != nullptr ? parent->GetComponent<CrimeBus>() : nullptr;
}

void SetCutSceneScale(float scale)
{
    // A direct write; back at 1 the physics step is the normal one again.
    if (scale == 1)
        addons::time::SlowMotion::SetTimeScale(1);
    else
        engine::Time::SetTimeScale(scale);
    engine::Log::Infof("[trace] time scale {}", scale);
}
} // namespace

vStopCarController::vStopCarController() : carStopHash(engine::Animator::StringToHash("CarStopEnd")) {}

void vStopCarController::Start()
{
    tpInput = GetComponent<addons::controller::TpInput>();
    cc = GetComponent<addons::controller::TpController>();
}

void vStopCarController::SetTargetBus(engine::Transform& hookPoint)
{
    targetBus = BusOf(hookPoint);
    // Being armed depends entirely on finding a bus, so calling this with an ordinary hook point
    // also disarms an earlier target.
    isActive = targetBus.Get() != nullptr;
}

void vStopCarController::Init(engine::Transform& hookPoint)
{
    SetTargetBus(hookPoint);
    if (!isActive) return;
    PlaceBusCamera(false);
    if (GameManager* hub = GameManager::Instance()) SetShown(hub->btKickCar, true);
}

void vStopCarController::PlaceBusCamera(bool lookAt)
{
    // A bus without its own camera is allowed; the scene then plays without these camera moves.
    if (!targetBus || !targetBus->busCam) return;
    engine::SceneObject& cam = *targetBus->busCam;
    cam.SetActive(true);
    cam.transform().SetLocalPosition({1.28f, 3, -2.45f});
    cam.transform().SetLocalEulerAngles({14, -6, 0});
    if (auto* look = cam.GetComponent<LookAtPlayer>()) look->isActive = lookAt;
}

void vStopCarController::Update()
{
    if (!isActive) return;
    GameInput* input = GameInput::instance();
    if (!inputKick.GetButtonDown() && (input == nullptr || !input->GetKey(GameInput::LISTKEY::KICK))) return;
    // Disarmed at once, so further presses cannot start a second cut-scene until a bus is targeted
    // again.
    isActive = false;
    // Both hands are looked up at the kick and the ropes attached to them here, ahead of the web
    // events that throw those ropes.
    rightHandTransform = hero_moves::HandBone(gameObject(), false);
    leftHandTransform = hero_moves::HandBone(gameObject(), true);
    if (springRopeR && rightHandTransform) springRopeR->SetThrowTransform(*rightHandTransform);
    if (springRopeL && leftHandTransform) springRopeL->SetThrowTransform(*leftHandTransform);
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr) SetShown(hub->btKickCar, false);
    // Done after the kick has been read, so the press is consumed and other held keys do not carry
    // over into the scene.
    if (input != nullptr) input->ResetAllKey();
    if (hub != nullptr && hub->missionPanel1)
        if (auto* panel = hub->missionPanel1->GetComponent<MissionPanel>()) panel->hasCountDown = false;
    engine::Log::Info("[trace] bus kick");
    cutScene_ = StartRoutine(CutScene());
    if (hub != nullptr && hub->arrowController)
        if (auto* arrow = hub->arrowController->GetComponent<ArrowController>()) arrow->RemoveTarget();
}

engine::Routine vStopCarController::CutScene()
{
    // Looked up once and kept as a plain pointer across all the waits, so the bus camera has to
    // stay alive until the scene ends.
    engine::SceneObject* cam = targetBus && targetBus->busCam ? targetBus->busCam.Get() : nullptr;
    const auto camLookAt = [&](bool on)
    {
        if (cam != nullptr)
            if (auto* look = cam->GetComponent<LookAtPlayer>()) look->isActive = on;
    };
    engine::Animator* animator = cc ? cc->animator() : nullptr;

    // 0: the kick.
    PlaceBusCamera(false);
    if (tpInput) tpInput->SetLockAllInput(true);
    if (hookController) hookController->ExitHook();
    if (cc)
    {
        hero_moves::BeginScriptedMove(*cc);
        // Kinematic, so that physics does not pull the hero away from the positions the tweens
        // set.
        if (auto* body = cc->body()) body->SetIsKinematic(true);
    }
    if (animator != nullptr) animator->CrossFadeInFixedTime("Skill05", 0.1f);
    addons::sound::SoundManager::PlaySound3D("Punch", transform(), 1);
    camLookAt(true);
    if (cam != nullptr) GameTween::MoveLocal(*cam, {-1, 2.6f, -3.45f}, 0.5f);
    co_await engine::WaitSeconds(0.3f);
    // 1: round to the side.
    GameTween::MoveLocal(gameObject(), {3.3f, -1.5f, 1.3f}, 0.5f);
    GameTween::RotateLocal(gameObject(), {0, -90, 0}, 0.55f);
    // Shorter than the 0.5 s move and the 0.55 s turn, so slow motion sets in while the hero is
    // still on the way round.
    co_await engine::WaitSeconds(0.35f);
    // 2, 3: slow motion, then on to the door.
    SetCutSceneScale(kCutSceneSlow);
    // Waits in real time because the clock is slowed: one second of game time at 0.2 would last
    // five real seconds.
    co_await engine::WaitRealSeconds(1);
    SetCutSceneScale(1);
    if (cam != nullptr) GameTween::MoveLocal(*cam, {-2.6f, 2.4f, -3.5f}, 0.4f);
    GameTween::MoveLocal(gameObject(), {-2.65f, -1.47f, 1.15f}, 0.5f);
    co_await engine::WaitSeconds(0.25f);
    // 4, 5: the door torn off in slow motion.
    SetCutSceneScale(kCutSceneSlow);
    // The bus is checked again because it may have gone during the waits.
    if (targetBus) targetBus->CrashDoor();
    co_await engine::WaitRealSeconds(0.8f);
    SetCutSceneScale(1);
    co_await engine::WaitSeconds(0.25f);
    // 6: the swing to the front.
    Constant::LogFirstActionOneSuccess();
    // Cancelled before the position is read, so no earlier move pulls against the new path and the
    // path starts exactly where the hero is.
    GameTween::Cancel(gameObject());
    if (animator != nullptr) animator->CrossFadeInFixedTime("Macine_Start", 0.1f);
    const Vector3 p = transform().localPosition();
    const Vector3 t{0, -2.27f, -8.19f};
    const Vector3 way = t - p;
    // An arc from p to t with the quarter points lifted by 1, 0.75 and 0.3. From p = (-2.65,
    // -1.47, 1.15) the halfway point is (-1.325, -1.12, -3.52), while the straight line would pass
    // at a height of -1.87.
    GameTween::MovePathLocal(gameObject(),
                             {p, p, p + way * 0.25f + Vector3::up(), p + way * 0.5f + Vector3::up() * 0.75f,
                              p + way * 0.75f + Vector3::up() * 0.3f, t, t},
                             1);
    GameTween::RotateLocal(gameObject(), {0, 0, 0}, 1);
    if (cam != nullptr) GameTween::MoveLocal(*cam, {0.85f, 1.43f, -10.13f}, 0.8f);
    co_await engine::WaitSeconds(0.5f);
    // 7: the camera settles.
    camLookAt(false);
    if (cam != nullptr) GameTween::RotateLocal(*cam, {16, 2, 0}, 1);
    co_await engine::WaitSeconds(2);
    // 8: the hold button.
    if (GameManager* hub = GameManager::Instance()) SetShown(hub->btStopCar, true);
    // The routine ends here with the input still locked; that lasts until OnStopCarEnd.
    engine::Log::Info("[trace] bus cut-scene end");
}

void vStopCarController::OnSpawnWebL()
{
    if (!targetBus) return;
    if (springRopeL && targetBus->webL) springRopeL->Throw(*targetBus->webL);
    // The trail and smoke belong to the left web alone; the right one adds just its rope.
    SetShown(targetBus->trailView, true);
    if (targetBus->smokeView) targetBus->smokeView->Play();
}

void vStopCarController::OnSpawnWebR()
{
    if (targetBus && springRopeR && targetBus->webR) springRopeR->Throw(*targetBus->webR);
}

void vStopCarController::OnStopCarEnd()
{
    for (kxSpringRope* rope : {springRopeL.Get(), springRopeR.Get()})
        if (rope != nullptr) rope->Release(true);
    if (tpInput) tpInput->SetLockAllInput(false);
    if (cc)
    {
        // Called first so that the grounded state and the cleared custom action written below are
        // what remains. A set customAction could also keep the rope controller from taking input.
        hero_moves::EndScriptedMove(*cc, tpInput.Get());
        cc->isGrounded = true;
        cc->customAction = false;
        if (auto* body = cc->body()) body->SetIsKinematic(false);
    }
    // The hero leaves the parent before the bus is told to stop, so nothing the bus does from then
    // on carries the hero along.
    transform().SetParent(nullptr, true);
    if (targetBus) targetBus->Stop();
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr)
    {
        SetShown(hub->characterUI, true);
        SetShown(hub->joyStick, true);
    }
    if (tpInput)
    {
        tpInput->SetLockCameraInput(false);
        tpInput->ResetCameraAngleSmooth();
    }
    if (auto* rig = hero_moves::FollowRig()) rig->CancelFollow(3);
    if (hub != nullptr)
    {
        if (hub->mainCamera) hub->mainCamera->SetEnabled(true);
        SetShown(hub->wind, false);
    }
    if (cc && cc->animator()) cc->animator()->SetTrigger(carStopHash);
    engine::Log::Info("[trace] bus stopped");
    // The hero is fully released by this point, so a missing hub costs only the interface and the
    // report of success.
    if (hub == nullptr) return;
    // An enabled tutorial takes the success in place of the mission panel, so just one of the two
    // is told.
    if (hub->tutorial && hub->tutorial->enabled())
        hub->tutorial->DoneTutorial();
    else if (hub->missionPanel1)
        if (auto* panel = hub->missionPanel1->GetComponent<MissionPanel>()) panel->DoneMission(true);
}

ZK_REFLECT(vStopCarController, engine::Behaviour)
    .field("inputKick", &vStopCarController::inputKick)
    .field("hookController", &vStopCarController::hookController)
    .field("springRopeL", &vStopCarController::springRopeL)
    .field("springRopeR", &vStopCarController::springRopeR)
    .method("OnSpawnWebL", &vStopCarController::OnSpawnWebL)
    .method("OnSpawnWebR", &vStopCarController::OnSpawnWebR)
    .method("OnStopCarEnd", &vStopCarController::OnStopCarEnd);
