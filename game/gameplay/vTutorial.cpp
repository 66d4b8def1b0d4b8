#include "game/gameplay/vTutorial.h"

#include "addons/controller/TpCamera.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/ButtonUnlockHero.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/vPlayerController.h"

#include <algorithm>

namespace
{

void Show(engine::SceneObject* object, bool shown)
{
    if (object != nullptr) object->SetActive(shown);
}

void StartMissions()
{
    if (GameMisison* director = GameMisison::instance()) director->StartMission();
}

} // namespace

bool vTutorial::Done()
{
    return engine::PlayerPrefs::GetInt("FirstTut", 0) == 1;
}

void vTutorial::Start()
{
    if (const GameManager* hub = GameManager::Instance(); hub != nullptr && !mainCam) mainCam = hub->mainCamera;
}

void vTutorial::InitTutorial()
{
    if (Done()) Skip();
}

// The hero's button panel, the joystick, the unlock-hero button and the pause button.
void vTutorial::ShowHud(bool shown)
{
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return;
    Show(hub->characterUI.Get(), shown);
    Show(hub->joyStick.Get(), shown);
    if (hub->btUnlockHero) Show(&hub->btUnlockHero->gameObject(), shown);
    Show(hub->btPause.Get(), shown);
}

void vTutorial::Skip()
{
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr && hub->player) hub->player->transform().SetParent(nullptr);
    StartMissions();
    ShowHud(true);
    if (hub != nullptr)
    {
        Show(hub->tutCamera.Get(), false);
        if (hub->mainCamera)
        {
            hub->mainCamera->SetEnabled(true);
            if (auto* rig = hub->mainCamera->GetComponentInParent<addons::controller::CamRig>()) rig->CancelFollow(3);
        }
    }
    SetEnabled(false);
}

void vTutorial::UnPauseGame() {}

void vTutorial::InitCriminalCar() {}

void vTutorial::DoneTutorial()
{
    engine::PlayerPrefs::SetInt("FirstTut", 1);
    Constant::LogFirebaseEvent("tutorial_done");
    Constant::LogFirstActionTwoSuccess();
    StartMissions();
    SetEnabled(false);
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return;
    if (hub->btUnlockHero) Show(&hub->btUnlockHero->gameObject(), true);
    Show(hub->btPause.Get(), true);
}

// ---- FirstTutorial --------------------------------------------------------------------------------------------

void FirstTutorial::OnStartFollow()
{
    if (LookAtPlayer* look = lookAtCam.Get()) look->followPoint = followPoint;
}

void FirstTutorial::OnStartLanding() {}

// ---- LookAtPlayer ---------------------------------------------------------------------------------------------

void LookAtPlayer::Update()
{
    if (!isActive) return;
    engine::Transform& self = transform();
    if (engine::Transform* follow = followPoint.Get())
    {
        if (self.parent() != follow->parent()) self.SetParent(follow->parent());
        const float t = std::clamp(5 * engine::Time::deltaTime(), 0.0f, 1.0f);
        self.SetLocalPosition(engine::Vector3::Lerp(self.localPosition(), follow->localPosition(), t));
    }
    engine::Transform* look = tmpPoint.Get();
    const GameManager* hub = GameManager::Instance();
    if (look == nullptr || hub == nullptr || !hub->player || !hub->player->pevis) return;
    look->SetPosition(self.position());
    look->LookAt(*hub->player->pevis);
    self.SetRotation(
        engine::Quaternion::Lerp(self.rotation(), look->rotation(), engine::Time::unscaledDeltaTime() * lookAtSpeed));
}

ZK_REFLECT(vTutorial, engine::Behaviour)
    .field("tutRopePoint", &vTutorial::tutRopePoint)
    .field("tutorialPoint", &vTutorial::tutorialPoint)
    .field("pitchRange", &vTutorial::pitchRange)
    .field("acThrowRope", &vTutorial::acThrowRope)
    .field("animator", &vTutorial::animator)
    .field("dustFx", &vTutorial::dustFx)
    .field("mainCam", &vTutorial::mainCam)
    .method("InitTutorial", &vTutorial::InitTutorial)
    .method("UnPauseGame", &vTutorial::UnPauseGame)
    .method("InitCriminalCar", &vTutorial::InitCriminalCar)
    .method("DoneTutorial", &vTutorial::DoneTutorial);
ZK_REFLECT(FirstTutorial, engine::Behaviour)
    .field("lookAtCam", &FirstTutorial::lookAtCam)
    .field("followPoint", &FirstTutorial::followPoint)
    .field("lookatPoint", &FirstTutorial::lookatPoint)
    .field("busTut", &FirstTutorial::busTut)
    .method("OnStartFollow", &FirstTutorial::OnStartFollow)
    .method("OnStartLanding", &FirstTutorial::OnStartLanding);
ZK_REFLECT(LookAtPlayer, engine::Behaviour)
    .field("followPoint", &LookAtPlayer::followPoint)
    .field("lookAtPoint", &LookAtPlayer::lookAtPoint)
    .field("tmpPoint", &LookAtPlayer::tmpPoint)
    .field("lookAtSpeed", &LookAtPlayer::lookAtSpeed)
    .field("isActive", &LookAtPlayer::isActive);
