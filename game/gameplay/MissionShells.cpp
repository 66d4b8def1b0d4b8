#include "game/gameplay/MissionShells.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/ParticleSystem.h"

void CrimeBus::Stop()
{
    engine::Log::Info("CrimeBus stop");
}

void CrimeBus::CrashDoor()
{
    engine::Log::Info("CrimeBus crash door");
}

void MissionPanel::DoneMission(bool success, engine::SceneObject* /*reward*/)
{
    engine::Log::Infof("mission done {}", success);
}

void GameOver::Init()
{
    gameObject().SetActive(true);
}

ZK_REFLECT(CrimeBus, engine::Behaviour)
    .field("busCam", &CrimeBus::busCam)
    .field("webL", &CrimeBus::webL)
    .field("webR", &CrimeBus::webR)
    .field("trailView", &CrimeBus::trailView)
    .field("smokeView", &CrimeBus::smokeView)
    .method("Stop", &CrimeBus::Stop)
    .method("CrashDoor", &CrimeBus::CrashDoor);
ZK_REFLECT(MissionPanel, engine::Behaviour).field("hasCountDown", &MissionPanel::hasCountDown);
ZK_REFLECT(ArrowController, engine::Behaviour).method("RemoveTarget", &ArrowController::RemoveTarget);
ZK_REFLECT(GameOver, engine::Behaviour).method("Init", &GameOver::Init);
ZK_REFLECT(EnemyController, engine::Behaviour).field("timeDestroy", &EnemyController::timeDestroy);
