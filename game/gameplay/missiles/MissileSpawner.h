#pragma once
// A repeating launcher: every spawnTicTime seconds it turns about one axis and launches `missile` (handing a
// Ricochet its jumps), until `number` launches are done; then it removes itself.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class SceneObject;
}

class MissileSpawner : public engine::Behaviour
{
public:
    enum class AxisToRotate
    {
        AroundX = 0,
        AroundY = 1,
        AroundZ = 2,
        noRotate = 3,
    };

    engine::Ref<engine::SceneObject> missile;
    int number = 0;
    float spawnTicTime = 0.1f;
    float rotationSpeed = 10;
    AxisToRotate way = AxisToRotate::noRotate;
    engine::Ref<engine::SceneObject> launchExplotion;
    int ricochetNumber = 0;

    // One tick: the turn, then a launch or the end.
    void SpawnMissile();

protected:
    void Start() override;
};
