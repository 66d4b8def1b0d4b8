#pragma once
// Recast: a walkable polygon mesh from triangle soup (engine/nav only).

#include "engine/nav/NavMesh.h"

#include <string>
#include <vector>

namespace engine::detail
{

// The walkable surface of the triangles (three indices each) as convex polygons; false with `error` set when
// Recast fails or nothing is walkable.
bool BuildWalkableMesh(const std::vector<Vector3>& vertices, const std::vector<int>& triangles,
                       const NavMeshBuildSettings& settings, NavMeshData& out, std::string& error);

} // namespace engine::detail
