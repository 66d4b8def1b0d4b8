/*
 * Runs the bank mission as two components that hand control to each other. The point arms itself
 * when enabled; when the player enters, it hides normal play and creates the cut scene with a
 * reference back to itself. The scene plays its opening, freezes time for the hook press, performs
 * the jump and hands play back through OnStartMission. Once the robbers are down it calls
 * OnEndMission, and the point reports success and takes itself down. EndMission is the other way
 * out: it cancels pending work and restores play without reporting a result.
 */
#include "game/gameplay/BankPoint.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpMeleeAI.h"
#include "addons/minimap/Minimap.h"
#include "addons/sound/SoundManager.h"
#include "addons/time/SlowMotion.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/tween/GameTween.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionLinks.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/kxSpringRope.h"
#include "game/gameplay/vPlayerController.h"

#include <algorithm>

namespace
{
// Goes both to the mission panel and to GameMisison::missionName, so the two carry the same id.
constexpr const char* kMissionId = "bank";
constexpr const char* kTitle = "Mission: Investigate the City Bank";
constexpr float kSeconds = 300;

void ShowHookCar(bool shown)
{
    GameManager* hub = GameManager::Instance();
    MissionLinks::ShowHubObject(hub != nullptr ? hub->btHookCar.Get() : nullptr, shown);
}

// Skips a missing rope, so a scene with one rope still works; the left one comes first.
void ForBothRopes(const engine::Ref<kxSpringRope>& left, const engine::Ref<kxSpringRope>& right, auto&& each)
{
    for (kxSpringRope* rope : {left.Get(), right.Get()})
        if (rope != nullptr) each(*rope);
}
} // namespace

// ---- Point --------------------------------------------------------------------------------------------------

void BankPoint::OnEnable()
{
    if (indicator) indicator->SetActive(true);
    if (eff) eff->SetActive(true);
    // Clearing both flags here lets a point that TakeDown deactivated be played again when it is
    // next enabled.
    isStart = false;
    ending_ = false;
    MissionLinks::LockOnFollow(targetable.Get());
    GameManager* hub = GameManager::Instance();
    MissionLinks::ShowHubObject(hub != nullptr ? hub->wind.Get() : nullptr, false);
    if (MissionPanel* panel = MissionLinks::Panel()) panel->InitMission(kMissionId, kTitle, kSeconds, false, 0);
    MissionLinks::SetArrowTarget(transform());
    MissionLinks::AddHighlight(minimapItem.Get());
}

void BankPoint::OnTriggerEnter(engine::Collider& other)
{
    if (other.CompareTag("Player") && !isStart) StartMission();
}

// Switches hero, main camera, character UI and joystick together. The hero's whole object is
// deactivated, but of the camera only the component is disabled.
void BankPoint::ShowPlay(bool shown)
{
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return;
    if (hub->player) hub->player->gameObject().SetActive(shown);
    if (hub->mainCamera) hub->mainCamera->SetEnabled(shown);
    MissionLinks::ShowHubObject(hub->characterUI.Get(), shown);
    MissionLinks::ShowHubObject(hub->joyStick.Get(), shown);
}

void BankPoint::StartMission()
{
    // Repeated from the trigger because this method is also registered and can be called by name.
    if (isStart) return;
    isStart = true;
    MissionLinks::RemoveArrowTarget();
    if (indicator) indicator->SetActive(false);
    if (eff) eff->SetActive(false);
    // Tested before play is hidden, so a missing template leaves the hero and the controls
    // visible.
    if (!bankPrefab)
    {
        engine::Log::Errorf("BankPoint on '{}': no cut scene template", name());
        return;
    }
    ShowPlay(false);
    engine::SceneObject& scene = engine::Instantiate(*bankPrefab, &transform(), false);
    // Puts the scene exactly on the point, whatever offset the template was saved with.
    scene.transform().SetLocalPosition(engine::Vector3::zero());
    scene.transform().SetLocalRotation(engine::Quaternion::identity());
    // Kept so that both ways out of the mission can destroy the scene.
    bankScene = scene;
    if (auto* cut = scene.GetComponent<BankScene>()) cut->controller = *this;
}

void BankPoint::OnStartMission()
{
    ShowPlay(true);
}

