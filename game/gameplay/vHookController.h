#pragma once
// The rope hero's hook: both hands throw a rope at a hook point, the hero zips there and sits on it, riding
// along when the point is on a car. Throw (idle) → OnHookClick → the clip's OnRopeThrow: ropes out 0.5 s →
// Flying (the zip) → Sit (glued to the point, input free) → ExitHook → Throw.

#include "addons/controller/TpBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Intro/Audio/ClipRef.h"

namespace engine
{
class AudioSource;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class TpController;
class TpInput;
} // namespace addons::controller
class kxSpringRope;

enum class HookStateType
{
    Throw = 0,
    Flying = 1,
    Sit = 2,
};

class vHookController : public addons::controller::TpBehaviour
{
public:
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<addons::controller::TpController> cc;
    engine::Ref<engine::Transform> rightHandTransform, leftHandTransform;
    engine::Ref<kxSpringRope> springRopeL, springRopeR;
    bool isAvailable = false;
    bool isCar = false;
    engine::Ref<engine::SceneObject> hookTarget;
    ClipRef acThrowRope;
    float pitchRange = 0.2f;
    engine::Ref<engine::AudioSource> audioSource;
    int hookStateHash = 0;
    int hookCarHash = 0;
    float vHook = 20;
    HookStateType hookState = HookStateType::Throw;

    vHookController();

    // Writes the animator's "HookState" only on a change.
    HookStateType HookState() const { return hookState; }
    void SetHookState(HookStateType state);

    virtual bool IsAvailable() const { return isAvailable; }
    virtual void SetIsAvailable(bool available) { isAvailable = available; }
    virtual void ReleaseHook(bool immediate);

    // Starts a hook at the point; ignored while one is in progress.
    void OnHookClick(engine::SceneObject& ahookTarget, bool isCar);
    // The hook clips' event: ropes out, then the zip.
    void OnRopeThrow();
    // Leaves the hook; the hero's parent and hookTarget stay as they are.
    void ExitHook();
    void OnStartFly() {}

    // Seconds the last zip took (game time), for the trace.
    float lastZipSeconds() const { return zipSeconds_; }

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Routine SetUp();
    engine::Routine ThrowAndZip();
    void OnZipDone();

    engine::RoutineHandle throw_;
    float zipStart_ = 0;
    float zipSeconds_ = 0;
};
