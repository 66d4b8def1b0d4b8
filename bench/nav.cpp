// Path queries on a city-sized navigation mesh: the engine's Detour queries beside the A* over polygon
// adjacency the engine used before (kept here only for the comparison), same mesh, same queries, one run.
// Mesh: 1.2 km square of 20 m cells, every third row and column a street, the rest blocks (no mesh).

#include "bench/Interleaved.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <limits>
#include <map>
#include <queue>
#include <random>
#include <vector>

namespace
{

using namespace engine;

// Builds one flat street mesh and one list of start and end pairs, then times the same 1,000 path
// queries through NavMesh::CalculatePath and through a hand-written A*. City feeds both a
// NavMeshSurface and Graph, which derives neighbours from shared edges once and answers its
// queries from them. Queries reseeds its generator on each call, so both benchmarks walk identical
// pairs. Setup stays outside the timed loops, and the summed path corners keep the results in use.
constexpr int kCells = 60; // per side
constexpr float kCell = 20.0f;
constexpr int kQueries = 1000;

// 20 of the 60 rows and 20 of the 60 columns are streets. The blocks are the remaining 40 x 40
// cells, which leaves 3,600 - 1,600 = 2,000 polygons.
bool Street(int i, int j)
{
    return i % 3 == 0 || j % 3 == 0;
}

NavMeshData City()
{
    NavMeshData d;
    // All 61 x 61 corners are emitted, even those inside blocks that no polygon uses, so a
    // corner's index follows from its position alone.
    for (int j = 0; j <= kCells; ++j)
        for (int i = 0; i <= kCells; ++i)
            d.vertices.emplace_back(kCell * static_cast<float>(i), 0.0f, kCell * static_cast<float>(j));
    // A row holds 61 corners, one more than its cells. Cell (0, 0) becomes {0, 61, 62, 1} and cell
    // (1, 0) becomes {1, 62, 63, 2}, sharing corners 1 and 62.
    const auto at = [](int i, int j) { return i + (kCells + 1) * j; };
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i)
            if (Street(i, j)) d.polygons.push_back({at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)});
    return d;
}

// Start and end points on streets.
std::vector<std::pair<Vector3, Vector3>> Queries()
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> cell(0, kCells - 1);
    // Keeps points about 2 m or more from the cell's edges, so rounding does not decide which cell
    // holds them.
    std::uniform_real_distribution<float> inside(0.1f, 0.9f);
    const auto point = [&]
    {
        int i = 0, j = 0;
        // Draws again until the cell is a street; about 4 in 9 draws land on a block.
        do
        {
            i = cell(rng);
            j = cell(rng);
        } while (!Street(i, j));
        return Vector3(kCell * (static_cast<float>(i) + inside(rng)), 0, kCell * (static_cast<float>(j) + inside(rng)));
    };
    std::vector<std::pair<Vector3, Vector3>> out;
    for (int q = 0; q < kQueries; ++q)
        out.emplace_back(point(), point());
    return out;
}

// ---- The previous A*: polygon centres, shared-edge midpoints -------------------------------------------------

struct Graph
{
    struct Polygon
    {
        std::vector<int> vertices;
        Vector3 centre;
        std::vector<std::pair<int, Vector3>> neighbours;
    };
    std::vector<Vector3> vertices;
    std::vector<Polygon> polygons;

    explicit Graph(const NavMeshData& d) : vertices(d.vertices)
    {
        // Keyed by the two corner indices, smaller first, because neighbouring cells walk their
        // common edge in opposite directions: 62 to 1 and 1 to 62 both give (1, 62).
        std::map<std::pair<int, int>, std::vector<int>> edges;
        for (const auto& p : d.polygons)
        {
            Polygon poly{p, {}, {}};
            for (int v : p)
                poly.centre += vertices[static_cast<size_t>(v)];
            poly.centre /= static_cast<float>(p.size());
            // polygons.size() is the index this polygon is about to get, so its edges must be
            // entered before the push_back below.
            for (size_t k = 0; k < p.size(); ++k)
                edges[{std::min(p[k], p[(k + 1) % p.size()]), std::max(p[k], p[(k + 1) % p.size()])}].push_back(
                    static_cast<int>(polygons.size()));
            polygons.push_back(std::move(poly));
        }
        for (const auto& [e, ps] : edges)
        {
            const Vector3 mid =
                (vertices[static_cast<size_t>(e.first)] + vertices[static_cast<size_t>(e.second)]) * 0.5f;
            // An edge with two polygons links them both ways; an edge on the border of the mesh
            // has one and links nothing.
            for (int a : ps)
                for (int b : ps)
                    if (a != b) polygons[static_cast<size_t>(a)].neighbours.emplace_back(b, mid);
        }
    }

