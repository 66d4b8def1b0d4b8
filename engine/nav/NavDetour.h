#pragma once
// A surface's polygons as a Detour navigation mesh and its query object (engine/nav only).

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

#include <memory>
#include <string>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine::detail
{

struct NavDetour
{
    NavDetour();
    ~NavDetour();
    NavDetour(const NavDetour&) = delete;
    NavDetour& operator=(const NavDetour&) = delete;

    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    Vector3 boundsMin, boundsMax;
};

// Builds the mesh of the data; bad polygons and links are logged (naming `owner`) and dropped. None when no
// polygon is usable.
std::unique_ptr<NavDetour> BuildNavDetour(const NavMeshData& data, const std::string& owner);

// Detour's polygon flags: one bit per area, areas 15..31 sharing the last bit.
unsigned short AreaFlag(int area);
unsigned short FlagsOfAreaMask(int areaMask);

} // namespace engine::detail
