/*
 * Launches a fixed number of missiles on a repeating timer and then destroys its own object. Start
 * sets up the timer, and each tick turns the launcher before it launches, so the new missile gets
 * the turned rotation. `number` is the only stop condition and counts down with each launch tick.
 */
#include "game/gameplay/missiles/MissileSpawner.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/gameplay/missiles/MissileForms.h"

void MissileSpawner::Start()
{
    // The method is called by name, so this string must match the one registered below. The first
    // launch comes after one spawnTicTime, not at once.
    InvokeRepeating("SpawnMissile", spawnTicTime, spawnTicTime);
}

void MissileSpawner::SpawnMissile()
{
    const float degrees = rotationSpeed * engine::Time::deltaTime();
    switch (way)
    {
    case AxisToRotate::AroundX:
        transform().Rotate(engine::Vector3::right(), degrees);
        break;
    case AxisToRotate::AroundY:
        transform().Rotate(engine::Vector3::up(), degrees);
        break;
    case AxisToRotate::AroundZ:
        transform().Rotate(engine::Vector3::forward(), degrees);
        break;
    case AxisToRotate::noRotate:
        break;
    }
    // Tested before launching, so the end takes a tick of its own: with number 3 and 0.1 seconds,
    // launches come at about 0.1, 0.2 and 0.3, and the object goes at 0.4.
    if (number <= 0)
    {
        CancelInvoke();
        engine::Destroy(gameObject());
        return;
    }
    const engine::Transform& t = transform();
    if (launchExplotion) engine::Instantiate(*launchExplotion, t.position(), t.rotation());
    // Only a Ricochet takes the jump count; other missiles launch unchanged.
    if (missile)
        if (auto* ricochet = engine::Instantiate(*missile, t.position(), t.rotation()).GetComponent<Ricochet>())
            ricochet->numberOfJump = ricochetNumber;
    // A tick counts even when no missile is assigned, so the launcher still comes to its end.
    --number;
}

ZK_ENUM_NAMES(MissileSpawner::AxisToRotate, {"AroundX", MissileSpawner::AxisToRotate::AroundX},
              {"AroundY", MissileSpawner::AxisToRotate::AroundY}, {"AroundZ", MissileSpawner::AxisToRotate::AroundZ},
              {"noRotate", MissileSpawner::AxisToRotate::noRotate});

ZK_REFLECT(MissileSpawner, engine::Behaviour)
    .field("missile", &MissileSpawner::missile)
    .field("number", &MissileSpawner::number)
    .field("spawnTicTime", &MissileSpawner::spawnTicTime)
    .field("rotationSpeed", &MissileSpawner::rotationSpeed)
    .field("way", &MissileSpawner::way)
    .field("launchExplotion", &MissileSpawner::launchExplotion)
    .field("ricochetNumber", &MissileSpawner::ricochetNumber)
    .method("SpawnMissile", &MissileSpawner::SpawnMissile);
