#pragma once
// The navigation mesh: walkable convex polygons in world space from scene data (NavMeshSurface), with their
// adjacency (polygons sharing an edge) and explicit links, queried through the static NavMesh API. Each surface is
// a Detour mesh: points are found by its nearest-polygon query, paths by its polygon path and pulled taut along
// the corridor (the corners are where the path bends round the mesh's edges).

#include "engine/core/Math.h"

#include <vector>

namespace engine
{

// One navigation mesh as data.
struct NavMeshData
{
    std::vector<Vector3> vertices;
    std::vector<std::vector<int>> polygons; // vertex indices of convex polygons (3 or more)
    std::vector<int> areas;                 // area index per polygon (0..31); missing entries are area 0
    std::vector<int> links;                 // pairs of polygon indices joined both ways (ramps, gaps, doors)
};

// How a surface built from colliders is voxelised and which of it is walkable.
struct NavMeshBuildSettings
{
    float agentRadius = 0.5f; // walls are kept this far off
    float agentHeight = 2.0f; // headroom needed
    float maxSlope = 45.0f;   // degrees
    float stepHeight = 0.4f;  // ledges climbed
    float cellSize = 0.2f;    // horizontal voxel size; the cell height is half of it
};

struct NavMeshHit
{
    Vector3 position;
    Vector3 normal;
    float distance = 0;
    int mask = 0; // the area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus
{
    PathComplete, // reaches the destination
    PathPartial,  // ends at the reachable point nearest the destination
    PathInvalid,  // no path
};

struct NavMeshPath
{
    std::vector<Vector3> corners; // from the start to the end point, on the mesh
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;
};

class NavMesh
{
public:
    static constexpr int kAllAreas = -1;

    // The mesh point nearest `source` within maxDistance on polygons of the given areas.
    static bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance, int areaMask = kAllAreas);
    // A path between two points: the source must lie within 2 m of a polygon of the areas; the target is
    // moved to the nearest point of the source's surface (a partial path when it cannot be reached).
    static bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask, NavMeshPath& path);
};

} // namespace engine
