#pragma once
// A node of a waypoint graph: traffic lanes (directed: `points` are the nodes a car may drive to next) and the
// city's route graph (both ways: each neighbour lists the other).

#include "engine/core/Component.h"

#include <vector>

namespace addons::traffic
{

class Waypoint final : public engine::Behaviour
{
public:
    std::vector<engine::Ref<Waypoint>> points;

    // A uniformly random live successor, leaving out `ignore` when another one exists; none without successors.
    Waypoint* GetRandomPoint(const Waypoint* ignore = nullptr) const;
    // Live successors.
    std::vector<Waypoint*> successors() const;
};

} // namespace addons::traffic
