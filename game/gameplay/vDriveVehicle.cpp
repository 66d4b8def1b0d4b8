/*
 * Takes the hero from a click on a car to its seat. EnterCarClick stores the car and starts Entry,
 * a coroutine that locks player control, walks to the nearer handle and fires the door trigger.
 * Entry neither turns the door nor seats the hero: that is left to the three OnStart methods,
 * registered by name at the bottom. They depend on the currentCar and doorIndex that the click and
 * Entry leave behind, and do nothing while no car is set.
 */
#include "game/gameplay/vDriveVehicle.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "addons/joystick/Joystick.h"
#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/GameTween.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/SmallActions.h"

void vDriveVehicle::Start()
{
    if (!tpInput) tpInput = GetComponent<addons::controller::TpInput>();
    if (!agent) agent = GetComponent<engine::NavMeshAgent>();
}

void vDriveVehicle::EnterCarClick(engine::SceneObject& car)
{
    // An object without CarComponents empties currentCar, so no walk starts and ChosenDoor returns
    // null.
    currentCar = car.GetComponent<CarComponents>();
    if (currentCar) StartRoutine(Entry());
}

engine::Routine vDriveVehicle::Entry()
{
    if (GameManager* hub = GameManager::Instance())
    {
        if (hub->characterUI) hub->characterUI->SetActive(false);
        if (hub->joyStick) hub->joyStick->SetActive(false);
    }
    if (auto* stick = addons::joystick::Joystick::Find("Movement")) stick->Reset();
    auto* cc = GetComponent<addons::controller::TpController>();
    if (tpInput) tpInput->lockInput = true;
    if (cc != nullptr)
    {
        cc->lockMovement = true;
        cc->disableAnimations = true;
        cc->useRootMotion = false;
        cc->disableCheckGround = true;
        cc->ResetInputAnimatorParameters();
        cc->isCrouching = true;
    }
    CarComponents& car = *currentCar;
    const engine::Vector3 at = transform().position();
    // The comparison is strict: 1.5 m to handleTrigger against 2 m picks LEFT, while equal
    // distances pick RIGHT.
    const bool left = car.handleTrigger && car.handleTriggerAlt &&
                      engine::Vector3::Distance(at, car.handleTrigger->position()) <
                          engine::Vector3::Distance(at, car.handleTriggerAlt->position());
    target = left ? car.handleTrigger : car.handleTriggerAlt;
    doorIndex = left ? DIRECTION::LEFT : DIRECTION::RIGHT;
    if (!target) co_return;
    auto* animator = GetComponent<engine::Animator>();
    if (animator != nullptr) animator->CrossFadeInFixedTime("CarWalk", 0.1f);
    if (agent)
    {
        // The agent moves the hero; a dynamic body would fight it every physics step.
        if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
        agent->SetEnabled(true);
        engine::NavMeshHit hit;
        // A handle hangs beside the car, off the walkable mesh, so the destination is the nearest
        // mesh point within a metre of it.
        if (engine::NavMesh::SamplePosition(target->position(), hit, kNavSnapMetres))
            agent->SetDestination(hit.position);
    }
    // A handle without a nav point stays out of reach: the walk keeps checking.
    while (!target || engine::Vector3::Distance(transform().position(), target->position()) >= kArrivedMetres)
    {
        co_await engine::WaitSeconds(kPollSeconds);
        if (!target) co_return;
    }
    if (agent)
    {
        // The agent is shut off before the snap to the handle, or it could move the hero again
        // afterwards.
        agent->SetIsStopped(true);
        agent->SetEnabled(false);
    }
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetPosition(target->position());
    transform().SetPosition(target->position());
    if (car.sitPoint)
    {
        engine::Vector3 facing = car.sitPoint->position() - transform().position();
        // Dropping the height keeps the hero upright. A seat straight above or below leaves a zero
        // vector, which has no heading, so the rotation stays.
        facing.y = 0;
        if (facing.sqrMagnitude() > 0) transform().SetRotation(engine::Quaternion::LookRotation(facing));
    }
    if (animator != nullptr) animator->SetTrigger("OpenCarDoor");
}

engine::SceneObject* vDriveVehicle::ChosenDoor() const
{
    if (!currentCar) return nullptr;
    const auto& door = doorIndex == DIRECTION::LEFT ? currentCar->door : currentCar->doorAlt;
    return door ? &door->gameObject() : nullptr;
}

// The left door turns to a local yaw of 50 degrees and the right to -50. Closing turns either to
// zero, so a door's shut pose must be zero local rotation.
void vDriveVehicle::OnStartOpenDoor()
{
    if (engine::SceneObject* door = ChosenDoor())
        engine::GameTween::RotateLocal(*door, {0, doorIndex == DIRECTION::LEFT ? 50.0f : -50.0f, 0}, 0.5f);
}

void vDriveVehicle::OnStartCloseDoor()
{
    if (engine::SceneObject* door = ChosenDoor()) engine::GameTween::RotateLocal(*door, {0, 0, 0}, 0.5f);
}

void vDriveVehicle::OnStartGetInCar()
{
    if (!currentCar || !currentCar->sitPoint) return;
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
    // Parenting comes before the tweens, because their local zero then means the seat itself.
    transform().SetParent(currentCar->sitPoint.Get(), true);
    if (tpInput)
        for (engine::Collider* collider : tpInput->GetComponents<engine::Collider>())
            collider->SetEnabled(false);
    engine::GameTween::MoveLocal(gameObject(), {0, 0, 0}, 1);
    engine::GameTween::RotateLocal(gameObject(), {0, 0, 0}, 1);
}

ZK_REFLECT(vDriveVehicle, engine::Behaviour)
    .field("agent", &vDriveVehicle::agent)
    .method("OnStartOpenDoor", &vDriveVehicle::OnStartOpenDoor)
    .method("OnStartCloseDoor", &vDriveVehicle::OnStartCloseDoor)
    .method("OnStartGetInCar", &vDriveVehicle::OnStartGetInCar);
