/*
 * Draws missions at random from a bag of templates, starts each by instantiating it, and passes a
 * time-up on to the running mission by message name. A claim goes through StartMission, the wait
 * in OfferAfterDelay and then StartNewMission, where the hub's level picks the bank point or the
 * bag. The guide functions keep no state and look up arrow, lock-on and minimap through the hub on
 * each call.
 */
#include "game/gameplay/GameMisison.h"

#include "addons/controller/TpCamera.h"
#include "addons/minimap/Minimap.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/HubLink.h"

using addons::controller::LockOn;
using addons::controller::LockTarget;
using addons::minimap::MinimapItem;
using addons::minimap::MinimapRenderer;

void GameMisison::Awake()
{
    instance_ = this;
    // A copy, because draws erase from the bag while missionPrefab must stay whole for the next
    // refill.
    tmpPrefabs = missionPrefab;
}

int GameMisison::HubLevel()
{
    const GameManager* hub = GameManager::Instance();
    // Without a hub the level counts as 1, so missions come from the bag and its last template is
    // held back.
    return hub != nullptr ? hub->GetCurrentLevel() : 1;
}

void GameMisison::StartNewMission()
{
    const int level = HubLevel();
    if (level == 3)
    {
        if (bankPoint) bankPoint->SetActive(true);
        return;
    }
    if (tmpPrefabs.empty()) tmpPrefabs = missionPrefab;
    // Nothing to draw even after the refill. Below, the upper bound is excluded: three templates
    // give index 0 or 1 at level 1, and 0 to 2 from level 2 on.
    if (tmpPrefabs.empty()) return;
    // Below level 2 the last template of the bag waits until it is the only one.
    const int index = engine::Random::Range(0, static_cast<int>(tmpPrefabs.size()) - (level < 2 ? 1 : 0));
    const engine::Ref<engine::SceneObject> drawn = tmpPrefabs[static_cast<size_t>(index)];
    // Erased before the check for a missing template, so a broken entry costs one offer per refill
    // instead of being drawn again. Erasing keeps the order, so the held-back template stays last.
    tmpPrefabs.erase(tmpPrefabs.begin() + index);
    if (!drawn)
    {
        engine::Log::Error("GameMisison on '" + name() + "': mission template " + std::to_string(index) +
                           " is missing");
        return;
    }
    currentMission = engine::Instantiate(*drawn);
}

void GameMisison::StartMission()
{
    StartRoutine(OfferAfterDelay());
}

engine::Routine GameMisison::OfferAfterDelay()
{
    co_await engine::WaitSeconds(kNextMissionDelaySeconds);
    // Read after the wait, so a tutorial finished during those seconds still counts.
    if (engine::PlayerPrefs::GetInt("FirstTut") == 1) StartNewMission();
}

void GameMisison::ForceEndMission()
{
    if (currentMission) currentMission->SendMessage("EndMission");
    // The bank is no random mission: its point ends itself while it is offered or running.
    if (bankPoint && bankPoint->activeInHierarchy()) bankPoint->SendMessage("EndMission");
    if (auto* arrow = HubLink<ArrowController>(&GameManager::arrowController)) arrow->RemoveTarget();
}

void MissionGuide::Point(engine::SceneObject& goal, MinimapItem* item)
{
    if (auto* arrow = HubLink<ArrowController>(&GameManager::arrowController)) arrow->SetTarget(goal);
    // A goal without a LockTarget leaves the lock-on's current target as it was.
    if (auto* lockOn = HubLink<LockOn>(&GameManager::lockOnTarget))
        if (auto* target = goal.GetComponent<LockTarget>()) lockOn->SetFollowTarget(target);
    if (auto* map = HubLink<MinimapRenderer>(&GameManager::minimapRenderer); map != nullptr && item != nullptr)
        map->AddHighlight(*item);
}

void MissionGuide::Clear(MinimapItem* item)
{
    if (auto* arrow = HubLink<ArrowController>(&GameManager::arrowController)) arrow->RemoveTarget();
    if (auto* lockOn = HubLink<LockOn>(&GameManager::lockOnTarget)) lockOn->SetFollowTarget(nullptr);
    RemoveHighlight(item);
}

void MissionGuide::RemoveHighlight(MinimapItem* item)
{
    auto* map = HubLink<MinimapRenderer>(&GameManager::minimapRenderer);
    // The check lets a mission clear its guide first and take the highlight off again when it
    // ends.
    if (map != nullptr && item != nullptr && map->ContainsHighlight(*item)) map->RemoveHighlight(*item);
}

ZK_REFLECT(GameMisison, engine::Behaviour)
    .field("missionPrefab", &GameMisison::missionPrefab)
    .field("bankPoint", &GameMisison::bankPoint)
    .method("StartNewMission", &GameMisison::StartNewMission)
    .method("StartMission", &GameMisison::StartMission)
    .method("ForceEndMission", &GameMisison::ForceEndMission);
