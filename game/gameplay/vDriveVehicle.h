#pragma once
// Car entry: the hero walks to the nearer door handle on the navigation mesh, opens the door and sits in.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class NavMeshAgent;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class TpInput;
}
class CarComponents;

class vDriveVehicle : public engine::Behaviour
{
public:
    enum class DIRECTION
    {
        LEFT,
        RIGHT,
    };
    static constexpr float kArrivedMetres = 0.2f;
    static constexpr float kPollSeconds = 0.2f;
    static constexpr float kNavSnapMetres = 1;

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Transform> target; // the door handle walked to
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<CarComponents> currentCar;
    DIRECTION doorIndex = DIRECTION::LEFT;
    bool isEnterCar = false;

    void EnterCarClick(engine::SceneObject& car);
    void OnStartOpenDoor();
    void OnStartCloseDoor();
    void OnStartGetInCar();

    void Start() override;

private:
    engine::Routine Entry();
    engine::SceneObject* ChosenDoor() const;
};
