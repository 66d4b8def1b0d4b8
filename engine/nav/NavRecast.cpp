/*
 * Runs triangles through Recast's stages: they are rasterised into columns of cells, filtered by
 * what the agent can stand on, shrunk by its radius, split into regions, outlined, and cut into
 * convex polygons. The agent's sizes are first turned from world units into whole cells, since
 * Recast counts in those, and the finished vertices are turned back at the end. Each failure
 * returns false with a text in `error`.
 */
#include "engine/nav/NavRecast.h"

#include <Recast.h>
#include <algorithm>
#include <cmath>
#include <memory>

namespace engine::detail
{
namespace
{
// Recast's objects must go back through its own free functions; the overload follows from the
// pointer's type, so one deleter serves all four.
struct Free
{
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
template <class T> using Owned = std::unique_ptr<T, Free>;
constexpr int kVertsPerPoly = 6;
constexpr float kMaxCells = 4096.0f;
} // namespace

bool BuildWalkableMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                       const NavMeshBuildSettings& s, NavMeshData& out, std::string& error)
{
    out = NavMeshData{};
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(triangles.size() / 3);
    if (nv == 0 || nt == 0)
    {
        error = "no walkable collider";
        return false;
    }
    // Reads the vertices as one run of floats, which needs Vector3 to be exactly x, y, z without
    // padding.
    const float* verts = &vertices[0].x;
    float bmin[3], bmax[3];
    rcCalcBounds(verts, nv, bmin, bmax);
    // One infinite bound makes the whole sum infinite or NaN, so a single test covers all six.
    if (!std::isfinite(bmin[0] + bmin[1] + bmin[2] + bmax[0] + bmax[1] + bmax[2]))
    {
        error = "a collider's vertex is not finite";
        return false;
    }
    // Settings from data are kept in range, and the grid to at most kMaxCells cells a side.
    const auto inRange = [](float v, float lo, float hi, float fallback)
    { return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback; };
    const float extent = std::max(bmax[0] - bmin[0], bmax[2] - bmin[2]);
    // A wide level gets coarser cells: 2000 units at 0.2 would need 10000 cells a side, so cs
    // becomes 2000 / 4096, about 0.49.
    const float cs = std::max(inRange(s.cellSize, 0.01f, 10.0f, 0.2f), extent / kMaxCells), ch = cs * 0.5f;
    const float agentHeight = inRange(s.agentHeight, 0.1f, 100.0f, 2.0f);
    // Height and radius round up and climb rounds down, so the cells never promise more room than
    // the agent has. With cs 0.2 and ch 0.1, a height of 2 gives 20 cells, a step of 0.4 gives 4,
    // and a radius of 0.5 gives 3.
    const int walkableHeight = std::max(3, static_cast<int>(std::ceil(agentHeight / ch)));
    const int walkableClimb = static_cast<int>(std::floor(inRange(s.stepHeight, 0.0f, 100.0f, 0.4f) / ch));
    const int walkableRadius = static_cast<int>(std::ceil(inRange(s.agentRadius, 0.0f, 100.0f, 0.5f) / cs));
    const float maxSlope = inRange(s.maxSlope, 0.0f, 89.0f, 45.0f);

    rcContext ctx(false);
    bmax[1] += agentHeight; // headroom above the highest floor
    int w = 0, h = 0;
    rcCalcGridSize(bmin, bmax, cs, &w, &h);
    Owned<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, w, h, bmin, bmax, cs, ch))
    {
        error = "the heightfield could not be made";
        return false;
    }
    // Zero is Recast's unwalkable area; the marking below changes it only for triangles within the
    // slope limit. The steeper ones are still rasterised, so they stand as obstacles.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, maxSlope, verts, nv, triangles.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts, nv, triangles.data(), areas.data(), nt, *solid, walkableClimb))
    {
        error = "the triangles could not be rasterised";
        return false;
    }
    // This filter can make spans walkable while the next two only take that away, so it has to run
    // first.
    rcFilterLowHangingWalkableObstacles(&ctx, walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, walkableHeight, walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, walkableHeight, *solid);

    Owned<rcCompactHeightfield> compact(rcAllocCompactHeightfield());
    Owned<rcContourSet> contours(rcAllocContourSet());
    Owned<rcPolyMesh> mesh(rcAllocPolyMesh());
    // Each stage reads the result of the one before, and && stops at the first that fails.
    // Isolated regions under 64 cells are dropped, and those under 400 are merged into neighbours
    // where possible. The edge limit is 12 world units put in cells, 60 at a cs of 0.2.
    const bool built = compact && contours && mesh &&
                       rcBuildCompactHeightfield(&ctx, walkableHeight, walkableClimb, *solid, *compact) &&
                       rcErodeWalkableArea(&ctx, walkableRadius, *compact) && rcBuildDistanceField(&ctx, *compact) &&
                       rcBuildRegions(&ctx, *compact, 0, 8 * 8, 20 * 20) &&
                       rcBuildContours(&ctx, *compact, 1.3f, static_cast<int>(12.0f / cs), *contours) &&
                       rcBuildPolyMesh(&ctx, *contours, kVertsPerPoly, *mesh);
    if (!built)
    {
        error = "Recast could not build the polygon mesh";
        return false;
    }
    for (int i = 0; i < mesh->nverts; ++i)
    {
        // Mesh vertices are cell counts from bmin: (10, 4, 5) with cs 0.2 and ch 0.1 lies (2.0,
        // 0.4, 1.0) from that corner.
        const unsigned short* v = &mesh->verts[i * 3];
        out.vertices.emplace_back(mesh->bmin[0] + v[0] * mesh->cs, mesh->bmin[1] + v[1] * mesh->ch,
                                  mesh->bmin[2] + v[2] * mesh->cs);
    }
    for (int i = 0; i < mesh->npolys; ++i)
    {
        // Each polygon takes 2 * nvp entries, vertex indices first and neighbour data after, so
        // with nvp 6 polygon i starts at 12 * i. Shorter polygons are filled up with
        // RC_MESH_NULL_IDX.
        const unsigned short* p = &mesh->polys[i * 2 * mesh->nvp];
        std::vector<int> poly;
        for (int j = 0; j < mesh->nvp && p[j] != RC_MESH_NULL_IDX; ++j)
            poly.push_back(p[j]);
        if (poly.size() >= 3) out.polygons.push_back(std::move(poly));
    }
    if (out.polygons.empty())
    {
        error = "nothing is walkable";
        return false;
    }
    return true;
}

} // namespace engine::detail
