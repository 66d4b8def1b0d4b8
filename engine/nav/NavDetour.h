#pragma once
// A surface's polygons as a Detour navigation mesh and its query object (engine/nav only).

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class dtCrowd;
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
    uint64_t serial = 0; // unique among every mesh built, so an agent can tell its mesh was rebuilt

    // The agents walking this mesh, made for the first of them; stepped once a frame.
    dtCrowd* Crowd() const;
    // The crowd's query filter index for an area mask (one of 16; index 0, every area, when they run out).
    int CrowdFilter(int areaMask) const;
    mutable int crowdFrame = -1; // the frame the crowd was last stepped in

private:
    mutable dtCrowd* crowd_ = nullptr;
    mutable std::vector<int> crowdMasks_; // area mask of each crowd filter in use
};

// The mesh under `p` (within maxDistance, over the areas) of the enabled surfaces; none off every mesh.
const NavDetour* NearestDetour(const Vector3& p, float maxDistance, int areaMask);
// Whether `mesh` is still the built mesh of an enabled surface.
bool DetourAlive(const NavDetour* mesh, uint64_t serial);

// Builds the mesh of the data; bad polygons and links are logged (naming `owner`) and dropped. None when no
// polygon is usable.
std::unique_ptr<NavDetour> BuildNavDetour(const NavMeshData& data, const std::string& owner);

// Detour's polygon flags: one bit per area, areas 15..31 sharing the last bit.
unsigned short AreaFlag(int area);
unsigned short FlagsOfAreaMask(int areaMask);

} // namespace engine::detail
