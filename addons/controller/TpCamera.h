#pragma once
// The follow camera package: the third-person camera with named states, a rig that follows a target (and can
// stop following after a delay), and lock-on to a target.

#include "addons/controller/TpBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class Transform;
}

namespace addons::controller
{

// One way of framing the target.
struct TpCameraState
{
    std::string name = "Default";
    float distance = 2.5f;
    float height = 1.4f;
    float right = 0;
    float smooth = 10;     // how fast a change to this state settles (per second)
    float yMinLimit = -40; // pitch limits (degrees)
    float yMaxLimit = 80;
};

class TpCamera : public TpBehaviour
{
public:
    engine::Ref<engine::Transform> target;
    std::vector<TpCameraState> states; // the first is the default; an empty list gets one "Default" state
    float xSensitivity = 3;
    float ySensitivity = 3;

    const TpCameraState& currentState() const;
    const std::string& currentStateName() const { return currentState().name; }
    float currentDistance() const { return distance_; }
    float currentHeight() const { return height_; }
    float yaw() const { return yaw_; }
    float pitch() const { return pitch_; }

    void SetTarget(engine::Transform* newTarget);
    // Switches to a named state (unknown names keep the current one, logged); without smoothing it is framed
    // at once.
    void ChangeState(std::string_view name, bool smooth = true);
    // Back to the default state, framed at once.
    void ResetState();
    // Drops pending angle smoothing: the camera turns at once to face along the target's heading.
    void ResetAngle();
    // Turns by input (x yaw, y pitch), within the state's pitch limits.
    void RotateCamera(float x, float y);
    // Places the camera for this frame (the input component's late step, or the camera's own).
    void CameraUpdate(float deltaSeconds);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void Frame(float t);
    int stateIndex_ = 0;
    float distance_ = 0;
    float height_ = 0;
    float right_ = 0;
    float yaw_ = 0;
    float pitch_ = 0;
    float targetYaw_ = 0;
    float targetPitch_ = 0;
    int updatedFrame_ = -1;
};

enum class CamRigFollowMode
{
    None,
    Position,
    PositionAndRotation,
};

// A rig that carries cameras after a target.
class CamRig : public TpBehaviour
{
public:
    engine::Ref<engine::Transform> followTarget;
    CamRigFollowMode followMode = CamRigFollowMode::Position;
    engine::Vector3 offset;
    // Height normalisation: the rig keeps offset.y as its height instead of following the target up and down.
    bool normalizeHeight = false;
    float smooth = 0; // 0: at once; else per second

    void SetFollowTarget(engine::Transform* target);
    // Stops following after delaySeconds of scaled time (a new call restarts the wait; a new target cancels it).
    void CancelFollow(float delaySeconds);
    bool cancelPending() const { return cancelPending_; }

protected:
    void LateUpdate() override;
    void OnDisable() override { cancelPending_ = false; }

private:
    engine::Routine CancelAfter(float delaySeconds);
    engine::RoutineHandle cancel_;
    bool cancelPending_ = false;
};

// Marks an object the hero can lock onto.
class LockTarget : public TpBehaviour
{
public:
    // Active, and alive when it has health.
    bool IsLockable() const;
};

// The hero's lock-on: one target or none. A target that dies or goes away is dropped, and the rig stops
// following it `cancelFollowDelaySeconds` later.
class LockOn : public TpBehaviour
{
public:
    engine::Ref<CamRig> rig;
    float cancelFollowDelaySeconds = 3;

    LockTarget* FollowTarget() const { return target_.Get(); }
    void SetFollowTarget(LockTarget* target);

protected:
    void Update() override;

private:
    engine::Ref<LockTarget> target_;
    bool hadTarget_ = false;
};

} // namespace addons::controller
