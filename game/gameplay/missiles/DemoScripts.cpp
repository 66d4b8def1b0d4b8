/*
 * Small behaviours for a missile demo scene: a turret that turns by input and fires prefabs, a
 * tank that patrols tagged points, a tank spawner, a start screen and a few helpers. They don't
 * call one another; each works on its own object and on the references set for it. Input is read
 * per frame, while turret and tank move in the physics step. The tables at the end register fields
 * and methods by name.
 */
#include "game/gameplay/missiles/DemoScripts.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/nav/NavMeshAgent.h"

using engine::Vector3;

// ---- Torret ----------------------------------------------------------------------------------------------

void Torret::Update()
{
    // Sampled per frame and applied in FixedUpdate, which may run several times or not at all
    // between two frames; the last value read holds.
    axis_ = engine::Input::GetAxis("Horizontal");
}

void Torret::FixedUpdate()
{
    engine::Transform& t = transform();
    t.Rotate(Vector3::up(), axis_ * engine::Time::fixedDeltaTime() * rotateSpeed);
    Vector3 euler = t.localEulerAngles();
    // The signed form lets one limit serve both sides: a yaw of 350 becomes -10.
    const float yaw = engine::Mathf::DeltaAngle(0, euler.y); // signed, in (-180, 180]
    // One degree of slack: half a degree past the limit is left alone, a full degree or more is
    // set back to the limit itself. Pitch and roll are kept.
    if (std::abs(yaw) < kYawLimit + 1) return;
    euler.y = yaw > 0 ? kYawLimit : -kYawLimit;
    t.SetLocalEulerAngles(euler);
}

void Torret::Shoot(const std::vector<engine::Ref<engine::Transform>>& points, int slotM, bool launchEffect)
{
    // The range is tested before the element is read; an empty slot is refused like a wrong
    // number.
    if (slotM < 0 || slotM >= static_cast<int>(missileType.size()) || !missileType[static_cast<size_t>(slotM)])
    {
        engine::Log::Errorf("Torret '{}': no missile type {}", gameObject().name(), slotM);
        return;
    }
    if (points.empty()) return;
    // The counter is shared by all point lists, so it may be too large for this one: at 3 after a
    // list of four, it starts a list of two at 0 again.
    if (i >= static_cast<int>(points.size()) || i < 0) i = 0;
    engine::Transform* point = points[static_cast<size_t>(i)].Get();
    // Advanced before the null test, so a missing point costs one shot and the next call goes on
    // to the following point.
    ++i;
    if (point == nullptr) return;
    engine::Instantiate(*missileType[static_cast<size_t>(slotM)], point->position(), point->rotation());
    // The effect is created as a child of the turret and turns with it; the missile gets no parent
    // and flies free.
    if (launchEffect && explotionLaunchPrefab)
        engine::Instantiate(*explotionLaunchPrefab, point->position(), point->rotation(), &transform());
}

void Torret::ShootTorret(int slotM)
{
    Shoot(launchPoints, slotM, true);
}
void Torret::ShootSideTorretNormalBullet(int slotM)
{
    Shoot(sideNormalPoints, slotM, true);
}
void Torret::ShootSideTorret(int slotM)
{
    Shoot(sidePoints, slotM, true);
}
void Torret::ShootUpTorret(int slotM)
{
    // The upward points are the only ones fired without the launch effect.
    Shoot(upPoints, slotM, false);
}

// ---- TankEnemy -------------------------------------------------------------------------------------------

void TankEnemy::Start()
{
    agent_ = GetComponent<engine::NavMeshAgent>();
    for (engine::SceneObject* point : engine::Engine::Current().FindAllWithTag("PathPoint"))
        path_.emplace_back(point->transform());
    if (!agent_) return;
    // Draws 1 to 99, the upper bound being exclusive. Differing priorities let tanks give way to
    // each other instead of blocking.
    agent_->SetAvoidancePriority(engine::Random::Range(1, 100));
    agent_->SetSpeed(speed);
    if (path_.empty()) return;
    // A random first point spreads tanks that start together; from there they follow the list in
    // order.
    pathIndex = engine::Random::Range(0, static_cast<int>(path_.size()));
    if (path_[static_cast<size_t>(pathIndex)])
        agent_->SetDestination(path_[static_cast<size_t>(pathIndex)]->position());
}

void TankEnemy::FixedUpdate()
{
    if (dead || !agent_ || path_.empty()) return;
    // More than one unit from the destination means still on the way. Some tolerance is needed, as
    // an agent seldom stops exactly on the point.
    if (Vector3::Distance(transform().position(), agent_->destination()) > 1) return;
    // Wraps round: with four points, index 3 is followed by 0. If the new point is missing, the
    // old destination stays, so the next step arrives again and moves on by one more.
    pathIndex = (pathIndex + 1) % static_cast<int>(path_.size());
    if (path_[static_cast<size_t>(pathIndex)])
        agent_->SetDestination(path_[static_cast<size_t>(pathIndex)]->position());
}

