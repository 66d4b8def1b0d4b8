#pragma once
// The missile forms: each flies a MissileScript with its own profile and, except SpawnMissile, ends through the
// pooled contact.

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "game/gameplay/missiles/MissileScript.h"

#include <vector>

// Drops along its local down axis until its age passes activateMissile, then wobbles and homes in.
class AirToAir : public MissileScript
{
public:
    float activateMissile = 0;
    float fallSpeed = 10;

protected:
    void Start() override;
    void FixedUpdate() override;
};

// Releases carrierSpawn copies while its age lies in [startSpawn, spawnCarrierTime], one per spawnTimeTic.
class Carrier : public MissileScript
{
public:
    float startSpawn = 1;
    float spawnTimeTic = 1;
    float spawnCarrierTime = 5; // length of the window; the window's end once created
    bool mirror = false;        // negates spawAngle after each release
    engine::Ref<engine::SceneObject> carrierSpawn;
    engine::Vector3 spawAngle; // Euler degrees of a release

    float tickTimer = 0;

protected:
    void Awake() override;
    void Update() override;
};

// Brakes to a halt, drops on gravity while it picks a target, and after timeInactive darts at it.
class JavelinMissile : public MissileScript
{
public:
    float timeInactive = 0;
    float temporalTime = 0; // seconds since it braked
    bool braked = false;

protected:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

// Homes in on the horizontal plane, sinking while no ground lies within distanceToGround below it.
class LowFlyMissile : public MissileScript
{
public:
    float fallSpeed = 10;
    engine::LayerMask whatIsGround = engine::LayerMask(1);
    float distanceToGround = 0;

protected:
    void Start() override;
    void FixedUpdate() override;
};

// After activateOthersTime it scatters numberToSpaw copies of `missile` and ends.
class RacemeMissile : public MissileScript
{
public:
    engine::Ref<engine::SceneObject> missile;
    int numberToSpaw = 10;
    float activateOthersTime = 1;
    bool released = false;

protected:
    void Start() override;
    void Update() override;
};

// At its contact it places a spawner that launches the next jump (numberOfJump - 1 left).
class Ricochet : public MissileScript
{
public:
    int numberOfJump = 0;
    engine::Ref<engine::SceneObject> missileSpawner;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Jump(engine::SceneObject& other);
};

// At its end it leaves its explosion and every template of `spawn`, then destroys itself.
class SpawnMissile : public MissileScript
{
public:
    std::vector<engine::Ref<engine::SceneObject>> spawn;
    engine::Vector3 rotation; // Euler degrees of the spawned copies

    void MissileContact() override;
};
