#pragma once
// Lane and footprint geometry for the traffic tests: cars stay on their lanes and never overlap.

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zk::testkit
{

using LaneSegments = std::vector<std::pair<engine::Vector3, engine::Vector3>>;

inline float DistanceToLanes(const LaneSegments& segments, const engine::Vector3& p)
{
    float best = 1e9f;
    for (const auto& [a, b] : segments)
    {
        const engine::Vector3 ab = b - a;
        const float t = std::clamp(engine::Vector3::Dot(p - a, ab) / ab.sqrMagnitude(), 0.0f, 1.0f);
        best = std::min(best, engine::Vector3::Distance(p, a + ab * t));
    }
    return best;
}

// Whether two car footprints (rectangles on the ground, halfWidth across, halfLength along the forward axis) overlap,
// by separating axes.
inline bool FootprintsOverlap(const engine::Transform& a, const engine::Transform& b, float halfWidth, float halfLength)
{
    struct Box
    {
        engine::Vector2 centre, axes[2];
    };
    const auto box = [](const engine::Transform& t)
    {
        const engine::Vector3 p = t.position(), f = t.forward(), r = t.right();
        return Box{{p.x, p.z}, {engine::Vector2(r.x, r.z).normalized(), engine::Vector2(f.x, f.z).normalized()}};
    };
    const Box boxes[2] = {box(a), box(b)};
    const float half[2] = {halfWidth, halfLength};
    const engine::Vector2 d = boxes[1].centre - boxes[0].centre;
    for (const Box& owner : boxes)
        for (const engine::Vector2& axis : owner.axes)
        {
            float reach = 0;
            for (const Box& other : boxes)
                for (int k = 0; k < 2; ++k)
                    reach += std::abs(engine::Vector2::Dot(other.axes[k], axis)) * half[k];
            if (std::abs(engine::Vector2::Dot(d, axis)) >= reach) return false;
        }
    return true;
}

} // namespace zk::testkit
