#pragma once
// The rope line every rope, web and hook move draws: a line from a hand to a target that flies out with a
// wave, follows the target while held, and vanishes or retracts into the hand on release. It only draws.

#include "addons/controller/TpBehaviour.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine
{
class LineRenderer;
class Transform;
} // namespace engine

// One-dimensional damped spring; its value scales the rope's wave.
class kxSpring
{
public:
    float strength = 0;
    float damper = 0;
    float target = 0;
    float velocity = 0;
    float value = 0;

    // Semi-implicit step: the new velocity moves the value.
    void Update(float deltaTime)
    {
        velocity += (strength * (target - value) - velocity * damper) * deltaTime;
        value += velocity * deltaTime;
    }
    void Reset()
    {
        velocity = 0;
        value = 0;
    }
    void SetValue(float v) { value = v; }
    void SetTarget(float v) { target = v; }
    void SetDamper(float v) { damper = v; }
    void SetStrength(float v) { strength = v; }
    void SetVelocity(float v) { velocity = v; }
    float Value() const { return value; }
};

// Out (isOnAction), hidden (not out, releaseImmediately; the state at creation) or retracting (neither).
class kxSpringRope : public addons::controller::TpBehaviour
{
public:
    // A retracting end this close to its start point is home: the rope hides.
    static constexpr float kHomeDistance = 0.01f;

    float ropeWidth = 0.05f;
    int quality = 500;
    float damper = 3;
    float strength = 100;
    float velocity = 60;
    float waveCount = 3;
    float waveHeight = 1;
    float ropeSpeed = 5;
    engine::AnimationCurve affectCurve{{0, 0, 0, 0}, {0.6f, 0.6f, 0, 0}, {1, 0, 0, 0}};
    kxSpring spring;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<engine::Transform> throwTransform;
    engine::Ref<engine::Transform> throwTransform1;
    engine::Ref<engine::Transform> targetPosition;
    engine::Vector3 currentGrapplePosition;
    bool isOnAction = false;
    bool releaseImmediately = true;
    int releaseQuality = 0;

    void SetThrowTransform(engine::Transform& target) { SetThrowTransform(target, target); }
    void SetThrowTransform(engine::Transform& target, engine::Transform& subTarget);
    // Without a start point: an error line and no change.
    void Throw(engine::Transform& target);
    void Release(bool immediate);

    bool isHidden() const { return !isOnAction && releaseImmediately; }
    bool isRetracting() const { return !isOnAction && !releaseImmediately; }

    void Start() override;
    void LateUpdate() override;

private:
    void DrawOut(float dt, const engine::Vector3& start);
    void DrawRetract(float dt, const engine::Vector3& start);
    void Hide(const engine::Vector3& start);
    void TraceState(const char* state) const;
    // Point 0 at the sub start, points 1..count along start→end plus axis × wave(t).
    template <class Wave>
    void DrawLine(int count, const engine::Vector3& start, const engine::Vector3& axis, Wave wave);
};
