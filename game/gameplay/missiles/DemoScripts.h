#pragma once
// The small scene scripts of the missile demo: a turret with launch points, tanks that patrol path points and
// blow up, a tank spawner, a plain launcher, the welcome panel, a camera-facing billboard, a timed destroyer and
// a random mover.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/gameplay/missiles/Enemy.h"

#include <vector>

namespace engine
{
class NavMeshAgent;
class SceneObject;
class Transform;
} // namespace engine

// Turns with the "Horizontal" axis within ±44° and launches missiles from its launch points.
class Torret : public engine::Behaviour
{
public:
    static constexpr float kYawLimit = 44;

    float rotateSpeed = 60;
    std::vector<engine::Ref<engine::SceneObject>> missileType;
    std::vector<engine::Ref<engine::Transform>> launchPoints, sideNormalPoints, sidePoints, upPoints;
    engine::Ref<engine::SceneObject> explotionLaunchPrefab;
    int i = 0; // the next launch point, shared by the four lists

    void ShootTorret(int slotM);
    void ShootSideTorretNormalBullet(int slotM);
    void ShootSideTorret(int slotM);
    void ShootUpTorret(int slotM);

protected:
    void Update() override;
    void FixedUpdate() override;

private:
    void Shoot(const std::vector<engine::Ref<engine::Transform>>& points, int slotM, bool launchEffect);
    float axis_ = 0;
};

// Patrols the "PathPoint" objects in order on the nav mesh; dies once, in an explosion.
class TankEnemy : public Enemy
{
public:
    engine::Ref<engine::SceneObject> explosion;
    int pathIndex = 0;

    void Dead() override;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::NavMeshAgent> agent_;
    std::vector<engine::Ref<engine::Transform>> path_;
};

class GameController : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> tank;
    std::vector<engine::Ref<engine::Transform>> spawnPoints;

    // Three tanks, each at a random spawn point.
    void SpawnEnemyTank();
};

// Launches `proyectile` when "Fire1" goes down.
class SimpleLauncher : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> proyectile;

protected:
    void Update() override;
};

class Wellcome : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> panel, SpawnButtons, MissileButtons;

    void StartButton();

protected:
    void Start() override;
};

// Keeps the main camera's rotation.
class FaceCamera : public engine::Behaviour
{
protected:
    void LateUpdate() override;
};

class DestroyByTime : public engine::Behaviour
{
public:
    float time = 1;

    void SelfDestroy();

protected:
    void Start() override;
};

// Moves by one of its directions, picked when created, in its own space.
class MoveObject : public engine::Behaviour
{
public:
    std::vector<engine::Vector3> MovementDirection;
    engine::Vector3 picked;

protected:
    void Awake() override;
    void Update() override;
};
