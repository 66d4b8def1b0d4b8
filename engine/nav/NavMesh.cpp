#include "engine/nav/NavMesh.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/NavSurfaces.h"

#include <cmath>
#include <limits>
#include <queue>

namespace engine
{
namespace
{

using Graph = NavMeshSurface::Graph;

bool Finite(const Vector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Closest point to p on triangle abc (Ericson, Real-Time Collision Detection 5.1.5).
Vector3 ClosestOnTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c)
{
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

struct Found
{
    const NavMeshSurface* surface = nullptr;
    int polygon = -1;
    Vector3 point;
    Vector3 normal;
    float distance = std::numeric_limits<float>::infinity();
};

Found Nearest(const Vector3& p, float maxDistance, int areaMask)
{
    Found best;
    Engine* e = Engine::TryCurrent();
    const NavSurfaces* surfaces = e ? e->FindService<NavSurfaces>() : nullptr;
    if (!surfaces) return best;
    for (const NavMeshSurface* s : surfaces->list)
    {
        const Graph& g = s->graph();
        for (size_t i = 0; i < g.polygons.size(); ++i)
        {
            const Graph::Polygon& poly = g.polygons[i];
            if (!(poly.areaBit & areaMask)) continue;
            const auto& v = poly.vertices;
            for (size_t k = 1; k + 1 < v.size(); ++k)
            {
                const Vector3& a = g.vertices[static_cast<size_t>(v[0])];
                const Vector3& b = g.vertices[static_cast<size_t>(v[k])];
                const Vector3& c = g.vertices[static_cast<size_t>(v[k + 1])];
                const Vector3 q = ClosestOnTriangle(p, a, b, c);
                const float d = Vector3::Distance(p, q);
                if (d < best.distance && d <= maxDistance)
                {
                    best = Found{s, static_cast<int>(i), q, Vector3::Cross(b - a, c - a).normalized(), d};
                    if (best.normal.y < 0) best.normal = -best.normal;
                }
            }
        }
    }
    return best;
}

} // namespace

bool NavMesh::SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask)
{
    hit = NavMeshHit{};
    if (!Finite(source) || std::isnan(maxDistance) || maxDistance < 0)
    {
        Log::Errorf("NavMesh::SamplePosition: source ({}, {}, {}) or max distance {} is bad; no hit", source.x,
                    source.y, source.z, maxDistance);
        return false;
    }
    const Found f = Nearest(source, maxDistance, areaMask);
    if (!f.surface) return false;
    hit.position = f.point;
    hit.normal = f.normal;
    hit.distance = f.distance;
    hit.mask = f.surface->graph().polygons[static_cast<size_t>(f.polygon)].areaBit;
    hit.hit = true;
    return true;
}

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
    if (!from.surface) return false;
    // The goal is looked for on the start's surface: paths never cross surfaces.
    const Graph& g = from.surface->graph();
    int goal = -1;
    Vector3 goalPoint;
    float goalDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < g.polygons.size(); ++i)
    {
        const auto& poly = g.polygons[i];
        if (!(poly.areaBit & areaMask)) continue;
        for (size_t k = 1; k + 1 < poly.vertices.size(); ++k)
        {
            const Vector3 q = ClosestOnTriangle(target, g.vertices[static_cast<size_t>(poly.vertices[0])],
                                                g.vertices[static_cast<size_t>(poly.vertices[k])],
                                                g.vertices[static_cast<size_t>(poly.vertices[k + 1])]);
            const float d = Vector3::Distance(q, target);
            if (d < goalDistance)
            {
                goalDistance = d;
                goal = static_cast<int>(i);
                goalPoint = q;
            }
        }
    }

    // A* over polygons, centre to centre.
    const size_t n = g.polygons.size();
    std::vector<float> cost(n, std::numeric_limits<float>::infinity());
    std::vector<int> parent(n, -1);
    std::vector<Vector3> via(n);
    std::vector<bool> closed(n, false);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const int start = from.polygon;
    cost[static_cast<size_t>(start)] = 0;
    open.emplace(Vector3::Distance(g.polygons[static_cast<size_t>(start)].centre, goalPoint), start);
    int best = start;
    float bestH = std::numeric_limits<float>::infinity();
    while (!open.empty())
    {
        const int at = open.top().second;
        open.pop();
        if (closed[static_cast<size_t>(at)]) continue;
        closed[static_cast<size_t>(at)] = true;
        const auto& poly = g.polygons[static_cast<size_t>(at)];
        const float h = Vector3::Distance(poly.centre, goalPoint);
        if (h < bestH)
        {
            bestH = h;
            best = at;
        }
        if (at == goal)
        {
            best = goal;
            break;
        }
        for (const auto& [next, crossing] : poly.neighbours)
        {
            const auto& np = g.polygons[static_cast<size_t>(next)];
            if (!(np.areaBit & areaMask) || closed[static_cast<size_t>(next)]) continue;
            const float c = cost[static_cast<size_t>(at)] + Vector3::Distance(poly.centre, crossing) +
                            Vector3::Distance(crossing, np.centre);
            if (c < cost[static_cast<size_t>(next)])
            {
                cost[static_cast<size_t>(next)] = c;
                parent[static_cast<size_t>(next)] = at;
                via[static_cast<size_t>(next)] = crossing;
                open.emplace(c + Vector3::Distance(np.centre, goalPoint), next);
            }
        }
    }

    Vector3 end = goalPoint;
    path.status = NavMeshPathStatus::PathComplete;
    if (best != goal)
    {
        // Partial: the point of the nearest reachable polygon closest to the target.
        path.status = NavMeshPathStatus::PathPartial;
        const auto& poly = g.polygons[static_cast<size_t>(best)];
        float d = std::numeric_limits<float>::infinity();
        for (size_t k = 1; k + 1 < poly.vertices.size(); ++k)
        {
            const Vector3 q = ClosestOnTriangle(target, g.vertices[static_cast<size_t>(poly.vertices[0])],
                                                g.vertices[static_cast<size_t>(poly.vertices[k])],
                                                g.vertices[static_cast<size_t>(poly.vertices[k + 1])]);
            if (Vector3::Distance(q, target) < d)
            {
                d = Vector3::Distance(q, target);
                end = q;
            }
        }
    }
    std::vector<Vector3> reversed{end};
    for (int at = best; parent[static_cast<size_t>(at)] >= 0; at = parent[static_cast<size_t>(at)])
        reversed.push_back(via[static_cast<size_t>(at)]);
    reversed.push_back(from.point);
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        if (path.corners.empty() || Vector3::Distance(path.corners.back(), *it) > 1e-5f) path.corners.push_back(*it);
    return true;
}

} // namespace engine