    // The polygon under p (the mesh is flat and made of axis-aligned cells), by scanning as the old query did.
    int Under(const Vector3& p) const
    {
        // The nearest centre belongs to the containing cell because the cells are equal squares. A
        // point inside a block would get a nearby street cell instead. With no polygons the result
        // is -1, which Path cannot use as an index.
        int best = -1;
        float bestD = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < polygons.size(); ++i)
        {
            const float d = Vector3::Distance(polygons[i].centre, p);
            if (d < bestD) bestD = d, best = static_cast<int>(i);
        }
        return best;
    }

    // Searches polygon by polygon. A step costs centre to edge midpoint to next centre, 10 + 10 =
    // 20 m between adjacent cells. The result starts with the end point, then lists the crossings
    // back towards the start. If both points share a polygon, or the goal is not reached, it holds
    // just the two end points.
    std::vector<Vector3> Path(const Vector3& from, const Vector3& to) const
    {
        const int start = Under(from), goal = Under(to);
        const size_t n = polygons.size();
        std::vector<float> cost(n, std::numeric_limits<float>::infinity());
        std::vector<int> parent(n, -1);
        std::vector<Vector3> via(n);
        std::vector<bool> closed(n, false);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        cost[static_cast<size_t>(start)] = 0;
        open.emplace(Vector3::Distance(polygons[static_cast<size_t>(start)].centre, to), start);
        while (!open.empty())
        {
            const int at = open.top().second;
            open.pop();
            // A polygon is pushed again whenever a cheaper way to it turns up, and the older
            // entries stay in the heap. They are dropped here once the cheapest has been handled.
            if (closed[static_cast<size_t>(at)]) continue;
            closed[static_cast<size_t>(at)] = true;
            if (at == goal) break;
            const auto& poly = polygons[static_cast<size_t>(at)];
            for (const auto& [next, crossing] : poly.neighbours)
            {
                // The straight line to the target never exceeds the remaining route, so apart from
                // rounding a closed polygon already has its lowest cost.
                if (closed[static_cast<size_t>(next)]) continue;
                const auto& np = polygons[static_cast<size_t>(next)];
                const float c = cost[static_cast<size_t>(at)] + Vector3::Distance(poly.centre, crossing) +
                                Vector3::Distance(crossing, np.centre);
                if (c < cost[static_cast<size_t>(next)])
                {
                    cost[static_cast<size_t>(next)] = c;
                    parent[static_cast<size_t>(next)] = at;
                    via[static_cast<size_t>(next)] = crossing;
                    open.emplace(c + Vector3::Distance(np.centre, to), next);
                }
            }
        }
        std::vector<Vector3> corners{to};
        // The start is closed at the first pop, so its parent stays -1 and ends this walk.
        for (int at = goal; parent[static_cast<size_t>(at)] >= 0; at = parent[static_cast<size_t>(at)])
            corners.push_back(via[static_cast<size_t>(at)]);
        corners.push_back(from);
        return corners;
    }
};

void BM_PathsDetour(benchmark::State& state)
{
    Engine engine;
    engine.CreateObject("City").AddComponent<NavMeshSurface>().SetData(City());
    const auto queries = Queries();
    NavMeshPath warm;
    NavMesh::CalculatePath(queries[0].first, queries[0].second, NavMesh::kAllAreas, warm); // builds the mesh
    size_t corners = 0;
    for (auto _ : state)
        for (const auto& [from, to] : queries)
        {
            // A new path for each query keeps its storage in the timed cost, as the vector
            // returned by Graph::Path is on the other side.
            NavMeshPath path;
            NavMesh::CalculatePath(from, to, NavMesh::kAllAreas, path);
            corners += path.corners.size();
        }
    benchmark::DoNotOptimize(corners);
    state.SetItemsProcessed(state.iterations() * kQueries);
}

void BM_PathsPreviousAStar(benchmark::State& state)
{
    // Deriving the neighbours is not timed, but the two scans over 2,000 polygons in each query
    // are.
    const Graph graph(City());
    const auto queries = Queries();
    size_t corners = 0;
    for (auto _ : state)
        for (const auto& [from, to] : queries)
            corners += graph.Path(from, to).size();
    benchmark::DoNotOptimize(corners);
    state.SetItemsProcessed(state.iterations() * kQueries);
}

BENCHMARK(BM_PathsDetour)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_PathsPreviousAStar)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    engine::Log::SetConsole(false);
    FastestReporter reporter;
    if (const int failed = RunBenchmarks(argc, argv, &reporter, false)) return failed;
    reporter.PrintRatio("1,000 city path queries Detour / previous A*", "BM_PathsDetour", "BM_PathsPreviousAStar", 1.0);
    return 0;
}
