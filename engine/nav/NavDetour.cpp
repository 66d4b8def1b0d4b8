/*
 * Turns walkable polygons and links given as plain data into a one-tile Detour navigation mesh
 * with a query object, and holds the crowd of agents that walks it. The build checks and winds the
 * polygons, packs their corners into 16-bit grid steps, finds neighbours by shared edges, adds
 * links as off-mesh connections and passes the arrays to Detour. The result owns mesh, query and
 * crowd, the crowd being made on first use. Areas become polygon flags through one mapping, which
 * the query filters must share for an area mask to match.
 */
#include "engine/nav/NavDetour.h"

#include "engine/core/Log.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <vector>

namespace engine::detail
{
namespace
{

constexpr unsigned short kNone = 0xffff;
constexpr int kMaxQueryNodes = 8192;

// The smallest power-of-two cell that spans `extent` in 16-bit steps, so whole and half metres stay exact.
float CellFor(float extent)
{
    // At a cell of 1/1024 the grid reaches an extent of about 63. An extent of 100 would need
    // 102400 steps, so the cell doubles once to 1/512 and the extent takes 51200.
    float cell = 1.0f / 1024.0f;
    while (extent / cell > 65000.0f)
        cell *= 2.0f;
    return cell;
}

// Twice the signed area in the xz-plane.
float SignedArea(const std::vector<Vector3>& v, const std::vector<int>& poly)
{
    // The sign gives the winding: the corners (0,0), (1,0), (1,1) in x and z sum to 1, and the
    // build reverses a polygon with a positive sum. Height plays no part.
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i)
    {
        const Vector3& p = v[static_cast<size_t>(poly[i])];
        const Vector3& q = v[static_cast<size_t>(poly[(i + 1) % poly.size()])];
        a += p.x * q.z - q.x * p.z;
    }
    return a;
}

} // namespace

constexpr int kMaxCrowdAgents = 256;
// Agents may not be larger than this; NavMeshAgent clamps its radius to the same value, so change
// both together.
constexpr float kMaxAgentRadius = 4.0f;

NavDetour::NavDetour()
{
    // Counting starts at 1, so a serial of 0 belongs to no built mesh. The counter is atomic, so
    // meshes built on different threads still get different numbers.
    static std::atomic<uint64_t> built{0};
    serial = ++built;
}

