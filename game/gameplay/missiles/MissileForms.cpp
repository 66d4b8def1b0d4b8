/*
 * Gives each missile form its own flight or ending on top of the shared steering and contact code
 * of MissileScript. The forms that replace FixedUpdate check lifetime first, stop if `activate` is
 * set, then pick a target and steer. Carrier and RacemeMissile keep the inherited flight and add
 * timed releases in Update. Ricochet and SpawnMissile change only what happens at contact.
 * Ricochet works in a loop with MissileSpawner, each handing the other the jumps that are left.
 */
#include "game/gameplay/missiles/MissileForms.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "game/gameplay/missiles/MissileSpawner.h"

using engine::Quaternion;
using engine::Vector3;

namespace
{
// Moves along the object's own down axis, so a banked missile slides sideways too. The step is
// scaled by the fixed time step, which ties this helper to FixedUpdate.
void Drop(engine::Transform& t, float fallSpeed)
{
    t.SetPosition(t.position() - t.up() * (fallSpeed * engine::Time::fixedDeltaTime()));
}
} // namespace

// ---- AirToAir --------------------------------------------------------------------------------------------

void AirToAir::Start()
{
    // The base Start has to run first: it applies useGravity and missileStability, and the lines
    // after it override the gravity setting.
    MissileScript::Start();
    currentSpeed = startSpeed;
    UseGravity(false);
}

void AirToAir::FixedUpdate()
{
    EndLifeByTime();
    // The lifetime check may have ended the flight just above; steering on would move a missile
    // that is already finished.
    if (activate) return;
    SelectTarget();
    if (time <= activateMissile)
    {
        Drop(transform(), fallSpeed);
        return;
    }
    // Set only once the drop is over, replacing the missileStability value that the base Start put
    // here.
    offSet = 2;
    PersuitTarget3D();
    Accelerate(20);
}

// ---- Carrier ---------------------------------------------------------------------------------------------

void Carrier::Awake()
{
    tickTimer = spawnTimeTic;
    // Turns a length into an end time: with the defaults, 1 + 5 makes the window run from age 1 to
    // age 6.
    spawnCarrierTime += startSpawn;
}

// Flight itself stays with the inherited FixedUpdate; this only handles the releases.
void Carrier::Update()
{
    tickTimer -= engine::Time::fixedDeltaTime();
    // The timer also runs down before the window opens, so if it has expired by then, the first
    // release comes as soon as the age reaches startSpawn.
    if (time < startSpawn || time > spawnCarrierTime || tickTimer > 0) return;
    if (carrierSpawn) engine::Instantiate(*carrierSpawn, transform().position(), Quaternion::Euler(spawAngle));
    tickTimer = spawnTimeTic;
    // Alternates the side of each release: (0, 30, 0) is followed by (0, -30, 0), then (0, 30, 0)
    // again.
    if (mirror) spawAngle = -spawAngle;
}

// ---- JavelinMissile --------------------------------------------------------------------------------------

void JavelinMissile::Start()
{
    MissileScript::Start();
    UseGravity(false);
    offSet = 0;
    timeToSetTarget = 0;
    currentSpeed = startSpeed;
}

// The clock stands still until braking ends, so timeInactive is measured from the halt and not
// from the launch.
void JavelinMissile::Update()
{
    if (braked) temporalTime += engine::Time::deltaTime();
}

// Runs through three phases: braking, falling under gravity, and the dart. `braked` separates the
// first from the rest and temporalTime separates the last two. Steering happens in all of them,
// with turnSpeed 50 during the fall and 180 during the dart.
void JavelinMissile::FixedUpdate()
{
    EndLifeByTime();
    if (activate) return;
    if (!braked)
    {
        Accelerate(-20);
        // Braking overshoots below zero, so the speed is put back to exactly 0 before the fall;
        // otherwise the missile would start it flying backwards.
        if (currentSpeed < 0)
        {
            SelectTarget();
            currentSpeed = 0;
            turnSpeed = 50;
            UseGravity(true);
            braked = true;
        }
    }
    else
    {
        SelectTarget();
        if (temporalTime > timeInactive)
        {
            UseGravity(false);
            turnSpeed = 180;
            Accelerate(80);
            // The flag is true only for a tenth of a second: with timeInactive at 2, from 3.5 to
            // 3.6 seconds after the halt.
            RemoveForces(temporalTime >= timeInactive + 1.5f && temporalTime <= timeInactive + 1.6f);
        }
    }
    PersuitTarget3D();
}

// ---- LowFlyMissile ---------------------------------------------------------------------------------------

void LowFlyMissile::Start()
{
    MissileScript::Start();
    currentSpeed = startSpeed;
    UseGravity(false);
    offSet = 0;
}

