/*
 * Animates a rope line whose far end chases a target or comes back to the hand, shaped by a sine
 * wave that a damped spring scales. Throw and Release only change state; LateUpdate reads it each
 * frame and draws the rope out, retracts it or hides it. The line's point count is part of that
 * state: zero means nothing is drawn, and the first frame out from there starts the spring. A
 * start point has to be set before Throw is accepted.
 */
#include "game/gameplay/kxSpringRope.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/LineRenderer.h"

#include <algorithm>
#include <numbers>

namespace
{
constexpr float kPi = std::numbers::pi_v<float>;

// The unit vector from `from` to `to`; zero when they are at most 0.00001 apart.
engine::Vector3 DirectionTo(const engine::Vector3& from, const engine::Vector3& to)
{
    return engine::Vector3(to - from).normalized();
}
} // namespace

void kxSpringRope::SetThrowTransform(engine::Transform& target, engine::Transform& subTarget)
{
    // The rope's direction, its wave and its way home are measured from the first transform; the
    // second only places the line's point 0.
    throwTransform = target;
    throwTransform1 = subTarget;
    // A throw in this frame starts at the hand, not where a rope without a start left its end.
    if (isHidden()) currentGrapplePosition = target.position();
}

void kxSpringRope::Throw(engine::Transform& target)
{
    if (!throwTransform)
    {
        engine::Log::Error("[KRT-GrapplingRope]throwTransform must be set");
        return;
    }
    // A throw while the rope is out or retracting just swaps the target: the end turns from where
    // it is, and the spring isn't kicked again because the line still has points.
    targetPosition = target;
    if (!isOnAction) TraceState("out");
    isOnAction = true;
}

void kxSpringRope::Release(bool immediate)
{
    // Worked out before the flags change, so that repeated calls with the same argument write no
    // further trace lines.
    const bool changed = isOnAction || releaseImmediately != immediate;
    releaseImmediately = immediate;
    isOnAction = false;
    if (changed) TraceState(immediate ? "hidden" : "retracting");
}

void kxSpringRope::TraceState(const char* state) const
{
    engine::Log::Infof("[trace] rope {} {}", gameObject().name(), state);
}

void kxSpringRope::Start()
{
    if (lineRenderer)
    {
        lineRenderer->SetUseWorldSpace(true);
        lineRenderer->SetStartWidth(ropeWidth);
        lineRenderer->SetEndWidth(ropeWidth);
    }
    spring = kxSpring{};
    // With a rest value of 0 the wave swings about the straight line and the damper lets it die
    // away.
    spring.SetTarget(0);
}

void kxSpringRope::LateUpdate()
{
    if (!throwTransform || !lineRenderer) return;
    // A target destroyed while the rope is out lets the rope come home.
    if (isOnAction && !targetPosition) Release(false);
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 start = throwTransform->position();
    if (isOnAction)
        DrawOut(dt, start);
    else if (releaseImmediately)
        Hide(start);
    else
        DrawRetract(dt, start);
}

void kxSpringRope::DrawOut(float dt, const engine::Vector3& start)
{
    // No points means the rope was hidden. The spring then rests at 0, so only this velocity sets
    // it swinging: 60 with damper 3, strength 100 and a 0.02 s frame becomes 56.4 and moves the
    // value to 1.128.
    if (lineRenderer->positionCount() == 0)
    {
        spring.SetVelocity(velocity);
        lineRenderer->SetPositionCount(quality + 1);
        releaseQuality = quality;
    }
    // Set every frame, so changed settings act on a rope already out; the retraction goes on with
    // the last ones.
    spring.SetDamper(damper);
    spring.SetStrength(strength);
    spring.Update(dt);

    const engine::Vector3 target = targetPosition->position();
    const engine::Vector3 d = DirectionTo(start, target);
    // The rope's own up, at right angles to its direction, so the wave stands off the line
    // whichever way it points.
    const engine::Vector3 up = engine::Quaternion::LookRotation(d, engine::Vector3::up()) * engine::Vector3::up();
    // Closes a share of the remaining gap: 0.02 s at speed 5 covers a tenth of it. The clamp keeps
    // a long frame from shooting past the target, as 0.5 s would give 2.5.
    currentGrapplePosition += (target - currentGrapplePosition) * std::clamp(dt * ropeSpeed, 0.0f, 1.0f);

    const float height = waveHeight * spring.Value();
    const float count = waveCount;
    // A waveCount of 3 makes three half waves. The default curve is 0 at both ends, so the last
    // point sits exactly on the rope's end.
    DrawLine(quality, start, up, [&](float t) { return height * std::sin(t * count * kPi) * affectCurve.Evaluate(t); });
}

