/*
 * Relays the character controller's ground and death events to the game hub, drives the jet flames
 * and wind effect, and finishes a carry mission. Awake finds the controller and subscribes to it;
 * the flight handlers are registered by name and share the Flames and ShowWind helpers. ActiveGirl
 * shows the carried girl, and from then on Update watches for a moment to put her down, hides her
 * and reports to the current mission's FireQuest.
 */
#include "game/gameplay/vPlayerController.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/ParticleSystem.h"
#include "game/gameplay/FireQuest.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/GameOver.h"

void vPlayerController::Awake()
{
    if (!tpInput) tpInput = GetComponent<addons::controller::TpInput>();
    if (!cc) cc = GetComponent<addons::controller::TpController>();
    // Without a controller nothing is subscribed, and Update also returns early, so the ground,
    // death and release logic all stay idle.
    if (cc)
    {
        cc->onGrounded.Add(*this, [this] { OnEnterGround(); });
        cc->onExitGround.Add(*this, [this] { OnExitGround(); });
        cc->onDead.Add(*this, [this](engine::SceneObject& hero) { OnDead(hero); });
    }
}

void vPlayerController::ShowWind(bool shown)
{
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr && hub->wind) hub->wind->SetActive(shown);
}

// Runs the given action on whichever of the two flames are set, so callers need no null checks and
// a hero with one flame or none works too.
template <class F> void vPlayerController::Flames(F&& each)
{
    for (engine::ParticleSystem* flame : {jetFlame.Get(), jetFlame1.Get()})
        if (flame != nullptr) each(*flame);
}

void vPlayerController::TraceGround(const char* change) const
{
    const engine::Vector3 at = transform().position();
    engine::Log::Infof("[trace] hero {} at ({:.2f}, {:.2f}, {:.2f})", change, at.x, at.y, at.z);
}

void vPlayerController::OnEnterGround()
{
    TraceGround("grounded");
    if (GameManager* hub = GameManager::Instance()) hub->OnEnterGround();
    // Landing hides the wind by itself, so a sprint that ends on the ground does not depend on
    // OnFinishSprint for this.
    ShowWind(false);
}

void vPlayerController::OnExitGround()
{
    TraceGround("airborne");
    if (GameManager* hub = GameManager::Instance()) hub->OnExitGround();
}

void vPlayerController::OnDead(engine::SceneObject& /*hero*/)
{
    const GameManager* hub = GameManager::Instance();
    // Each link from hub to view to GameOver component may be null; a gap anywhere means that no
    // game-over view is opened.
    engine::SceneObject* view = hub != nullptr ? hub->gameoverView.Get() : nullptr;
    if (GameOver* gameOver = view != nullptr ? view->GetComponent<GameOver>() : nullptr) gameOver->Init();
}

void vPlayerController::Update()
{
    // An inactive girl means nothing is being carried, which makes this the normal early exit.
    if (!girl || !girl->activeSelf() || !cc || !cc->isGrounded) return;
    const engine::Animator* animator = cc->animator();
    if (animator == nullptr || !animator->GetCurrentAnimatorStateInfo(0).IsName("Free Movement")) return;
    // With canReleaseGirl false the hero must be below a height of 3: at 2.9 she is released, at
    // exactly 3 she is not. A true flag waives the height test.
    if (!canReleaseGirl && transform().position().y >= 3) return;
    // Hidden before the mission is told, so the first test in Update fails from the next frame on
    // and MissionDone is called once per ActiveGirl. She is hidden even when there is no FireQuest
    // to notify.
    girl->SetActive(false);
    GameMisison* director = GameMisison::instance();
    engine::SceneObject* mission = director != nullptr ? director->currentMission.Get() : nullptr;
    if (auto* quest = mission != nullptr ? mission->GetComponent<FireQuest>() : nullptr) quest->MissionDone();
}

void vPlayerController::ActiveGirl()
{
    if (girl) girl->SetActive(true);
    // Cleared on each pick-up, so a permission left from an earlier carry cannot waive the height
    // test for this one.
    canReleaseGirl = false;
}

void vPlayerController::OnStartFly()
{
    Flames([](engine::ParticleSystem& flame) { flame.Play(); });
}

void vPlayerController::OnStartSprint()
{
    ShowWind(true);
    Flames(
        [](engine::ParticleSystem& flame)
        {
            flame.Emit(5);
            flame.Play();
        });
}

void vPlayerController::OnFinishSprint()
{
    // Ending a sprint adds one last particle but leaves the flames playing, since flight may go
    // on; OnFinishAction is what stops them.
    Flames([](engine::ParticleSystem& flame) { flame.Emit(1); });
    ShowWind(false);
}

void vPlayerController::OnFinishAction()
{
    Flames([](engine::ParticleSystem& flame) { flame.Stop(); });
    ShowWind(false);
}

ZK_REFLECT(vPlayerController, engine::Behaviour)
    .field("pizzaBox", &vPlayerController::pizzaBox)
    .field("girl", &vPlayerController::girl)
    .field("pevis", &vPlayerController::pevis)
    .field("tpInput", &vPlayerController::tpInput)
    .field("cc", &vPlayerController::cc)
    .field("jetFlame", &vPlayerController::jetFlame)
    .field("jetFlame1", &vPlayerController::jetFlame1)
    .method("OnEnterGround", &vPlayerController::OnEnterGround)
    .method("OnExitGround", &vPlayerController::OnExitGround)
    .method("ActiveGirl", &vPlayerController::ActiveGirl)
    .method("OnStartFly", &vPlayerController::OnStartFly)
    .method("OnStartSprint", &vPlayerController::OnStartSprint)
    .method("OnFinishSprint", &vPlayerController::OnFinishSprint)
    .method("OnFinishAction", &vPlayerController::OnFinishAction);
