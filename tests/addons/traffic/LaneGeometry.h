#pragma once
// Distance from a point to the nearest of a set of lane segments (the traffic tests check cars stay on them).

#include "engine/core/Math.h"

#include <algorithm>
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

} // namespace zk::testkit