void TankEnemy::Dead()
{
    // Several hits may arrive before the object is gone; only the first makes an explosion. The
    // flag also stops the patrol.
    if (dead) return;
    dead = true;
    engine::Log::Info("[trace] tank down " + gameObject().name());
    if (explosion) engine::Instantiate(*explosion, transform().position(), transform().rotation());
    engine::Destroy(gameObject());
}

// ---- GameController, SimpleLauncher, Wellcome --------------------------------------------------------------

void GameController::SpawnEnemyTank()
{
    if (!tank || spawnPoints.empty()) return;
    for (int n = 0; n < 3; ++n)
    {
        // Each of the three draws is independent, so two tanks may get the same point, and a
        // missing point means one tank fewer.
        const engine::Transform* point =
            spawnPoints[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spawnPoints.size())))].Get();
        if (point != nullptr) engine::Instantiate(*tank, point->position(), point->rotation());
    }
}

void SimpleLauncher::Update()
{
    // True only in the frame of the press, so holding the button fires once.
    if (proyectile && engine::Input::GetButtonDown("Fire1"))
        engine::Instantiate(*proyectile, transform().position(), transform().rotation());
}

void Wellcome::Start()
{
    // The welcome panel and the two button groups are never shown together: StartButton reverses
    // all three states set here.
    if (panel) panel->SetActive(true);
    if (SpawnButtons) SpawnButtons->SetActive(false);
    if (MissileButtons) MissileButtons->SetActive(false);
}

void Wellcome::StartButton()
{
    if (panel) panel->SetActive(false);
    if (SpawnButtons) SpawnButtons->SetActive(true);
    if (MissileButtons) MissileButtons->SetActive(true);
}

// ---- FaceCamera, DestroyByTime, MoveObject ------------------------------------------------------------------

void FaceCamera::LateUpdate()
{
    // Done late, after the camera's own move in Update. Copying the rotation keeps the object
    // parallel to the screen instead of aiming it at the camera's position.
    if (const engine::Camera* camera = engine::Camera::main()) transform().SetRotation(camera->transform().rotation());
}

void DestroyByTime::Start()
{
    // The method is given by name, so the string has to match the one registered for SelfDestroy
    // below; rename both together.
    Invoke("SelfDestroy", time);
}

void DestroyByTime::SelfDestroy()
{
    engine::Destroy(gameObject());
}

void MoveObject::Awake()
{
    // Drawn once, so the object keeps its course for life. An empty list leaves picked at its
    // initial value.
    if (!MovementDirection.empty())
        picked = MovementDirection[static_cast<size_t>(
            engine::Random::Range(0, static_cast<int>(MovementDirection.size())))];
}

void MoveObject::Update()
{
    // The vector's length is the speed in units per second, and it is taken along the object's own
    // axes, so a rotated object moves in a rotated direction.
    transform().Translate(picked * engine::Time::deltaTime(), engine::Space::Self);
}

ZK_REFLECT(Enemy, engine::Behaviour)
    .field("speed", &Enemy::speed)
    .field("dead", &Enemy::dead)
    .method("Move", &Enemy::Move)
    .method("Dead", &Enemy::Dead);
ZK_REFLECT(Torret, engine::Behaviour)
    .field("rotateSpeed", &Torret::rotateSpeed)
    .field("missileType", &Torret::missileType)
    .field("launchPoints", &Torret::launchPoints)
    .field("sideNormalPoints", &Torret::sideNormalPoints)
    .field("sidePoints", &Torret::sidePoints)
    .field("upPoints", &Torret::upPoints)
    .field("explotionLaunchPrefab", &Torret::explotionLaunchPrefab)
    .method("ShootTorret", &Torret::ShootTorret)
    .method("ShootSideTorretNormalBullet", &Torret::ShootSideTorretNormalBullet)
    .method("ShootSideTorret", &Torret::ShootSideTorret)
    .method("ShootUpTorret", &Torret::ShootUpTorret);
// Names Enemy as its base, which is where speed and dead are registered.
ZK_REFLECT(TankEnemy, Enemy).field("explosion", &TankEnemy::explosion).field("pathIndex", &TankEnemy::pathIndex);
ZK_REFLECT(GameController, engine::Behaviour)
    .field("tank", &GameController::tank)
    .field("spawnPoints", &GameController::spawnPoints)
    .method("SpawnEnemyTank", &GameController::SpawnEnemyTank);
ZK_REFLECT(SimpleLauncher, engine::Behaviour).field("proyectile", &SimpleLauncher::proyectile);
ZK_REFLECT(Wellcome, engine::Behaviour)
    .field("panel", &Wellcome::panel)
    .field("SpawnButtons", &Wellcome::SpawnButtons)
    .field("MissileButtons", &Wellcome::MissileButtons)
    .method("StartButton", &Wellcome::StartButton);
ZK_REFLECT(FaceCamera, engine::Behaviour);
ZK_REFLECT(DestroyByTime, engine::Behaviour)
    .field("time", &DestroyByTime::time)
    .method("SelfDestroy", &DestroyByTime::SelfDestroy);
ZK_REFLECT(MoveObject, engine::Behaviour).field("MovementDirection", &MoveObject::MovementDirection);
