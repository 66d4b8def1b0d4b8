#pragma once
// A trail as state: while emitting, the object's position is recorded (after LateUpdate-time moves of at least
// minVertexDistance); points older than `time` seconds of scaled time fall off. Nothing is drawn headless.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine
{

template <class T> struct FieldAccess;

class TrailRenderer final : public Behaviour
{
public:
    void Clear() { points_.clear(); }
    bool emitting() const { return emitting_; }
    void SetEmitting(bool on) { emitting_ = on; }
    float time() const { return time_; }
    void SetTime(float seconds) { time_ = seconds; }
    float minVertexDistance() const { return minVertexDistance_; }
    void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
    float startWidth() const { return startWidth_; }
    void SetStartWidth(float w) { startWidth_ = w; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float w) { endWidth_ = w; }

    int positionCount() const { return static_cast<int>(points_.size()); }
    Vector3 GetPosition(int index) const; // oldest first; out of range: logged, zero

protected:
    void LateUpdate() override;

private:
    friend struct FieldAccess<TrailRenderer>;
    struct Point
    {
        Vector3 position;
        double born;
    };
    float time_ = 5.0f;
    bool emitting_ = true;
    float minVertexDistance_ = 0.1f;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    std::vector<Point> points_;
};

} // namespace engine
