#pragma once
// Keeps a ring of walking citizens around the hero: the scene start fills it from the walk areas near the hero,
// citizens that stray beyond DestroyRadius are removed, and at most one new citizen a frame appears at the ring's
// edge (at least AppealRadius away), never in the hero's near view. A dead citizen stays 5 s, then goes.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine
{
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class TpWalkArea;
}

class CitizenManager : public engine::Behaviour
{
public:
    static constexpr float kDeadSeconds = 5; // s of game time a dead citizen stays

    // The scene's manager, set when it is created; none without one.
    static CitizenManager* instance() { return instance_.Get(); }

    std::vector<engine::Ref<addons::controller::TpWalkArea>> waypoints;
    // The node citizens live around; the hub hero's pelvis when unset.
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::SceneObject> citizenPrefab;
    int MAX_CITIZEN = 15;
    int DestroyRadius = 200;
    int AppealRadius = 150;
    std::vector<engine::Ref<engine::SceneObject>> citizens;

    // Removes the citizen from the list and destroys it.
    void DespawnCitizen(engine::SceneObject& citizen);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void DefaultPlayer();
    // A random walk area closer than AppealRadius to the player; none when there is none.
    addons::controller::TpWalkArea* PickArea(const engine::Vector3& centre) const;
    // The scene start's spawn (anywhere in a near area) or a runtime one (only at least AppealRadius away).
    bool TrySpawn(bool atRingEdge);
    void Create(addons::controller::TpWalkArea& area, const engine::Vector3& point);
    void OnCitizenDead(engine::SceneObject& citizen);
    engine::Routine RemoveDead(engine::Ref<engine::SceneObject> citizen);

    static inline engine::Ref<CitizenManager> instance_;
    // The ambience draws from a stream of its own, so a city full of citizens leaves the game's seeded draws (the
    // missions' bag, the heroes' attacks) where they would be without it.
    mutable engine::RandomSource random_{0x43495459};
};