void BankPoint::OnEndMission()
{
    // Stops a second call from starting a second Succeed; EndMission sets the flag too, so a win
    // that arrives after it is ignored.
    if (ending_) return;
    ending_ = true;
    StartRoutine(Succeed());
}

engine::Routine BankPoint::Succeed()
{
    co_await engine::WaitSeconds(2);
    if (bankScene) engine::Destroy(*bankScene);
    if (MissionPanel* panel = MissionLinks::Panel()) panel->DoneMission(true, nullptr);
    // Comes last because it deactivates the object this routine belongs to.
    TakeDown();
}

void BankPoint::TakeDown()
{
    MissionLinks::LockOnFollow(nullptr);
    MissionLinks::RemoveArrowTarget();
    MissionLinks::RemoveHighlight(minimapItem.Get());
    gameObject().SetActive(false);
}

void BankPoint::EndMission()
{
    ending_ = true;
    // Cancels a Succeed still in its two-second wait, so no success is reported after this.
    StopAllRoutines();
    if (bankScene) engine::Destroy(*bankScene);
    ShowPlay(true);
    ShowHookCar(false);
    // The mission may end while the opening has frozen time or the jump has slowed it.
    addons::time::SlowMotion::SetTimeScale(1);
    TakeDown();
}

// ---- Cut scene ----------------------------------------------------------------------------------------------

void BankScene::Start()
{
    StartRoutine(Opening());
}

// In waited seconds: the camera and engine sound start at 1.8 + 1 = 2.8, the car moves at 3.8, and
// at 4.3 the sound stops and time freezes.
engine::Routine BankScene::Opening()
{
    GameMisison::missionName = kMissionId;
    if (ropeL && leftHand) ropeL->SetThrowTransform(*leftHand);
    if (ropeR && rightHand) ropeR->SetThrowTransform(*rightHand);
    if (player)
        engine::GameTween::MoveLocal(player->gameObject(), engine::Vector3::zero(), 1).SetEase(engine::Ease::OutCubic);
    co_await engine::WaitSeconds(1.8f);
    co_await engine::WaitSeconds(1);
    if (cameraAnim) cameraAnim->Play("Car");
    if (car) addons::sound::SoundManager::PlaySoundAt("EngineSound", *car);
    co_await engine::WaitSeconds(1);
    if (car) engine::GameTween::MoveLocal(car->gameObject(), engine::Vector3(1, 0, 6.4f), 0.5f);
    co_await engine::WaitSeconds(0.5f);
    if (car) addons::sound::SoundManager::StopAllAt(*car);
    // Lifted by the hook press in Update, which therefore has to keep running at scale 0.
    engine::Time::SetTimeScale(0);
    ShowHookCar(true);
}

void BankScene::Update()
{
    timeCount += engine::Time::deltaTime();
    GameInput* input = GameInput::instance();
    // Only the wait for the jump takes the hook press; later presses stay for the city's hook zones.
    if (!isJump && input != nullptr && input->GetKey(GameInput::LISTKEY::HOOK))
    {
        // Undoes the freeze set at the end of Opening.
        addons::time::SlowMotion::SetTimeScale(1);
        StartRoutine(Jump());
        MissionLinks::LogReach(timeCount);
        // Set in the same frame as the start, so a key held over several frames starts one jump.
        isJump = true;
        ShowHookCar(false);
    }
    // checkWin opens the test at the end of Jump; isWin keeps the win from being reported twice.
    if (!checkWin || isWin) return;
    // A destroyed robber counts as down: with one destroyed and two dead out of three, the mission
    // is won. An empty list also passes, because all_of is true for an empty range.
    const bool allDown = std::all_of(enemyReals.begin(), enemyReals.end(),
                                     [](const auto& robber) { return !robber || robber->isDead(); });
    if (!allDown) return;
    isWin = true;
    if (controller) controller->OnEndMission();
}

