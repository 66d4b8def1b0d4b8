#pragma once
// The rope hero's swing: a press hops the hero up and throws a rope from one hand at a point 10 m above and
// 10 m ahead; the throw clip's end event flings the hero along it with one strong pull, and 1 s later control
// returns to the controller template. None → (press) Aiming → Throw → (ThrowRopeEnd) GrapplingMove → None.

#include "addons/controller/TpBehaviour.h"
#include "addons/controller/TpInputBinding.h"
#include "engine/core/EditorEvent.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/Intro/Audio/ClipRef.h"

namespace engine
{
class AudioSource;
class Transform;
} // namespace engine
namespace addons::controller
{
class TpController;
class TpInput;
} // namespace addons::controller
class kxSpringRope;
class vHookController;

enum class GrapplingRopeStateType
{
    None = 0,
    Aiming = 1,
    Throw = 2,
    GrapplingMove = 3,
};

class vRopeController : public addons::controller::TpBehaviour
{
public:
    static constexpr float kTargetUp = 10;
    static constexpr float kTargetAhead = 10;
    static constexpr float kThrowingGuardSeconds = 3;
    static constexpr float kPullSeconds = 1;

    engine::Ref<engine::Transform> defaultRopePosition;
    engine::Ref<vHookController> hookController;
    addons::controller::TpInputBinding ropeInput{"N", "", "N"}; // the gamepad has no "N"
    float gravityMultiplier = 0.5f;
    engine::Ref<kxSpringRope> springRope;
    ClipRef acThrowRope;
    ClipRef acStartGrappling;
    float pitchRange = 0.2f;
    float ropeForce = 2000;
    engine::EditorEvent<> OnFinishAction;
    bool isAvailable = false;
    bool isOnMoveAction = false;
    bool isThrowing = false;
    int grapplingRopeStateHash = 0;
    GrapplingRopeStateType grapplingRopeState = GrapplingRopeStateType::None;
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<addons::controller::TpController> cc;
    engine::Ref<engine::Transform> tr;
    engine::Ref<engine::Transform> rightHandTransform, leftHandTransform;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Vector3 startPosition, targetPosition;

    vRopeController();

    // Writes the animator's "GrapplingRopeState" only on a change.
    GrapplingRopeStateType GrapplingRopeState() const { return grapplingRopeState; }
    void SetGrapplingRopeState(GrapplingRopeStateType state);

    // ---- Virtual steps, in slot order ----------------------------------------------------------------------
    virtual bool IsAvailable() const { return isAvailable; }
    virtual void SetIsAvailable(bool available) { isAvailable = available; }
    virtual void MoveAndRotate() {}
    virtual void ReleaseHook(bool immediate);
    virtual void UpdateThrowInput();
    virtual void ThrowRopeEnd();
    virtual bool GrapplingRopeAimingCondition() const { return !isThrowing; }
    void FixedUpdate() override;
    virtual void FinishGrapplingMove(bool byForce);

    // The throw clips' events: the rope from that hand, its first point at the other.
    void ThrowRopeLeft();
    void ThrowRopeRight();
    // Ends a swing in progress; nothing otherwise.
    void ForceExitGrappling();
    // The 3 s guard's end (called by name).
    void CancelThrowing() { isThrowing = false; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    engine::Routine SetUp();
    engine::Routine FinishLater();
    void StartSwing();
    void Throw();
};
