/*
 * Asks the hub's director for a new mission when the player enters the zone, and ignores colliders
 * with another tag.
 */
#include "game/gameplay/MissionPoint.h"

#include "engine/core/Reflection.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/HubLink.h"

void MissionPoint::Start()
{
    // Both references stay empty until this has run, so the accessors return null before then.
    particles_ = GetComponentInChildren<engine::ParticleSystem>();
    zone_ = GetComponent<engine::Collider>();
}

void MissionPoint::OnTriggerEnter(engine::Collider& other)
{
    if (!other.CompareTag("Player")) return;
    if (auto* director = HubLink<GameMisison>(&GameManager::gameMission)) director->StartNewMission();
}

ZK_REFLECT(MissionPoint, engine::Behaviour);
