#pragma once
// A roll on landing from a fast fall, and the "Parachute" camera while falling.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine
{
class Animator;
}
namespace addons::controller
{
class TpController;
class TpInput;
} // namespace addons::controller

class vLandingRoll : public engine::Behaviour
{
public:
    float maxActionGroundDistance = 2.5f; // the highest ground distance at which a roll starts
    engine::Event<> OnStartAction;
    engine::Event<> OnFinishAction;
    bool isAvailable = false;
    bool isOnAction = false;
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<engine::Animator> animator;

    bool IsAvailable() const { return isAvailable; }
    void SetAvailable(bool available) { isAvailable = available; }
    // A fast fall within maxActionGroundDistance of the ground, in the air.
    bool ShouldStart(const addons::controller::TpController& cc) const;
    virtual void CheckChainedAction() {}
    virtual void StartAction();
    virtual void FinishAction();
    void OnStartFall();
    void OnEndFall();

    void Start() override;

private:
    engine::Routine SetUp();
};
