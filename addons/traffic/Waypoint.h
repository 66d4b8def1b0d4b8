#pragma once
// A node of a waypoint graph: traffic lanes (directed: `points` are the nodes a car may drive to next) and the
// city's route graph (both ways: each neighbour lists the other). Lane waypoints before a junction are stop lines.

#include "engine/core/Component.h"

#include <vector>

namespace addons::traffic
{

class Waypoint final : public engine::Behaviour
{
public:
    std::vector<engine::Ref<Waypoint>> points;
    // A car arriving here waits until its way across the junction ahead is free (see TrafficSystem).
    bool stopLine = false;

    // A uniformly random live successor, leaving out `ignore` when another one exists; none without successors.
    Waypoint* GetRandomPoint(const Waypoint* ignore = nullptr) const;
    // Live successors.
    std::vector<Waypoint*> successors() const;
};

} // namespace addons::traffic