// In waited seconds: the jump animation starts at 0.2, the ropes fly at 0.3, the body moves at
// 0.6, the ropes let go at 0.7, the landing camera starts at 0.8 and the descent at 1.5. The
// robbers are swapped at 4.5 and get their target at 5.5.
engine::Routine BankScene::Jump()
{
    using engine::GameTween;
    if (cameraAnim) cameraAnim->Play("Jump");
    co_await engine::WaitSeconds(0.2f);
    if (player) player->Play("jump");
    co_await engine::WaitSeconds(0.1f);
    if (player) addons::sound::SoundManager::PlaySoundAt("Grappling", player->transform());
    if (ropeTarget) ForBothRopes(ropeL, ropeR, [this](kxSpringRope& rope) { rope.Throw(*ropeTarget); });
    co_await engine::WaitSeconds(0.3f);
    if (player)
    {
        addons::sound::SoundManager::PlaySoundAt("Jump", player->transform());
        GameTween::MoveLocalY(player->gameObject(), 6, 1).SetEase(engine::Ease::OutCubic);
        GameTween::MoveLocalZ(player->gameObject(), 9, 1);
    }
    co_await engine::WaitSeconds(0.1f);
    addons::time::SlowMotion::SetTimeScale(0.2f);
    ForBothRopes(ropeL, ropeR, [](kxSpringRope& rope) { rope.Release(true); });
    if (car) GameTween::MoveLocal(car->gameObject(), engine::Vector3(-0.32f, 0, -3.54f), 0.5f);
    co_await engine::WaitSeconds(0.1f);
    addons::time::SlowMotion::SetTimeScale(1); // the step comes back with the scale
    if (cameraAnim) cameraAnim->Play("Land");
    co_await engine::WaitSeconds(0.7f);
    if (player)
    {
        GameTween::MoveLocalY(player->gameObject(), 0, 0.5f)
            .SetEase(engine::Ease::OutCubic)
            .SetOnComplete(
                [figure = engine::Ref<engine::Animator>(player)]
                {
                    // The callback holds its own reference instead of this, since the tween may
                    // complete after the scene was destroyed.
                    if (!figure) return;
                    figure->SetTrigger("sit");
                    addons::sound::SoundManager::PlaySoundAt("Hit", figure->transform());
                });
        GameTween::MoveLocalZ(player->gameObject(), 10, 0.5f);
    }
    co_await engine::WaitSeconds(1);
    if (engine::Animator* carAnimator = car ? car->gameObject().GetComponentInChildren<engine::Animator>() : nullptr)
        carAnimator->Play("OpenCar");
    co_await engine::WaitSeconds(2);
    // No wait separates the two loops, so the samples vanish and the real robbers appear in the
    // same step.
    for (const auto& sample : enemySamples)
        if (sample) sample->SetActive(false);
    for (const auto& robber : enemyReals)
        if (robber) robber->gameObject().SetActive(true);
    engine::Transform* hero = MissionLinks::Hero();
    if (player)
    {
        player->gameObject().SetActive(false);
        // The hero takes the figure's place before OnStartMission makes him visible, so play
        // resumes where the cut scene ended.
        if (hero != nullptr) hero->SetPosition(player->transform().position());
    }
    if (_camera) _camera->SetActive(false);
    if (controller) controller->OnStartMission();
    co_await engine::WaitSeconds(1);
    for (const auto& robber : enemyReals)
        if (robber) robber->SetCurrentTarget(hero);
    // Raised last, so Update does not judge the robbers before they are active and have been given
    // their target.
    checkWin = true;
}

ZK_REFLECT(BankPoint, engine::Behaviour)
    .field("bankPrefab", &BankPoint::bankPrefab)
    .field("indicator", &BankPoint::indicator)
    .field("eff", &BankPoint::eff)
    .field("targetable", &BankPoint::targetable)
    .field("minimapItem", &BankPoint::minimapItem)
    .method("StartMission", &BankPoint::StartMission)
    .method("OnStartMission", &BankPoint::OnStartMission)
    .method("OnEndMission", &BankPoint::OnEndMission)
    .method("EndMission", &BankPoint::EndMission);
// controller is absent because StartMission sets it at run time; the progress flags are not
// registered either.
ZK_REFLECT(BankScene, engine::Behaviour)
    .field("player", &BankScene::player)
    .field("cameraAnim", &BankScene::cameraAnim)
    .field("leftHand", &BankScene::leftHand)
    .field("rightHand", &BankScene::rightHand)
    .field("ropeTarget", &BankScene::ropeTarget)
    .field("car", &BankScene::car)
    .field("ropeL", &BankScene::ropeL)
    .field("ropeR", &BankScene::ropeR)
    .field("enemySamples", &BankScene::enemySamples)
    .field("enemyReals", &BankScene::enemyReals)
    .field("_camera", &BankScene::_camera);
