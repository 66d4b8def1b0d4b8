/*
 * Answers point and path queries over the enabled surfaces of the current engine. A point query
 * asks each surface's Detour mesh and keeps the closest result; a path query finds the start that
 * way, then stays on that surface to find the goal, the polygon corridor and its corners. Area
 * masks become Detour filters through the same flag mapping the build uses. Agents use the same
 * lookup to choose a mesh and to check that one they remember still exists.
 */
#include "engine/nav/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavDetour.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSurfaces.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <cmath>
#include <limits>
#include <vector>

namespace engine
{
namespace
{

// The most polygons one path can hold; the corridor buffer is allocated at this size for each
// request.
constexpr int kMaxPathPolygons = 4096;
constexpr int kMaxCorners = 1024;
static_assert(sizeof(Vector3) == 3 * sizeof(float)); // corners are read as Detour float triples

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// An area is allowed by its include flag alone, as no flag is excluded.
dtQueryFilter FilterOf(int areaMask)
{
    dtQueryFilter f;
    f.setIncludeFlags(detail::FlagsOfAreaMask(areaMask));
    f.setExcludeFlags(0);
    return f;
}

// A null mesh means nothing was found. The infinite distance lets the first candidate within reach
// win.
struct Found
{
    const detail::NavDetour* mesh = nullptr;
    dtPolyRef polygon = 0;
    Vector3 point;
    float distance = std::numeric_limits<float>::infinity();
};

// The nearest mesh point within maxDistance over every enabled surface.
Found Nearest(const Vector3& p, float maxDistance, int areaMask)
{
    Found best;
    Engine* e = Engine::TryCurrent();
    const NavSurfaces* surfaces = e ? e->FindService<NavSurfaces>() : nullptr;
    // Without an engine or its surface list the answer is an empty result, not an error.
    if (!surfaces) return best;
    const dtQueryFilter filter = FilterOf(areaMask);
    // Half sizes of the search box. Its corners lie beyond maxDistance, hence the distance test
    // below: with a limit of 2, an offset of 1.5 on each axis is inside the box but 2.6 away, and
    // is refused.
    const float extents[3] = {maxDistance, maxDistance, maxDistance};
    for (const NavMeshSurface* s : surfaces->list)
    {
        const detail::NavDetour* d = s->detour();
        if (!d) continue;
        dtPolyRef ref = 0;
        Vector3 q;
        // Detour reports success with a zero reference when the box holds no matching polygon, so
        // both are tested.
        if (dtStatusFailed(d->query->findNearestPoly(&p.x, extents, &filter, &ref, &q.x)) || !ref) continue;
        const float distance = Vector3::Distance(p, q);
        if (distance <= maxDistance && distance < best.distance) best = Found{d, ref, q, distance};
    }
    return best;
}

// The polygon's area and upward normal.
void Describe(const detail::NavDetour& d, dtPolyRef ref, int& area, Vector3& normal)
{
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    area = 0;
    // These defaults stand if the reference does not resolve or the polygon has no usable plane.
    normal = Vector3::up();
    if (dtStatusFailed(d.mesh->getTileAndPolyByRef(ref, &tile, &poly))) return;
    area = poly->getArea();
    if (poly->vertCount < 3) return;
    const auto at = [&](int i)
    {
        return Vector3(tile->verts[poly->verts[i] * 3], tile->verts[poly->verts[i] * 3 + 1],
                       tile->verts[poly->verts[i] * 3 + 2]);
    };
    // The plane is taken from the first three corners and turned upward. Corners in a line give no
    // direction and leave the default.
    Vector3 n = Vector3::Cross(at(1) - at(0), at(2) - at(0)).normalized();
    if (n.y < 0) n = -n;
    if (n != Vector3()) normal = n;
}

} // namespace

const detail::NavDetour* detail::NearestDetour(const Vector3& p, float maxDistance, int areaMask)
{
    return Finite(p) ? Nearest(p, maxDistance, areaMask).mesh : nullptr;
}

// Compares addresses and reads the mesh only once a surface is found to hold it, so a pointer to a
// mesh already freed may be passed. The serial then tells a new mesh at the same address from the
// remembered one.
bool detail::DetourAlive(const NavDetour* mesh, uint64_t serial)
{
    Engine* e = Engine::TryCurrent();
    const NavSurfaces* surfaces = e ? e->FindService<NavSurfaces>() : nullptr;
    if (!mesh || !surfaces) return false;
    for (const NavMeshSurface* s : surfaces->list)
        if (s->detour() == mesh) return mesh->serial == serial;
    return false;
}

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask)
{
    // Cleared first, so a failed call never leaves an earlier hit behind.
    hit = NavMeshHit{};
    if (!Finite(source) || std::isnan(maxDistance) || maxDistance < 0)
    {
        Log::Errorf("NavMesh::SamplePosition: source ({}, {}, {}) or max distance {} is bad; no hit", source.x,
                    source.y, source.z, maxDistance);
        return false;
    }
    // The cap turns an infinite distance into a finite search box.
    const Found f = Nearest(source, std::min(maxDistance, 1.0e5f), areaMask);
    if (!f.mesh) return false;
    int area = 0;
    Describe(*f.mesh, f.polygon, area, hit.normal);
    hit.position = f.point;
    hit.distance = f.distance;
    // The polygon's own area, not its shared flag: area 20 sets bit 20.
    hit.mask = 1 << area;
    hit.hit = true;
    return true;
}

