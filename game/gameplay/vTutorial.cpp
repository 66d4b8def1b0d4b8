/*
 * Runs the first-run tutorial as a chain in which every step is set off by a different trigger.
 * InitTutorial starts the bus ride coroutine, the end of the bus tween hangs the hero on the bus,
 * clip events drive the rope lesson, a button ends its slow motion, and the spawned target's
 * trigger sends the crime bus. The steps share the hub's objects, fetched again in each step, and
 * the hero's parent transform. That parent decides which animator plays the stage clips, so moving
 * a SetParent call changes what is seen. DoneTutorial stores the result and hands over to the
 * missions, as Skip does on later runs.
 */
#include "game/gameplay/vTutorial.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "addons/sound/SoundManager.h"
#include "addons/time/SlowMotion.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Catalogue.h"
#include "engine/assets/Instantiate.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/GameTween.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/ButtonUnlockHero.h"
#include "game/gameplay/CrimeBus.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/HeroMoves.h"
#include "game/gameplay/HubLink.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/kxSpringRope.h"
#include "game/gameplay/vPlayerController.h"
#include "game/gameplay/vStopCarController.h"

#include <algorithm>

namespace
{

// Takes null so that callers can pass an unset hub reference straight from Get() without testing
// it.
void Show(engine::SceneObject* object, bool shown)
{
    if (object != nullptr) object->SetActive(shown);
}

void StartMissions()
{
    if (GameMisison* director = GameMisison::instance()) director->StartMission();
}

engine::Camera* TutorialCamera()
{
    // Null both when there is no hub and when its tutCamera is unset, so callers test just the
    // result.
    const GameManager* hub = GameManager::Instance();
    return hub != nullptr && hub->tutCamera ? hub->tutCamera->GetComponent<engine::Camera>() : nullptr;
}

// The FirstTutorial sits on the same object as the point, so tutorialPoint gives both the place
// and the bus.
FirstTutorial* DropPoint(const engine::Ref<engine::Transform>& point)
{
    return point ? point->GetComponent<FirstTutorial>() : nullptr;
}

} // namespace

// The default of 0 makes a player with no stored value count as new; only exactly 1 means done.
bool vTutorial::Done()
{
    return engine::PlayerPrefs::GetInt("FirstTut", 0) == 1;
}

// Falls back to cc, which is empty until Start or BusRide has found a player. FirstTutorial also
// calls this, so the result can be null there too.
engine::Animator* vTutorial::HeroAnimator() const
{
    if (animator) return animator.Get();
    return cc ? cc->animator() : nullptr;
}

// A mainCam set in the editor wins over the hub's, while tpInput and cc are overwritten whenever
// the hub has a player. BusRide fetches those two again, so it does not depend on the player
// having existed here.
void vTutorial::Start()
{
    const GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return;
    if (!mainCam) mainCam = hub->mainCamera;
    if (hub->player)
    {
        tpInput = hub->player->tpInput;
        cc = hub->player->cc;
    }
}

void vTutorial::InitTutorial()
{
    if (Done())
        Skip();
    else
        StartRoutine(BusRide());
}

// The hero's button panel, the joystick, the unlock-hero button and the pause button.
void vTutorial::ShowHud(bool shown)
{
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return;
    Show(hub->characterUI.Get(), shown);
    Show(hub->joyStick.Get(), shown);
    // btUnlockHero refers to a component, not a scene object, so it must be tested before its
    // gameObject() is taken.
    if (hub->btUnlockHero) Show(&hub->btUnlockHero->gameObject(), shown);
    Show(hub->btPause.Get(), shown);
}

// The path for a player who has finished before. It ends in the state that DoneTutorial leads to,
// but does not write "FirstTut", which was already 1 for InitTutorial to come here. Disabling the
// director comes last, as enabled stands for a running tutorial.
void vTutorial::Skip()
{
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr && hub->player) hub->player->transform().SetParent(nullptr);
    StartMissions();
    ShowHud(true);
    if (hub != nullptr) Show(hub->tutCamera.Get(), false);
    if (mainCam)
    {
        mainCam->SetEnabled(true);
        if (auto* rig = mainCam->GetComponentInParent<addons::controller::CamRig>()) rig->CancelFollow(3);
    }
    SetEnabled(false);
}

