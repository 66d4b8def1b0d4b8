#pragma once
// The mission director of the city: it offers the next mission (the bank point at level 3, else a template drawn
// from a shuffle bag), asks for one 5 s after a claim once the first tutorial is done, and tells the running
// mission to end when its time is up.
//
// The mission contract. A mission is a template in `missionPrefab` (or the bank point, or the tutorial's own
// first mission); its root carries the mission's component, which:
//   1. Begins when created or enabled: MissionPanel::InitMission(id, title, seconds, hasProcess, amount) on the
//      hub's `missionPanel1`, `GameMisison::missionName` = id, and MissionGuide::Point at its goal.
//   2. Counts each counted step with MissionPanel::UpdateProcess; when the hero reaches its goal it sends
//      Constant::LogReachTargetLocation(GameMisison::missionName, whole seconds it has counted).
//   3. Succeeds with exactly one MissionPanel::DoneMission, then MissionGuide::Clear and its own delayed
//      self-destruction.
//   4. Offers a registered method "EndMission" (ForceEndMission calls it by name on a time-up) that takes its
//      minimap highlight off and destroys its object at once.
//   5. Never pays: the reward panel pays on its claim and the director offers the next mission.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <string>
#include <vector>

namespace engine
{
class SceneObject;
}
namespace addons::minimap
{
class MinimapItem;
}

class GameMisison : public engine::Behaviour
{
public:
    static constexpr float kNextMissionDelaySeconds = 5;

    // The director, set when it is created; none once it is gone.
    static GameMisison* instance() { return instance_.Get(); }
    // Id of the running mission, written by each mission as it begins; read for analytics.
    static inline std::string missionName;

    std::vector<engine::Ref<engine::SceneObject>> missionPrefab; // mission templates, in bag refill order
    std::vector<engine::Ref<engine::SceneObject>> tmpPrefabs;    // the bag: templates not offered since the refill
    engine::Ref<engine::SceneObject> currentMission;             // root of the running random mission
    engine::Ref<engine::SceneObject> bankPoint;                  // the bank mission, shown at level 3

    // Offers a mission now: the bank point at level 3, else the next template from the bag.
    void StartNewMission();
    // After 5 s of scaled time, StartNewMission when the stored "FirstTut" is 1.
    void StartMission();
    // A time-up: "EndMission" by name to the running random mission, then the arrow's target cleared.
    void ForceEndMission();

protected:
    void Awake() override;

private:
    engine::Routine OfferAfterDelay();
    static int HubLevel();

    static inline engine::Ref<GameMisison> instance_;
};

// How a mission points the hero at its goal and takes that back: the hub's target arrow, its lock-on (when the goal
// can be locked onto) and the minimap's highlight of the mission's item. Each link may be missing.
struct MissionGuide
{
    static void Point(engine::SceneObject& goal, addons::minimap::MinimapItem* item = nullptr);
    static void Clear(addons::minimap::MinimapItem* item = nullptr);
    static void RemoveHighlight(addons::minimap::MinimapItem* item);
};
