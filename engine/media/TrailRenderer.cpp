/*
 * Records where an object has been as a list of timed points, oldest first. LateUpdate drops
 * expired points and then, while emitting, may add the current position; the remaining code reads
 * points by index and registers the settings.
 */
#include "engine/media/TrailRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace engine
{

Vector3 TrailRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount())
    {
        Log::Errorf("TrailRenderer on '{}': GetPosition index {} is out of range", gameObject().name(), index);
        return {};
    }
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::LateUpdate()
{
    const double now = Time::timeAsDouble();
    // Runs even when not emitting, so a stopped trail still runs out. With time_ 5, a point born
    // at 10 stays at 15 and goes just after.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > time_; });
    if (!emitting_) return;
    const Vector3 at = transform().position();
    // Distance is measured from the last recorded point, so slow movement adds up over frames.
    // Testing for empty first keeps back() valid.
    if (points_.empty() || Vector3::Distance(points_.back().position, at) >= minVertexDistance_)
        points_.push_back({at, now});
}

template <> struct FieldAccess<TrailRenderer>
{
    static constexpr auto time = &TrailRenderer::time_;
    static constexpr auto emitting = &TrailRenderer::emitting_;
    static constexpr auto minVertexDistance = &TrailRenderer::minVertexDistance_;
    static constexpr auto startWidth = &TrailRenderer::startWidth_;
    static constexpr auto endWidth = &TrailRenderer::endWidth_;
};

ZK_REFLECT(TrailRenderer, Behaviour)
    .field("time", FieldAccess<TrailRenderer>::time)
    .field("emitting", FieldAccess<TrailRenderer>::emitting)
    .field("minVertexDistance", FieldAccess<TrailRenderer>::minVertexDistance)
    .field("startWidth", FieldAccess<TrailRenderer>::startWidth)
    .field("endWidth", FieldAccess<TrailRenderer>::endWidth)
    .method("Clear", &TrailRenderer::Clear);

} // namespace engine