// T1: waits in game time; the bus tween's end takes over (OnBusArrived).
engine::Routine vTutorial::BusRide()
{
    // Timeline: 0.5 s with both cameras, 1 s more until the jump, then the 7 s bus tween, so
    // OnBusArrived comes about 8.5 s after the start. Both early exits leave the tween unstarted,
    // so the chain stops there with a warning.
    GameManager* hub = GameManager::Instance();
    vPlayerController* hero = hub != nullptr ? hub->player.Get() : nullptr;
    if (hero == nullptr || !tutorialPoint)
    {
        engine::Log::Warning("vTutorial: no hero or drop point; the bus ride does not start");
        co_return;
    }
    tpInput = hero->tpInput;
    cc = hero->cc;
    // The drop point's own animator plays "TutorialFall" below; as its child the hero is carried
    // along by that clip.
    hero->transform().SetParent(tutorialPoint.Get());
    Show(hub->characterUI.Get(), false);
    Show(hub->joyStick.Get(), false);
    // The left rope's source serves both throws of the lesson, including the one in OnRope1 that
    // uses the right rope alone.
    if (springRopeL) audioSource = springRopeL->GetComponent<engine::AudioSource>();
    // HandBone's flag picks the side: false gives the hand for the right rope, true the one for
    // the left.
    if (engine::Transform* hand = hero_moves::HandBone(hero->gameObject(), false); hand && springRopeR)
        springRopeR->SetThrowTransform(*hand);
    if (engine::Transform* hand = hero_moves::HandBone(hero->gameObject(), true); hand && springRopeL)
        springRopeL->SetThrowTransform(*hand);
    engine::Camera* tutorialCamera = TutorialCamera();
    Show(hub->tutCamera.Get(), true);
    if (tutorialCamera != nullptr) tutorialCamera->SetFarClipPlane(500);
    co_await engine::WaitSeconds(0.5f);

    // The tutorial camera's object was shown half a second ago, so the two cameras overlap instead
    // of leaving a gap.
    if (mainCam) mainCam->SetEnabled(false);
    // A kinematic body is not moved by gravity or forces, which would otherwise pull the hero away
    // from the animated parent.
    if (cc && cc->body()) cc->body()->SetIsKinematic(true);
    co_await engine::WaitSeconds(1);

    // LookAtPlayer's Update returns at once while isActive is false, so a camera placed inactive
    // starts to move and turn here.
    if (tutorialCamera != nullptr)
        if (auto* look = tutorialCamera->GetComponent<LookAtPlayer>()) look->isActive = true;
    if (engine::Animator* heroAnimator = HeroAnimator())
    {
        heroAnimator->Play("SitJumpTutorial");
        addons::sound::SoundManager::PlaySound3D("Jump", heroAnimator->transform(), 1);
    }
    if (auto* fall = tutorialPoint->GetComponent<engine::Animator>()) fall->Play("TutorialFall");
    if (tutorialCamera != nullptr) tutorialCamera->SetFarClipPlane(300);
    FirstTutorial* drop = DropPoint(tutorialPoint);
    engine::SceneObject* bus = drop != nullptr ? drop->busTut.Get() : nullptr;
    if (bus == nullptr)
    {
        engine::Log::Warning("vTutorial: the drop point has no tutorial bus");
        co_return;
    }
    // The tutorial's bus drives straight on once it has arrived, and never starts the bus mission.
    if (auto* crimeBus = bus->GetComponent<CrimeBus>())
    {
        // Flagged and disabled before the bus object is activated, so the component does not steer
        // the bus while the tween moves it. OnBusArrived enables it again.
        crimeBus->isTutorial = true;
        crimeBus->SetEnabled(false);
    }
    bus->SetActive(true);
    engine::Transform& busPose = bus->transform();
    // Only the start depends on where the bus was placed; the end is the fixed kBusEnd. A bus
    // placed exactly at kBusEnd would cover 84 m in 7 s, which is 12 m/s.
    busPose.SetPosition(busPose.position() - busPose.forward() * kBusBack);
    Show(hub->wind.Get(), true);
    // The callback runs seconds later, when the director or the bus may be gone. It holds Refs,
    // not raw pointers, so that it can test both first.
    const engine::Ref<vTutorial> self(this);
    const engine::Ref<engine::SceneObject> busRef(*bus);
    engine::GameTween::Move(*bus, kBusEnd, kBusRide)
        .SetOnComplete(
            [self, busRef]
            {
                if (self && busRef) self->OnBusArrived(*busRef);
            });
}

