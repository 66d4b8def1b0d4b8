#pragma once
// What every mission reaches through the hub: the mission HUD, the hero, the target arrow, the camera lock-on and
// the minimap highlights; each call skips what the scene lacks. And the one choice of a goal: the candidate
// nearest to the hero.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <optional>
#include <span>
#include <vector>

namespace engine
{
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class LockTarget;
}
namespace addons::minimap
{
class MinimapItem;
}

class GameManager;
class MissionPanel;
class vPlayerController;

class MissionLinks
{
public:
    // Candidates farther than this from the hero are not chosen (strictly closer counts).
    static constexpr float kReach = 1000;

    static MissionPanel* Panel();
    static vPlayerController* Player();
    static engine::Transform* Hero();
    // The hero's pelvis bone, else the hero's root.
    static engine::Transform* HeroPelvis();
    // Where the hero (or his pelvis bone) is; the origin without a hero.
    static engine::Vector3 HeroPosition(bool pelvis = false);

    static void SetArrowTarget(engine::Transform& target);
    static void RemoveArrowTarget();
    // The lock-on follows `target` (none clears it).
    static void LockOnFollow(addons::controller::LockTarget* target);
    static void SetLockOnHeightNormalised(bool on);
    // Adds the marker to the highlights, its rotation reference set to `reference` when given.
    static void AddHighlight(addons::minimap::MinimapItem* item, engine::Transform* reference = nullptr);
    static void RemoveHighlight(addons::minimap::MinimapItem* item);
    static void ShowHubObject(engine::SceneObject* object, bool shown);

    // The index of the position nearest to `from` among those closer than kReach, the first of equal ones; none
    // when none is that close. An empty list gives none.
    static std::optional<size_t> NearestWithinReach(std::span<const engine::Vector3> positions,
                                                    const engine::Vector3& from);
    // The same, falling back to the nearest of all when none is within reach.
    static std::optional<size_t> NearestOrAny(std::span<const engine::Vector3> positions, const engine::Vector3& from);
    // Where each candidate stands; one that is gone stands out of every reach.
    template <class T> static std::vector<engine::Vector3> Positions(const std::vector<engine::Ref<T>>& candidates)
    {
        std::vector<engine::Vector3> out;
        out.reserve(candidates.size());
        for (const auto& candidate : candidates)
            out.push_back(candidate ? Where(*candidate) : engine::Vector3(engine::Mathf::Infinity));
        return out;
    }
    // Whole seconds of a mission's own count, as the reach event sends them.
    static void LogReach(float seconds);

private:
    static engine::Vector3 Where(const engine::Transform& node) { return node.position(); }
    static engine::Vector3 Where(const engine::SceneObject& object) { return object.transform().position(); }
    static engine::Vector3 Where(const engine::Component& component) { return component.transform().position(); }
};