void kxSpringRope::DrawRetract(float dt, const engine::Vector3& start)
{
    // Released before the line was ever drawn: nothing to bring home.
    if (lineRenderer->positionCount() == 0 || releaseQuality <= 0)
    {
        Hide(start);
        return;
    }
    spring.Update(dt);
    // Twice the outward rate: at speed 5 and 0.02 s a gap of 10 shrinks to 8, then 6.4.
    currentGrapplePosition += (start - currentGrapplePosition) * std::clamp(2 * dt * ropeSpeed, 0.0f, 1.0f);
    // A shrinking share of the gap never quite reaches zero, so a small distance has to count as
    // arrival.
    if (engine::Vector3::Distance(currentGrapplePosition, start) <= kHomeDistance)
    {
        Hide(start);
        return;
    }
    const engine::Vector3 d = DirectionTo(start, currentGrapplePosition);
    // The wave swings sideways on the way home, not up as on the way out, and makes one full sine
    // over the length.
    const engine::Vector3 right = engine::Quaternion::LookRotation(d, engine::Vector3::up()) * engine::Vector3::right();
    const float height = waveHeight * spring.Value();
    DrawLine(releaseQuality, start, right,
             [&](float t) { return height * std::sin(2 * kPi * t) * affectCurve.Evaluate(t); });
}

void kxSpringRope::Hide(const engine::Vector3& start)
{
    // Runs on each frame the rope is hidden, so the flag is tested before it is set: the trace
    // appears only when a retraction ends.
    if (!releaseImmediately) TraceState("hidden");
    releaseImmediately = true;
    // Keeps the hidden end on the moving hand, so the next throw starts there.
    currentGrapplePosition = start;
    spring.Reset();
    if (lineRenderer->positionCount() != 0) lineRenderer->SetPositionCount(0);
}

template <class Wave>
void kxSpringRope::DrawLine(int count, const engine::Vector3& start, const engine::Vector3& axis, Wave wave)
{
    // A line of count segments needs count + 1 points.
    if (lineRenderer->positionCount() != count + 1) lineRenderer->SetPositionCount(count + 1);
    lineRenderer->SetPosition(0, throwTransform1 ? throwTransform1->position() : start);
    const engine::Vector3 way = currentGrapplePosition - start;
    for (int i = 1; i <= count; ++i)
    {
        // Runs from 1/count to exactly 1: with count 4 it is 0.25, 0.5, 0.75 and 1. Without the
        // casts the integer division would give 0 for all but the last.
        const float t = static_cast<float>(i) / static_cast<float>(count);
        lineRenderer->SetPosition(i, start + way * t + axis * wave(t));
    }
}

ZK_REFLECT(kxSpringRope, engine::Behaviour)
    .field("ropeWidth", &kxSpringRope::ropeWidth)
    .field("quality", &kxSpringRope::quality)
    .field("damper", &kxSpringRope::damper)
    .field("strength", &kxSpringRope::strength)
    .field("velocity", &kxSpringRope::velocity)
    .field("waveCount", &kxSpringRope::waveCount)
    .field("waveHeight", &kxSpringRope::waveHeight)
    .field("ropeSpeed", &kxSpringRope::ropeSpeed)
    .field("affectCurve", &kxSpringRope::affectCurve)
    .field("lineRenderer", &kxSpringRope::lineRenderer)
    .field("throwTransform", &kxSpringRope::throwTransform)
    .field("throwTransform1", &kxSpringRope::throwTransform1)
    .field("targetPosition", &kxSpringRope::targetPosition)
    .field("currentGrapplePosition", &kxSpringRope::currentGrapplePosition)
    .field("isOnAction", &kxSpringRope::isOnAction)
    .field("releaseImmediately", &kxSpringRope::releaseImmediately)
    .field("releaseQuality", &kxSpringRope::releaseQuality)
    .executionOrder(1000);