// Moves the hero from the drop point to the bus's hook and gives the bus back to its own
// component. The checks come before any change, so on a missing hook or hero the bus stays
// disabled and the hero keeps its parent.
void vTutorial::OnBusArrived(engine::SceneObject& bus)
{
    auto* crimeBus = bus.GetComponent<CrimeBus>();
    GameManager* hub = GameManager::Instance();
    vPlayerController* hero = hub != nullptr ? hub->player.Get() : nullptr;
    if (crimeBus == nullptr || hero == nullptr || !crimeBus->hook)
    {
        engine::Log::Warning("vTutorial: the tutorial bus has no hook point or the hero is gone");
        return;
    }
    crimeBus->SetEnabled(true);
    engine::Transform& hook = crimeBus->hook->transform();
    hero->transform().SetParent(&hook, false);
    // Zero in the hook's space puts the hero exactly on the hook, whatever offset it had under the
    // drop point.
    hero->transform().SetLocalPosition({0, 0, 0});
    // The stop-car ability is looked up on the object that carries tpInput, and on the hero itself
    // only when tpInput is unset.
    engine::SceneObject& abilities = hero->tpInput ? hero->tpInput->gameObject() : hero->gameObject();
    if (auto* stopCar = abilities.GetComponent<vStopCarController>()) stopCar->Init(hook);
    Show(hub->tutCamera.Get(), false);
    if (dustFx) dustFx->SetActive(true);
    Show(hub->wind.Get(), false);
}

// ---- T2: the rope lesson's clip events --------------------------------------------------------------------

// The stage animator: the one on the hero's parent object.
void vTutorial::PlayStage(const char* state) const
{
    // The parent is read on each call, so the animator follows the hero: the drop point's during
    // the ride, the hook's after OnBusArrived. Once UnPauseGame has detached the hero there is no
    // parent and the call does nothing.
    const GameManager* hub = GameManager::Instance();
    engine::Transform* parent = hub != nullptr && hub->player ? hub->player->transform().parent() : nullptr;
    if (auto* stage = parent != nullptr ? parent->GetComponent<engine::Animator>() : nullptr) stage->Play(state);
}

// Called when the lesson leaves a swing, in OnRun and OnFly1. Either rope may be unset without
// stopping the other from being released.
void vTutorial::ReleaseRopes() const
{
    for (kxSpringRope* rope : {springRopeL.Get(), springRopeR.Get()})
        if (rope != nullptr) rope->Release(true);
}

void vTutorial::ResetCameraSmooth() const
{
    if (tpInput) tpInput->ResetCameraAngleSmooth();
}

// First of the stage clips, which run in the order "_CutScene" here, then 1 in OnFly, 2 in OnRun,
// 3 in OnJump1 and 4 in OnFly1. The two rope events between them play no stage clip. The body is
// made kinematic so that physics does not work against the clip.
void vTutorial::TutorialJump()
{
    if (cc && cc->body()) cc->body()->SetIsKinematic(true);
    PlayStage("_CutScene");
}

// Throws both ropes at the same point. The sound comes first, so it is heard even when no rope
// point is set.
void vTutorial::OnRopeThrow()
{
    hero_moves::PlayAtRandomPitch(audioSource.Get(), acThrowRope.Get(), pitchRange);
    if (!tutRopePoint) return;
    for (kxSpringRope* rope : {springRopeL.Get(), springRopeR.Get()})
        if (rope != nullptr) rope->Throw(*tutRopePoint);
}

void vTutorial::OnFly()
{
    if (const GameManager* hub = GameManager::Instance()) Show(hub->tutCamera.Get(), false);
    ResetCameraSmooth();
    PlayStage("_CutScene1");
}

// The ropes let go before the run clip starts, so they do not stay tied to the point the hero is
// leaving.
void vTutorial::OnRun()
{
    ReleaseRopes();
    PlayStage("_CutScene2");
}

void vTutorial::OnJump1()
{
    PlayStage("_CutScene3");
    ResetCameraSmooth();
}

// The second throw uses the right rope alone, strung from both hands, at a point worked out on the
// spot. Any missing piece ends it after the sound.
void vTutorial::OnRope1()
{
    hero_moves::PlayAtRandomPitch(audioSource.Get(), acThrowRope.Get(), pitchRange);
    const GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->player || !springRopeR || !tutRopePoint) return;
    engine::Transform* right = hero_moves::HandBone(hub->player->gameObject(), false);
    engine::Transform* left = hero_moves::HandBone(hub->player->gameObject(), true);
    if (right != nullptr && left != nullptr) springRopeR->SetThrowTransform(*right, *left);
    const engine::Camera* view = engine::Camera::main();
    const engine::Vector3 forward = view != nullptr ? view->transform().forward() : engine::Vector3::forward();
    // The point is measured from the director, not the hero. With the director at (0, 0, 0) and
    // the view along (0, 0, 1) it lands at (0, 10, 10). The view's pitch counts as well: looking
    // 30 degrees down takes 5 off the height. tutRopePoint itself is moved, so it keeps this
    // position afterwards.
    tutRopePoint->SetPosition(transform().position() + engine::Vector3::up() * 10.0f + forward * 10.0f);
    springRopeR->ropeSpeed = 5;
    springRopeR->Throw(*tutRopePoint);
}

