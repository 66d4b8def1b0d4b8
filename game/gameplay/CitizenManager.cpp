/*
 * Keeps the number of citizens near MAX_CITIZEN around a centre node. Start spawns until the list
 * is full or a try fails; after that each Update first drops citizens that are gone or too far
 * away, then makes at most one try. A death leads through OnCitizenDead and a timed routine to
 * DespawnCitizen. All these paths share the citizens list, whose references may have gone empty.
 */
#include "game/gameplay/CitizenManager.h"

#include "addons/controller/TpMeleeAI.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vPlayerController.h"

#include <algorithm>

using addons::controller::TpMeleeAI;
using addons::controller::TpWalkArea;

void CitizenManager::Awake()
{
    instance_ = this;
    DefaultPlayer();
}

void CitizenManager::DefaultPlayer()
{
    // A node already set is kept. Update asks again each frame, so a hero who appears later, or
    // replaces a lost one, is picked up.
    if (player) return;
    const GameManager* hub = GameManager::Instance();
    const vPlayerController* hero = hub != nullptr ? hub->player.Get() : nullptr;
    if (hero != nullptr) player = hero->pevis;
}

void CitizenManager::Start()
{
    citizens.clear();
    // The first failed try ends the loop, so a missing player, prefab or nearby area cannot make
    // it spin forever.
    while (static_cast<int>(citizens.size()) < MAX_CITIZEN && TrySpawn(false))
    {
    }
}

void CitizenManager::Update()
{
    DefaultPlayer();
    const engine::Transform* centre = player.Get();
    if (centre == nullptr) return;
    const engine::Vector3 at = centre->position();
    const auto radius = static_cast<float>(DestroyRadius);
    std::erase_if(citizens,
                  [&](const engine::Ref<engine::SceneObject>& ref)
                  {
                      engine::SceneObject* citizen = ref.Get();
                      // Already destroyed elsewhere: drop the entry without destroying it twice.
                      if (citizen == nullptr || citizen->destroyPending()) return true;
                      // A citizen exactly at DestroyRadius stays. With the defaults, one placed
                      // 160 away can stray 40 further before it is removed.
                      if (engine::Vector3::Distance(citizen->transform().position(), at) <= radius) return false;
                      engine::Destroy(citizen);
                      return true;
                  });
    if (static_cast<int>(citizens.size()) < MAX_CITIZEN) TrySpawn(true);
}

TpWalkArea* CitizenManager::PickArea(const engine::Vector3& centre) const
{
    const auto appeal = static_cast<float>(AppealRadius);
    std::vector<TpWalkArea*> candidates;
    // The distance is measured to the area's node, not its outline, so a chosen area may reach
    // beyond AppealRadius.
    for (const engine::Ref<TpWalkArea>& ref : waypoints)
        if (TpWalkArea* area = ref.Get();
            area != nullptr && engine::Vector3::Distance(area->node().position(), centre) < appeal)
            candidates.push_back(area);
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(random_.Range(0, static_cast<int>(candidates.size())))];
}

bool CitizenManager::TrySpawn(bool atRingEdge)
{
    const engine::Transform* centre = player.Get();
    if (centre == nullptr || !citizenPrefab) return false;
    const engine::Vector3 at = centre->position();
    TpWalkArea* area = PickArea(at);
    if (area == nullptr) return false;
    const engine::Vector3 point = area->RandomPointInside();
    // With the default 150, an area whose node is 140 away can give a point at 155, which is
    // taken, or at 130, which is refused. A refused try simply waits for the next frame.
    if (atRingEdge && engine::Vector3::Distance(point, at) < static_cast<float>(AppealRadius)) return false;
    Create(*area, point);
    return true;
}

void CitizenManager::Create(TpWalkArea& area, const engine::Vector3& point)
{
    engine::SceneObject& citizen = engine::Instantiate(*citizenPrefab, point, engine::Quaternion::identity());
    if (auto* ai = citizen.GetComponent<TpMeleeAI>())
    {
        // The citizen gets the area it was spawned in as its only waypoint.
        ai->waypoints = {engine::Ref<TpWalkArea>(area)};
        ai->onDead.Add(*this, [this](engine::SceneObject& dead) { OnCitizenDead(dead); });
        // An instance that arrives dead or without health is revived before it joins the list.
        if (ai->isDead() || ai->currentHealth <= 0) ai->ResetHealth();
    }
    citizens.emplace_back(citizen);
}

void CitizenManager::OnCitizenDead(engine::SceneObject& citizen)
{
    engine::Log::Info("Citizen Dead: " + citizen.name());
    // Until the routine removes it, the dead citizen stays in the list and counts towards
    // MAX_CITIZEN. The reference lets the routine notice an earlier removal.
    StartRoutine(RemoveDead(engine::Ref<engine::SceneObject>(citizen)));
}

engine::Routine CitizenManager::RemoveDead(engine::Ref<engine::SceneObject> citizen)
{
    co_await engine::WaitSeconds(kDeadSeconds);
    // The distance rule may have taken it meanwhile.
    if (engine::SceneObject* dead = citizen.Get(); dead != nullptr && !dead->destroyPending()) DespawnCitizen(*dead);
}

void CitizenManager::DespawnCitizen(engine::SceneObject& citizen)
{
    // Taking the entry out at once frees the slot for the next Update.
    std::erase_if(citizens, [&](const engine::Ref<engine::SceneObject>& ref) { return ref.Get() == &citizen; });
    engine::Destroy(&citizen);
}

ZK_REFLECT(CitizenManager, engine::Behaviour)
    .field("waypoints", &CitizenManager::waypoints)
    .field("player", &CitizenManager::player)
    .field("citizenPrefab", &CitizenManager::citizenPrefab)
    .field("MAX_CITIZEN", &CitizenManager::MAX_CITIZEN)
    .field("DestroyRadius", &CitizenManager::DestroyRadius)
    .field("AppealRadius", &CitizenManager::AppealRadius);