// Returns true with at least one corner in path, which SetDestination relies on when it skips the
// first. A source off the mesh fails without a log entry.
bool NavMesh::CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path)
{
    path = NavMeshPath{};
    constexpr float kStartReach = 2.0f; // the source must lie on (or just off) a polygon of the areas
    if (!Finite(source) || !Finite(target))
    {
        Log::Error("NavMesh::CalculatePath: a point is not finite; no path");
        return false;
    }
    const Found from = Nearest(source, kStartReach, areaMask);
    if (!from.mesh) return false;
    // The goal is looked for on the start's surface: paths never cross surfaces.
    const detail::NavDetour& d = *from.mesh;
    const dtQueryFilter filter = FilterOf(areaMask);
    // The goal polygon: looked for close to the target first, in boxes growing to the whole surface.
    dtPolyRef goal = 0;
    Vector3 goalPoint;
    // Half sizes of a box round the target that covers the surface. With bounds 0 to 10 and a
    // target at 12 on x, the larger distance is 12, plus 1 makes 13, so the box runs from -1 to
    // 25.
    const Vector3 whole =
        Vector3::Max(glm::abs(glm::vec3(target - d.boundsMin)), glm::abs(glm::vec3(target - d.boundsMax))) +
        Vector3(1, 1, 1);
    // Half sizes go 2, 8, 32 and so on, so a target near the mesh tests few polygons. Clamping to
    // whole ends the loop even if no polygon matches.
    for (float half = 2.0f; !goal; half *= 4.0f)
    {
        const Vector3 reach = Vector3::Min(Vector3(half, half, half), whole);
        d.query->findNearestPoly(&target.x, &reach.x, &filter, &goal, &goalPoint.x);
        if (reach == whole) break;
        // A point found in the box may lie farther than a polygon just outside it: look once more that far.
        if (const float found = Vector3::Distance(target, goalPoint); goal && found > half)
        {
            // With half at 2, a point 1.9 away on each axis is found at 3.3, while one 2.5 away
            // along x was outside the box. The box of 3.3 takes in both.
            const Vector3 sphere = Vector3::Min(Vector3(found, found, found), whole);
            d.query->findNearestPoly(&target.x, &sphere.x, &filter, &goal, &goalPoint.x);
        }
    }
    if (!goal) return false;

    std::vector<dtPolyRef> corridor(kMaxPathPolygons);
    int count = 0;
    // If the goal cannot be reached, Detour still returns the corridor to the polygon it judged
    // closest, which the test on the last polygon detects.
    d.query->findPath(from.polygon, goal, &from.point.x, &goalPoint.x, &filter, corridor.data(), &count,
                      kMaxPathPolygons);
    if (count == 0) return false;
    Vector3 end = goalPoint;
    path.status = NavMeshPathStatus::PathComplete;
    if (corridor[static_cast<size_t>(count - 1)] != goal)
    {
        // Partial: the point of the nearest reachable polygon closest to the target.
        path.status = NavMeshPathStatus::PathPartial;
        d.query->closestPointOnPoly(corridor[static_cast<size_t>(count - 1)], &target.x, &end.x, nullptr);
    }
    std::vector<Vector3> corners(kMaxCorners);
    int cornerCount = 0;
    d.query->findStraightPath(&from.point.x, &end.x, corridor.data(), count, &corners[0].x, nullptr, nullptr,
                              &cornerCount, kMaxCorners);
    // Points that coincide are merged, so a start equal to the target leaves a single corner.
    for (int i = 0; i < cornerCount; ++i)
    {
        const Vector3& c = corners[static_cast<size_t>(i)];
        if (path.corners.empty() || Vector3::Distance(path.corners.back(), c) > 1e-5f) path.corners.push_back(c);
    }
    return !path.corners.empty();
}

} // namespace engine