void vTutorial::OnFly1()
{
    ReleaseRopes();
    // Here the stage is the director's parent.
    if (engine::Transform* parent = transform().parent())
        if (auto* stage = parent->GetComponent<engine::Animator>()) stage->Play("_CutScene4");
    // Started after the clip, so "_CutScene4" has two seconds at normal speed before time slows.
    StartRoutine(RopePause());
}

// The wait must come before the time scale changes: it counts game time, so at 0.1 the 2 s would
// last 20 s. The slow motion then holds until UnPauseGame, which is why the rope button is shown
// here.
engine::Routine vTutorial::RopePause()
{
    co_await engine::WaitSeconds(2);
    addons::time::SlowMotion::SetTimeScale(kRopePause);
    if (const GameManager* hub = GameManager::Instance())
    {
        Show(hub->joyStick.Get(), true);
        Show(hub->btRopeTut.Get(), true);
    }
}

// Ends the slow motion first, because SpawnTarget's 1 s wait counts game time and would take 10 s
// at 0.1. Detaching the hero frees it from the stage that has been carrying it.
void vTutorial::UnPauseGame()
{
    addons::time::SlowMotion::SetTimeScale(1); // the step back to 0.02 with it
    if (GameManager* hub = GameManager::Instance())
    {
        Show(hub->characterUI.Get(), true);
        Show(hub->btRopeTut.Get(), false);
        if (hub->player) hub->player->transform().SetParent(nullptr);
    }
    StartRoutine(SpawnTarget());
}

// No reference to the copy is kept. The next step comes from Tutorial1's trigger, which finds the
// director through the hub.
engine::Routine vTutorial::SpawnTarget()
{
    co_await engine::WaitSeconds(1);
    if (engine::SceneObject* target = engine::Catalogue::LoadTemplate("Tutorial1"))
        engine::Instantiate(*target);
    else
        engine::Log::Error("vTutorial: no template \"Tutorial1\"");
}

// Runs from the callback that Tutorial1 gives to DoneMission. Unlike the bus of BusRide, this one
// is a fresh copy of a template and is not flagged isTutorial here.
void vTutorial::InitCriminalCar()
{
    engine::SceneObject* prototype = engine::Catalogue::LoadTemplate("CrimeBus");
    if (prototype == nullptr)
    {
        engine::Log::Error("vTutorial: no template \"CrimeBus\"");
        return;
    }
    aBus = engine::Instantiate(*prototype).GetComponent<CrimeBus>();
    if (aBus) aBus->InitPoint(45);
}

// The stored value, the missions and the disabling come before the hub test, so they happen
// without a hub too. Only two buttons are shown because the others are back already: the joystick
// since RopePause, the hero panel since UnPauseGame.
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
    hub->RateUs();
}

// ---- Tutorial1 ------------------------------------------------------------------------------------------------

void Tutorial1::Start()
{
    StartRoutine(LightCircles());
}

// Each circle waits its half second before it lights, so six circles take 3 s and the mission
// appears with the last one. An empty list opens the mission at once. listCircles must not be
// resized while this runs, since the loop holds iterators across the waits.
engine::Routine Tutorial1::LightCircles()
{
    for (const auto& circle : listCircles)
    {
        co_await engine::WaitSeconds(kCircleSeconds);
        Show(circle.Get(), true);
    }
    if (MissionPanel* panel = HubLink<MissionPanel>(&GameManager::missionPanel1))
        panel->InitMission("", "Move to target point!", kMissionSeconds, false, 0);
}

void Tutorial1::OnTriggerEnter(engine::Collider& other)
{
    if (reached_ || !other.gameObject().CompareTag("Player")) return;
    // A hero with several colliders can enter more than once; the flag lets only the first entry
    // finish the mission.
    reached_ = true;
    const GameManager* hub = GameManager::Instance();
    if (MissionPanel* panel = HubLink<MissionPanel>(&GameManager::missionPanel1))
    {
        // The callback gets its own Ref to the director and does not capture this, because the
        // target is destroyed just below and may be gone when the panel calls back.
        const engine::Ref<vTutorial> director = hub != nullptr ? hub->tutorial : engine::Ref<vTutorial>{};
        panel->DoneMission(false,
                           [director]
                           {
                               if (director) director->InitCriminalCar();
                           });
    }
    // Destroying the parent removes everything under it, not just this trigger; a target without a
    // parent removes itself.
    engine::Transform* parent = transform().parent();
    engine::Destroy(parent != nullptr ? parent->gameObject() : gameObject());
}

