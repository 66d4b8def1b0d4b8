#pragma once
// The stand-in city mission until the real ones arrive: reach the marked point before the time is up. It follows
// the director's mission contract (GameMisison.h): it begins on its first frame, points the arrow and lock-on at
// `targetPoint`, succeeds once when the hero comes within `reachRadius` of it and destroys itself `destroyDelay`
// seconds later; "EndMission" destroys it at once.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine
{
class SceneObject;
}
namespace addons::minimap
{
class MinimapItem;
}

class ReachPointMission : public engine::Behaviour
{
public:
    std::string missionId = "reach_point";
    std::string questName = "Reach the marked point!";
    float missionTime = 90; // seconds
    float reachRadius = 3;  // metres from the hero's root to the point
    float destroyDelay = 3; // seconds after the success
    engine::Ref<engine::SceneObject> targetPoint;
    engine::Ref<addons::minimap::MinimapItem> minimapItem;

    bool isDone() const { return done_; }

    // Time-up: the highlight off, the mission gone at once.
    void EndMission();
    void SelfDestroy();

protected:
    void Start() override;
    void Update() override;

private:
    float secondsCounted_ = 0;
    bool done_ = false;
};