NavDetour::~NavDetour()
{
    // The crowd and the query both point into the mesh, so the mesh is freed last.
    dtFreeCrowd(crowd_);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

dtCrowd* NavDetour::Crowd() const
{
    // Returns the crowd made earlier, or null while there is no mesh. The members are mutable so
    // that agents holding a const mesh can still bring the crowd into being.
    if (crowd_ || !mesh) return crowd_;
    crowd_ = dtAllocCrowd();
    if (!crowd_ || !crowd_->init(kMaxCrowdAgents, kMaxAgentRadius, mesh))
    {
        Log::Error("NavMesh: the agent crowd could not be made");
        dtFreeCrowd(crowd_);
        crowd_ = nullptr;
        return nullptr;
    }
    // Entry i of crowdMasks_ describes filter i of the crowd. Entry 0 is reserved for all areas,
    // which is what CrowdFilter falls back to.
    crowdMasks_.assign(1, NavMesh::kAllAreas);
    crowd_->getEditableFilter(0)->setIncludeFlags(FlagsOfAreaMask(NavMesh::kAllAreas));
    return crowd_;
}

int NavDetour::CrowdFilter(int areaMask) const
{
    // Makes the crowd if needed, as the mask list is filled there. The first new mask, say 3, is
    // stored after the all-areas entry and gets index 1; asking for 3 again finds that entry.
    if (!Crowd()) return 0;
    for (size_t i = 0; i < crowdMasks_.size(); ++i)
        if (crowdMasks_[i] == areaMask) return static_cast<int>(i);
    if (crowdMasks_.size() >= static_cast<size_t>(DT_CROWD_MAX_QUERY_FILTER_TYPE)) return 0;
    crowdMasks_.push_back(areaMask);
    const int index = static_cast<int>(crowdMasks_.size() - 1);
    dtQueryFilter* f = crowd_->getEditableFilter(index);
    f->setIncludeFlags(FlagsOfAreaMask(areaMask));
    f->setExcludeFlags(0);
    return index;
}

unsigned short AreaFlag(int area)
{
    // Detour flags have 16 bits, so area 2 gives 0x4 while areas 15 and 20 both give 0x8000.
    return static_cast<unsigned short>(1u << std::clamp(area, 0, 15));
}

unsigned short FlagsOfAreaMask(int areaMask)
{
    // Unsigned, so the shift below brings in zeros. A mask with just bit 20 becomes 0x8000 and
    // therefore also admits area 15; the mask -1 becomes 0xffff.
    const auto bits = static_cast<uint32_t>(areaMask);
    return static_cast<unsigned short>((bits & 0x7fffu) | ((bits >> 15) != 0 ? 0x8000u : 0u));
}

std::unique_ptr<NavDetour> BuildNavDetour(const NavMeshData& data, const std::string& owner)
{
    const std::vector<Vector3>& v = data.vertices;
    // Usable polygons, split into fans where they have more corners than Detour keeps; wound one way.
    std::vector<std::vector<int>> polys;
    std::vector<int> areas;
    // Maps an index in the data to the first Detour polygon made from it, -1 for a dropped one.
    // Links name data polygons, whose numbers shift once some are dropped or split.
    std::vector<int> firstPiece(data.polygons.size(), -1);
    std::vector<Vector3> centres(data.polygons.size());
    int dropped = 0;
    for (size_t i = 0; i < data.polygons.size(); ++i)
    {
        std::vector<int> p = data.polygons[i];
        const bool ok =
            p.size() >= 3 &&
            std::all_of(p.begin(), p.end(), [&](int k) { return k >= 0 && static_cast<size_t>(k) < v.size(); });
        if (!ok)
        {
            ++dropped;
            continue;
        }
        // Detour expects one winding; this one makes the normal of the first corners point up.
        if (SignedArea(v, p) > 0) std::reverse(p.begin(), p.end());
        int area = i < data.areas.size() ? data.areas[i] : 0;
        if (area < 0 || area > 31) area = 0;
        for (int k : p)
            centres[i] += v[static_cast<size_t>(k)];
        // The mean of the corners, later used as the end point of links to this polygon.
        centres[i] /= static_cast<float>(p.size());
        firstPiece[i] = static_cast<int>(polys.size());
        if (p.size() <= static_cast<size_t>(DT_VERTS_PER_POLYGON))
        {
            polys.push_back(std::move(p));
            areas.push_back(area);
            continue;
        }
        // A fan from corner 0 works because the polygons are convex. Eight corners give six
        // triangles: (0,1,2), (0,2,3) and so on to (0,6,7). The cuts between them are shared
        // edges, so the pieces are joined again as neighbours below.
        for (size_t k = 1; k + 1 < p.size(); ++k)
        {
            polys.push_back({p[0], p[k], p[k + 1]});
            areas.push_back(area);
        }
    }
    if (dropped > 0)
        Log::Errorf("NavMeshSurface on '{}': {} polygons with fewer than 3 vertices or bad indices dropped", owner,
                    dropped);
    if (polys.empty()) return nullptr;

    // The bounds cover corners in use, not stray vertices, which would otherwise make the grid
    // coarser.
    Vector3 lo = v[static_cast<size_t>(polys[0][0])], hi = lo;
    for (const auto& p : polys)
        for (int k : p)
        {
            lo = Vector3::Min(lo, v[static_cast<size_t>(k)]);
            hi = Vector3::Max(hi, v[static_cast<size_t>(k)]);
        }
    const float cs = CellFor(std::max(hi.x - lo.x, hi.z - lo.z));
    const float ch = CellFor(hi.y - lo.y);
    std::vector<unsigned short> verts;
    verts.reserve(v.size() * 3);
    // All vertices are packed, used or not, so the indices in the polygons stay valid. With a
    // lower bound of 0 and a cell of 1/1024, x = 2.5 becomes 2560. Clamping brings unused vertices
    // outside the bounds into range.
    for (const Vector3& p : v)
    {
        const auto q = [](float x, float lower, float cell)
        { return static_cast<unsigned short>(std::clamp(std::lround((x - lower) / cell), 0L, 65534L)); };
        verts.push_back(q(p.x, lo.x, cs));
        verts.push_back(q(std::isfinite(p.y) ? p.y : lo.y, lo.y, ch));
        verts.push_back(q(p.z, lo.z, cs));
    }

    // Neighbours across shared edges.
    constexpr int nvp = DT_VERTS_PER_POLYGON;
    // Each polygon takes 2 * nvp slots: vertex indices first, then the neighbour across each edge.
    // kNone marks an unused corner or an edge with no neighbour. With nvp 6, edge 1 of polygon 2
    // has its neighbour in slot 2 * 12 + 6 + 1 = 31.
    std::vector<unsigned short> packed(polys.size() * 2 * nvp, kNone);
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> edges; // edge -> (polygon, edge index)
    for (size_t i = 0; i < polys.size(); ++i)
        for (size_t k = 0; k < polys[i].size(); ++k)
        {
            const int a = polys[i][k], b = polys[i][(k + 1) % polys[i].size()];
            packed[i * 2 * nvp + k] = static_cast<unsigned short>(a);
            // The smaller index goes first, so both sides of an edge meet under one key whichever
            // way they run. Vertices are matched by index: two at the same place with different
            // indices do not join their polygons. Of three or more sides, the first two are
            // joined.
            edges[{std::min(a, b), std::max(a, b)}].emplace_back(static_cast<int>(i), static_cast<int>(k));
        }
    for (const auto& [edge, sides] : edges)
        if (sides.size() >= 2)
            for (size_t s = 0; s < 2; ++s)
                packed[static_cast<size_t>(sides[s].first) * 2 * nvp + nvp + static_cast<size_t>(sides[s].second)] =
                    static_cast<unsigned short>(sides[1 - s].first);

    // Links as two-way connections between polygon centres.
    std::vector<float> linkVerts, linkRadii;
    std::vector<unsigned short> linkFlags;
    std::vector<unsigned char> linkAreas, linkDirs;
    std::vector<unsigned int> linkIds;
    if (data.links.size() % 2 != 0)
        Log::Errorf("NavMeshSurface on '{}': links hold an odd number of polygon indices; the last is dropped", owner);
    // The test on i + 1 keeps an odd last index from being read as half of a pair.
    for (size_t i = 0; i + 1 < data.links.size(); i += 2)
    {
        const int a = data.links[i], b = data.links[i + 1];
        const auto valid = [&](int p)
        { return p >= 0 && static_cast<size_t>(p) < firstPiece.size() && firstPiece[static_cast<size_t>(p)] >= 0; };
        if (!valid(a) || !valid(b) || a == b)
        {
            Log::Errorf("NavMeshSurface on '{}': link {} - {} names a missing polygon; dropped", owner, a, b);
            continue;
        }
        for (const Vector3& c : {centres[static_cast<size_t>(a)], centres[static_cast<size_t>(b)]})
            linkVerts.insert(linkVerts.end(), {c.x, c.y, c.z});
        linkRadii.push_back(0.1f);
        // A link takes the area of its second polygon, so a mask without that area closes the link
        // in both directions.
        const int area = areas[static_cast<size_t>(firstPiece[static_cast<size_t>(b)])];
        linkFlags.push_back(AreaFlag(area));
        linkAreas.push_back(static_cast<unsigned char>(area));
        linkDirs.push_back(DT_OFFMESH_CON_BIDIR);
        // The id is the position of the pair in the data: the pair at 4 and 5 gets id 2 even if an
        // earlier one was dropped.
        linkIds.push_back(static_cast<unsigned int>(i / 2));
    }

    std::vector<unsigned short> flags;
    std::vector<unsigned char> polyAreas;
    for (int area : areas)
    {
        flags.push_back(AreaFlag(area));
        polyAreas.push_back(static_cast<unsigned char>(area));
    }
    // Zeroed first, so the fields not set below read as absent; without detail meshes Detour
    // triangulates the polygons itself. The pointers lead into local vectors, which must live
    // until dtCreateNavMeshData has copied them.
    dtNavMeshCreateParams params{};
    params.verts = verts.data();
    params.vertCount = static_cast<int>(v.size());
    params.polys = packed.data();
    params.polyFlags = flags.data();
    params.polyAreas = polyAreas.data();
    params.polyCount = static_cast<int>(polys.size());
    params.nvp = nvp;
    params.offMeshConVerts = linkVerts.data();
    params.offMeshConRad = linkRadii.data();
    params.offMeshConFlags = linkFlags.data();
    params.offMeshConAreas = linkAreas.data();
    params.offMeshConDir = linkDirs.data();
    params.offMeshConUserID = linkIds.data();
    params.offMeshConCount = static_cast<int>(linkRadii.size());
    params.walkableHeight = 2.0f;
    params.walkableRadius = 0.5f;
    params.walkableClimb = 0.5f;
    // The top is raised by 1 so that a flat surface still has a box with some height.
    params.bmin[0] = lo.x, params.bmin[1] = lo.y, params.bmin[2] = lo.z;
    params.bmax[0] = hi.x, params.bmax[1] = hi.y + 1.0f, params.bmax[2] = hi.z;
    params.cs = cs;
    params.ch = ch;
    params.buildBvTree = true;
    unsigned char* navData = nullptr;
    int navSize = 0;
    // Vertex indices are 16-bit and 0xffff is taken by kNone, so the vertex count is checked
    // before Detour gets the arrays.
    if (v.size() >= 0xffff || !dtCreateNavMeshData(&params, &navData, &navSize))
    {
        Log::Errorf("NavMeshSurface on '{}': the polygons do not make a navigation mesh", owner);
        return nullptr;
    }
    auto out = std::make_unique<NavDetour>();
    out->mesh = dtAllocNavMesh();
    out->query = dtAllocNavMeshQuery();
    if (!out->mesh || !out->query || dtStatusFailed(out->mesh->init(navData, navSize, DT_TILE_FREE_DATA)))
    {
        dtFree(navData); // a mesh that failed to take its tile does not own it
        Log::Errorf("NavMeshSurface on '{}': the navigation mesh could not be set up", owner);
        return nullptr;
    }
    // By now the mesh owns navData, so returning here frees everything through the destructor of
    // out.
    if (dtStatusFailed(out->query->init(out->mesh, kMaxQueryNodes)))
    {
        Log::Errorf("NavMeshSurface on '{}': the navigation query could not be set up", owner);
        return nullptr;
    }
    // Kept for CalculatePath, which sizes its widest goal search by them.
    out->boundsMin = lo;
    out->boundsMax = hi;
    return out;
}

} // namespace engine::detail
