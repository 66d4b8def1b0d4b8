/*
 * Eases a camera's framing and angles towards wanted values and then places it around its target.
 * Input changes only the wanted angles; the update, which takes effect once per frame, does the
 * easing and the placing. A separate rig carries its own transform after a target and can let go
 * of it after a delay. Lock-on drives that rig: it hands over each accepted target and asks for
 * the delayed release once the target can no longer be locked.
 */
#include "addons/controller/TpCamera.h"

#include "addons/controller/TpHealth.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>

namespace addons::controller
{

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

// ---- TpCamera ----------------------------------------------------------------------------------------------

void TpCamera::Awake()
{
    // Framing with a factor of 1 takes over the first state's values at once, so the camera does
    // not ease out from zero distance and height.
    if (states.empty()) states.push_back(TpCameraState{});
    Frame(1);
}

const TpCameraState& TpCamera::currentState() const
{
    // Covers calls made while the list is empty; being static, it keeps the returned reference
    // valid. Otherwise the index is used unchecked, so the list must not be cut below the chosen
    // state.
    static const TpCameraState kDefault;
    return states.empty() ? kDefault : states[static_cast<size_t>(stateIndex_)];
}

void TpCamera::SetTarget(engine::Transform* newTarget)
{
    target = newTarget;
    ResetAngle();
}

void TpCamera::ChangeState(std::string_view name, bool smooth)
{
    for (size_t i = 0; i < states.size(); ++i)
    {
        if (states[i].name != name) continue;
        stateIndex_ = static_cast<int>(i);
        if (!smooth) Frame(1);
        return;
    }
    engine::Log::Warningf("[TpCamera] {}: no camera state \"{}\"", gameObject().name(), name);
}

void TpCamera::ResetState()
{
    stateIndex_ = 0;
    Frame(1);
}

void TpCamera::ResetAngle()
{
    // Setting wanted and actual angles together leaves nothing to ease. Without a target the pitch
    // is still levelled, but the yaw stays.
    targetPitch_ = pitch_ = 0;
    if (target) targetYaw_ = yaw_ = target->eulerAngles().y;
}

void TpCamera::RotateCamera(float x, float y)
{
    const TpCameraState& s = currentState();
    targetYaw_ += x * xSensitivity;
    // A positive y lowers the pitch. With a wanted pitch of 70, y = -5 and a sensitivity of 3 the
    // sum is 85, which the default limit cuts to 80.
    targetPitch_ = Mathf::Clamp(targetPitch_ - y * ySensitivity, s.yMinLimit, s.yMaxLimit);
}

void TpCamera::Frame(float t)
{
    const TpCameraState& s = currentState();
    // Moves each value by the share t of what is left: from 2.5 towards 4.5 with smooth 10 and a
    // 0.02 s frame, t is 0.2 and the distance becomes 2.9.
    distance_ = Mathf::Lerp(distance_, s.distance, t);
    height_ = Mathf::Lerp(height_, s.height, t);
    right_ = Mathf::Lerp(right_, s.right, t);
}

void TpCamera::CameraUpdate(float deltaSeconds)
{
    // The first caller in a frame wins; a second pass would ease everything twice.
    if (updatedFrame_ == engine::Time::frameCount()) return;
    updatedFrame_ = engine::Time::frameCount();
    const TpCameraState& s = currentState();
    Frame(s.smooth * deltaSeconds);
    // The wanted yaw is never wrapped, so it needs the angle form of the interpolation, which
    // turns the short way round.
    yaw_ = Mathf::LerpAngle(yaw_, targetYaw_, s.smooth * deltaSeconds);
    pitch_ = Mathf::Lerp(pitch_, targetPitch_, s.smooth * deltaSeconds);
    if (!target) return;
    const Quaternion look = Quaternion::Euler(pitch_, yaw_, 0);
    const Vector3 pivot = target->position() + Vector3::up() * height_;
    // The offset is turned by the same rotation the camera gets, so the pivot stays straight ahead
    // when right_ is 0.
    transform().SetPositionAndRotation(pivot + look * (Vector3::right() * right_ - Vector3::forward() * distance_),
                                       look);
}

void TpCamera::LateUpdate()
{
    CameraUpdate(engine::Time::deltaTime());
}

// ---- CamRig ------------------------------------------------------------------------------------------------

void CamRig::SetFollowTarget(engine::Transform* target)
{
    followTarget = target;
    // A wait left running from an earlier cancel would drop the new target when it ends.
    StopRoutine(cancel_);
    cancelPending_ = false;
}

void CamRig::CancelFollow(float delaySeconds)
{
    StopRoutine(cancel_);
    cancelPending_ = true;
    cancel_ = StartRoutine(CancelAfter(delaySeconds));
}

engine::Routine CamRig::CancelAfter(float delaySeconds)
{
    co_await engine::WaitSeconds(delaySeconds);
    cancelPending_ = false;
    followTarget.Reset();
}

void CamRig::LateUpdate()
{
    engine::Transform* t = followTarget.Get();
    if (!t || followMode == CamRigFollowMode::None) return;
    Vector3 goal = t->position() + offset;
    // This is a world height: with offset.y = 2 the rig stays at 2 even when the target climbs to
    // 10.
    if (normalizeHeight) goal.y = offset.y;
    // The clamp keeps a long frame from overshooting: smooth 8 gives 0.4 at 0.05 s, but 1 instead
    // of 1.6 at 0.2 s.
    const float k = smooth > 0 ? Mathf::Clamp01(smooth * engine::Time::deltaTime()) : 1.0f;
    transform().SetPosition(Vector3::Lerp(transform().position(), goal, k));
    if (followMode == CamRigFollowMode::PositionAndRotation)
        transform().SetRotation(Quaternion::Slerp(transform().rotation(), t->rotation(), k));
}

// ---- Lock-on -----------------------------------------------------------------------------------------------

bool LockTarget::IsLockable() const
{
    if (!isActiveAndEnabled() || destroyPending()) return false;
    const TpHealth* health = GetComponent<TpHealth>();
    return !health || !health->isDead();
}

void LockOn::SetFollowTarget(LockTarget* target)
{
    target_ = target && target->IsLockable() ? target : nullptr;
    // Remembers that a lock existed, because the reference itself may already be empty when
    // Update() looks at it.
    hadTarget_ = target_ != nullptr;
    if (rig && target_) rig->SetFollowTarget(&target_->transform());
}

void LockOn::Update()
{
    if (!hadTarget_ || (target_ && target_->IsLockable())) return;
    target_.Reset();
    // Clearing the flag makes the release happen once per lost target; otherwise each frame would
    // restart the rig's wait.
    hadTarget_ = false;
    if (rig) rig->CancelFollow(cancelFollowDelaySeconds);
}

ZK_REFLECT(TpCameraState)
    .field("name", &TpCameraState::name)
    .field("distance", &TpCameraState::distance)
    .field("height", &TpCameraState::height)
    .field("right", &TpCameraState::right)
    .field("smooth", &TpCameraState::smooth)
    .field("yMinLimit", &TpCameraState::yMinLimit)
    .field("yMaxLimit", &TpCameraState::yMaxLimit);
ZK_REFLECT(TpCamera, TpBehaviour)
    .field("target", &TpCamera::target)
    .field("states", &TpCamera::states)
    .field("xSensitivity", &TpCamera::xSensitivity)
    .field("ySensitivity", &TpCamera::ySensitivity)
    .method("ResetState", &TpCamera::ResetState);
ZK_REFLECT(CamRig, TpBehaviour)
    .field("followTarget", &CamRig::followTarget)
    .field("offset", &CamRig::offset)
    .field("normalizeHeight", &CamRig::normalizeHeight)
    .field("smooth", &CamRig::smooth);
ZK_REFLECT(LockTarget, TpBehaviour);
ZK_REFLECT(LockOn, TpBehaviour)
    .field("rig", &LockOn::rig)
    .field("cancelFollowDelaySeconds", &LockOn::cancelFollowDelaySeconds);

} // namespace addons::controller
