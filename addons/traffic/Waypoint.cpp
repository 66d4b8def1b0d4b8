/*
 * Picks where to go next in a waypoint graph by filtering the outgoing links down to live nodes
 * and drawing one at random.
 */
#include "addons/traffic/Waypoint.h"

#include "engine/core/Random.h"
#include "engine/core/Reflection.h"

namespace addons::traffic
{

std::vector<Waypoint*> Waypoint::successors() const
{
    std::vector<Waypoint*> out;
    for (const auto& p : points)
        if (p) out.push_back(p.Get());
    return out;
}

Waypoint* Waypoint::GetRandomPoint(const Waypoint* ignore) const
{
    std::vector<Waypoint*> choices = successors();
    // A lone successor is kept even when it is `ignore`, so a dead end leads back.
    if (choices.size() > 1) std::erase(choices, ignore);
    if (choices.empty()) return nullptr;
    return choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))];
}

ZK_REFLECT(Waypoint, engine::Behaviour).field("points", &Waypoint::points).field("stopLine", &Waypoint::stopLine);

} // namespace addons::traffic
