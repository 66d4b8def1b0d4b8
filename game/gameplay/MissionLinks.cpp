/*
 * Gives missions access to the hub's scene objects without a test at each call: a lookup that
 * finds nothing yields null, or the origin for a position, and the action is skipped. The choice
 * of a goal does not touch the hub and works on plain positions; one scan serves both searches,
 * which differ in the reach they pass. Nothing is cached between calls, so a hero or hub that
 * changes is picked up by the next one.
 */
#include "game/gameplay/MissionLinks.h"

#include "addons/controller/TpCamera.h"
#include "addons/minimap/Minimap.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/HubLink.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/vPlayerController.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
std::optional<size_t> Nearest(std::span<const engine::Vector3> positions, const engine::Vector3& from, float reach)
{
    std::optional<size_t> best;
    // Starting from the reach makes the limit and the comparison a single test. With a reach of
    // 1000 and distances 1200, 300 and 300 the result is index 1: the first is too far and the
    // third is not strictly closer.
    float bestDistance = reach;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const float d = engine::Vector3::Distance(positions[i], from);
        // Being strict also keeps out a missing candidate at infinite distance, even when the
        // reach itself is infinite.
        if (d < bestDistance)
        {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}
} // namespace

MissionPanel* MissionLinks::Panel()
{
    return HubLink<MissionPanel>(&GameManager::missionPanel1);
}

vPlayerController* MissionLinks::Player()
{
    GameManager* hub = GameManager::Instance();
    return hub != nullptr ? hub->player.Get() : nullptr;
}

engine::Transform* MissionLinks::Hero()
{
    vPlayerController* player = Player();
    return player != nullptr ? &player->transform() : nullptr;
}

engine::Transform* MissionLinks::HeroPelvis()
{
    vPlayerController* player = Player();
    if (player == nullptr) return nullptr;
    return player->pevis ? player->pevis.Get() : &player->transform();
}

engine::Vector3 MissionLinks::HeroPosition(bool pelvis)
{
    const engine::Transform* node = pelvis ? HeroPelvis() : Hero();
    // The origin is also a valid place in the world, so a caller that must know whether there is a
    // hero has to test Hero() instead.
    return node != nullptr ? node->position() : engine::Vector3();
}

void MissionLinks::SetArrowTarget(engine::Transform& target)
{
    if (auto* arrow = HubLink<ArrowController>(&GameManager::arrowController)) arrow->SetTarget(target.gameObject());
}

void MissionLinks::RemoveArrowTarget()
{
    if (auto* arrow = HubLink<ArrowController>(&GameManager::arrowController)) arrow->RemoveTarget();
}

void MissionLinks::LockOnFollow(addons::controller::LockTarget* target)
{
    if (auto* lockOn = HubLink<addons::controller::LockOn>(&GameManager::lockOnTarget)) lockOn->SetFollowTarget(target);
}

void MissionLinks::SetLockOnHeightNormalised(bool on)
{
    auto* lockOn = HubLink<addons::controller::LockOn>(&GameManager::lockOnTarget);
    if (lockOn != nullptr && lockOn->rig) lockOn->rig->normalizeHeight = on;
}

void MissionLinks::AddHighlight(addons::minimap::MinimapItem* item, engine::Transform* reference)
{
    if (item == nullptr) return;
    // Set before the marker joins the map. Without a reference the marker keeps the one it already
    // has.
    if (reference != nullptr) item->rotationReference = reference;
    if (auto* map = HubLink<addons::minimap::MinimapRenderer>(&GameManager::minimapRenderer)) map->AddHighlight(*item);
}

void MissionLinks::RemoveHighlight(addons::minimap::MinimapItem* item)
{
    MissionGuide::RemoveHighlight(item);
}

void MissionLinks::ShowHubObject(engine::SceneObject* object, bool shown)
{
    if (object != nullptr) object->SetActive(shown);
}

std::optional<size_t> MissionLinks::NearestWithinReach(std::span<const engine::Vector3> positions,
                                                       const engine::Vector3& from)
{
    return Nearest(positions, from, kReach);
}

std::optional<size_t> MissionLinks::NearestOrAny(std::span<const engine::Vector3> positions,
                                                 const engine::Vector3& from)
{
    // With distances 1500 and 2400 the first search finds none and the second returns the one at
    // 1500. The result can still be empty, when the list is empty or all its candidates are gone.
    if (auto near = Nearest(positions, from, kReach)) return near;
    return Nearest(positions, from, std::numeric_limits<float>::infinity());
}

void MissionLinks::LogReach(float seconds)
{
    // Rounded down, with zero and negative input giving 0: 12.9 is sent as "12".
    const int whole = seconds > 0 ? static_cast<int>(std::floor(seconds)) : 0;
    // The event carries the shared mission name, so a mission has to set that name before it logs
    // a reach.
    Constant::LogReachTargetLocation(GameMisison::missionName, std::to_string(whole));
}
