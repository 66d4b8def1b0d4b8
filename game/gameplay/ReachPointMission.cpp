/*
 * Checks the hero's distance to a target every frame and ends the mission once he is close enough.
 * Start announces the mission and aims the guide; Update reports the success, clears the guide and
 * schedules SelfDestroy, which therefore only has to destroy the object. EndMission is the direct
 * way out and removes the highlight itself.
 */
#include "game/gameplay/ReachPointMission.h"

#include "addons/minimap/Minimap.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/HubLink.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/vPlayerController.h"

void ReachPointMission::Start()
{
    if (auto* panel = HubLink<MissionPanel>(&GameManager::missionPanel1))
        panel->InitMission(missionId, questName, missionTime, false, 0);
    GameMisison::missionName = missionId;
    if (targetPoint) MissionGuide::Point(*targetPoint, minimapItem.Get());
}

void ReachPointMission::Update()
{
    if (done_ || !targetPoint) return;
    // Counted before the hero is looked up, so time goes on while he is missing.
    secondsCounted_ += engine::Time::deltaTime();
    const GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->player) return;
    const engine::Vector3 offset = hub->player->transform().position() - targetPoint->transform().position();
    // Height counts too, and the limit is inclusive. With radius 3, an offset of (2, 0, 2) is
    // about 2.83 and succeeds, while (2, 2, 2) is about 3.46 and does not.
    if (offset.magnitude() > reachRadius) return;
    done_ = true;
    // The cast drops the fraction: 12.9 seconds are logged as 12.
    Constant::LogReachTargetLocation(GameMisison::missionName, std::to_string(static_cast<int>(secondsCounted_)));
    if (auto* panel = HubLink<MissionPanel>(&GameManager::missionPanel1)) panel->DoneMission(false);
    MissionGuide::Clear(minimapItem.Get());
    Invoke("SelfDestroy", destroyDelay);
}

void ReachPointMission::EndMission()
{
    MissionGuide::RemoveHighlight(minimapItem.Get());
    engine::Destroy(gameObject());
}

void ReachPointMission::SelfDestroy()
{
    engine::Destroy(gameObject());
}

ZK_REFLECT(ReachPointMission, engine::Behaviour)
    .field("missionId", &ReachPointMission::missionId)
    .field("questName", &ReachPointMission::questName)
    .field("missionTime", &ReachPointMission::missionTime)
    .field("reachRadius", &ReachPointMission::reachRadius)
    .field("destroyDelay", &ReachPointMission::destroyDelay)
    .field("targetPoint", &ReachPointMission::targetPoint)
    .field("minimapItem", &ReachPointMission::minimapItem)
    .method("EndMission", &ReachPointMission::EndMission)
    .method("SelfDestroy", &ReachPointMission::SelfDestroy);