// ---- FirstTutorial --------------------------------------------------------------------------------------------

void FirstTutorial::OnStartFollow()
{
    // A camera without a followPoint only turns; with one, LookAtPlayer's Update moves it as well.
    if (LookAtPlayer* look = lookAtCam.Get()) look->followPoint = followPoint;
}

// The animator comes from the director, so without one the pose is skipped, but the sound still
// plays at the hero.
void FirstTutorial::OnStartLanding()
{
    const GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->player) return;
    if (engine::Animator* heroAnimator = hub->tutorial ? hub->tutorial->HeroAnimator() : nullptr)
        heroAnimator->CrossFadeInFixedTime("SitCar", 0.1f);
    addons::sound::SoundManager::PlaySound3D("Roll", hub->player->transform(), 1);
}

// ---- LookAtPlayer ---------------------------------------------------------------------------------------------

void LookAtPlayer::Update()
{
    if (!isActive) return;
    engine::Transform& self = transform();
    if (engine::Transform* follow = followPoint.Get())
    {
        // The move below blends local positions, which can only be compared under the same parent.
        if (self.parent() != follow->parent()) self.SetParent(follow->parent());
        // At 60 frames per second the camera covers about 0.083 of the remaining way per frame,
        // and a tenth of that in the rope pause. A frame of 0.2 s or more gives 1, so it lands on
        // the point instead of overshooting.
        const float t = std::clamp(5 * engine::Time::deltaTime(), 0.0f, 1.0f);
        self.SetLocalPosition(engine::Vector3::Lerp(self.localPosition(), follow->localPosition(), t));
    }
    engine::Transform* look = tmpPoint.Get();
    const GameManager* hub = GameManager::Instance();
    if (look == nullptr || hub == nullptr || !hub->player || !hub->player->pevis) return;
    // tmpPoint is a helper that is put at the camera and aimed at the pelvis. Its rotation is the
    // goal, so the camera can approach it gradually instead of snapping.
    look->SetPosition(self.position());
    look->LookAt(*hub->player->pevis);
    // With the default speed of 4 this turns about 0.067 of the remaining angle per frame at 60
    // frames per second, in slow motion as well.
    self.SetRotation(
        engine::Quaternion::Lerp(self.rotation(), look->rotation(), engine::Time::unscaledDeltaTime() * lookAtSpeed));
}

// The strings are separate from the C++ names, so renaming a member does not rename its entry.
// tpInput, cc and audioSource are left out because they are found at run time.
ZK_REFLECT(vTutorial, engine::Behaviour)
    .field("tutRopePoint", &vTutorial::tutRopePoint)
    .field("tutorialPoint", &vTutorial::tutorialPoint)
    .field("pitchRange", &vTutorial::pitchRange)
    .field("acThrowRope", &vTutorial::acThrowRope)
    .field("animator", &vTutorial::animator)
    .field("springRopeL", &vTutorial::springRopeL)
    .field("springRopeR", &vTutorial::springRopeR)
    .field("dustFx", &vTutorial::dustFx)
    .field("mainCam", &vTutorial::mainCam)
    .field("aBus", &vTutorial::aBus)
    .method("InitTutorial", &vTutorial::InitTutorial)
    .method("TutorialJump", &vTutorial::TutorialJump)
    .method("OnRopeThrow", &vTutorial::OnRopeThrow)
    .method("OnFly", &vTutorial::OnFly)
    .method("OnRun", &vTutorial::OnRun)
    .method("OnJump1", &vTutorial::OnJump1)
    .method("OnRope1", &vTutorial::OnRope1)
    .method("OnFly1", &vTutorial::OnFly1)
    .method("UnPauseGame", &vTutorial::UnPauseGame)
    .method("InitCriminalCar", &vTutorial::InitCriminalCar)
    .method("DoneTutorial", &vTutorial::DoneTutorial);
// reached_ is left out: it is state of the running target, not something to set in a scene.
ZK_REFLECT(Tutorial1, engine::Behaviour).field("listCircles", &Tutorial1::listCircles);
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