void LowFlyMissile::FixedUpdate()
{
    EndLifeByTime();
    if (activate) return;
    SelectTarget();
    // A distanceToGround of 0 skips the ray and counts as no ground, so such a missile sinks all
    // the time and never accelerates here.
    const bool ground = distanceToGround > 0 && engine::Physics::Raycast(transform().position(), Vector3::down(),
                                                                         distanceToGround, whatIsGround);
    if (ground) Accelerate(accelerationSpeed);
    PersuitTargetZX();
    // Steering is limited to the horizontal plane, so this drop is what brings the missile down
    // towards the ground.
    if (!ground) Drop(transform(), fallSpeed);
}

// ---- RacemeMissile ---------------------------------------------------------------------------------------

void RacemeMissile::Start()
{
    MissileScript::Start();
    UseGravity(false);
    offSet = 0;
    currentSpeed = startSpeed;
}

void RacemeMissile::Update()
{
    activateOthersTime -= engine::Time::deltaTime();
    if (released || activateOthersTime > 0) return;
    // Set before the copies are made, so further Update calls cannot scatter a second batch while
    // this object still exists.
    released = true;
    const engine::Transform& t = transform();
    if (missile)
        for (int i = 0; i < numberToSpaw; ++i)
            engine::Instantiate(*missile, t.position() + engine::Random::insideUnitSphere() * 0.2f,
                                t.rotation() * engine::Random::rotationUniform());
    // A missile that has already made contact has ended its flight; a second call would leave
    // another impact effect.
    if (!activate) MissileContact();
}

// ---- Ricochet --------------------------------------------------------------------------------------------

void Ricochet::OnTriggerEnter(engine::Collider& other)
{
    if (damageOnTrigger) Jump(other.gameObject());
}

void Ricochet::OnCollisionEnter(const engine::Collision& collision)
{
    if (damageOnCollision && collision.gameObject() != nullptr) Jump(*collision.gameObject());
}

// Shared by both contact callbacks, whose damage flags decide which kind counts. A rejected strike
// changes nothing and the missile flies on.
void Ricochet::Jump(engine::SceneObject& other)
{
    if (!Strike(other)) return;
    // A count of 1 or less is the last flight. Starting with 3, this missile passes on 2, the next
    // passes on 1, and that one ends without a spawner: three flights in all.
    if (numberOfJump > 1 && missileSpawner)
    {
        engine::SceneObject& next =
            engine::Instantiate(*missileSpawner, transform().position(), Quaternion::Euler(260, 0, 0));
        // The spawner waits one spawnTicTime before its first launch, so the count is in place
        // when it creates the next Ricochet.
        if (auto* spawner = next.GetComponent<MissileSpawner>()) spawner->ricochetNumber = numberOfJump - 1;
        missileSpawner = next;
    }
    MissileContact();
}

// ---- SpawnMissile ----------------------------------------------------------------------------------------

void SpawnMissile::MissileContact()
{
    // This replaces the pooled ending completely: no impact effect from the pool, no return to it.
    // The flag goes up first so the flight code stops, and empty entries of `spawn` are skipped.
    activate = true;
    const engine::Transform& t = transform();
    if (explosionPrefab) engine::Instantiate(*explosionPrefab, t.position(), t.rotation());
    for (const auto& item : spawn)
        if (item) engine::Instantiate(*item, t.position(), Quaternion::Euler(rotation));
    engine::Destroy(gameObject());
}

ZK_REFLECT(AirToAir, MissileScript)
    .field("activateMissile", &AirToAir::activateMissile)
    .field("fallSpeed", &AirToAir::fallSpeed);
ZK_REFLECT(Carrier, MissileScript)
    .field("startSpawn", &Carrier::startSpawn)
    .field("spawnTimeTic", &Carrier::spawnTimeTic)
    .field("spawnCarrierTime", &Carrier::spawnCarrierTime)
    .field("mirror", &Carrier::mirror)
    .field("carrierSpawn", &Carrier::carrierSpawn)
    .field("spawAngle", &Carrier::spawAngle);
// `braked` is left out because it is pure flight state, set by FixedUpdate when the halt is
// reached.
ZK_REFLECT(JavelinMissile, MissileScript)
    .field("timeInactive", &JavelinMissile::timeInactive)
    .field("temporalTime", &JavelinMissile::temporalTime);
ZK_REFLECT(LowFlyMissile, MissileScript)
    .field("fallSpeed", &LowFlyMissile::fallSpeed)
    .field("whatIsGround", &LowFlyMissile::whatIsGround)
    .field("distanceToGround", &LowFlyMissile::distanceToGround);
ZK_REFLECT(RacemeMissile, MissileScript)
    .field("missile", &RacemeMissile::missile)
    .field("numberToSpaw", &RacemeMissile::numberToSpaw)
    .field("activateOthersTime", &RacemeMissile::activateOthersTime);
ZK_REFLECT(Ricochet, MissileScript)
    .field("numberOfJump", &Ricochet::numberOfJump)
    .field("missileSpawner", &Ricochet::missileSpawner);
ZK_REFLECT(SpawnMissile, MissileScript).field("spawn", &SpawnMissile::spawn).field("rotation", &SpawnMissile::rotation);
