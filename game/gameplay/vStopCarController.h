#pragma once
// The rope hero's stop-the-bus: sitting on the crime bus it waits for the kick, plays the kick cut-scene (about
// 5.45 s: slow-motion kick, door torn off, a swing to the front of the bus), then the hold button stops the bus
// and the end of the stop completes the mission or the tutorial.

#include "addons/controller/TpBehaviour.h"
#include "addons/controller/TpInputBinding.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine
{
class Transform;
}
namespace addons::controller
{
class TpController;
class TpInput;
} // namespace addons::controller
class CrimeBus;
class kxSpringRope;
class vHookController;

class vStopCarController : public addons::controller::TpBehaviour
{
public:
    addons::controller::TpInputBinding inputKick;
    engine::Ref<vHookController> hookController;
    engine::Ref<engine::Transform> rightHandTransform, leftHandTransform;
    engine::Ref<kxSpringRope> springRopeL, springRopeR;
    engine::Ref<CrimeBus> targetBus;
    bool isActive = false;
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<addons::controller::TpController> cc;
    int carStopHash = 0;

    vStopCarController();

    // On a hook point whose parent is a bus: that bus, active, the bus camera and the kick button shown.
    void Init(engine::Transform& hookPoint);
    // As Init, showing nothing.
    void SetTargetBus(engine::Transform& hookPoint);
    void OnSpawnWebL();
    void OnSpawnWebR();
    void OnStopCarEnd();

    bool cutSceneRunning() const { return cutScene_.IsRunning(); }

    void Start() override;
    void Update() override;

private:
    engine::Routine CutScene();
    void PlaceBusCamera(bool lookAt);

    engine::RoutineHandle cutScene_;
};
