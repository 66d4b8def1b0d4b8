#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavSurfaces.h"

#include <algorithm>
#include <map>

namespace engine
{

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::SetData(NavMeshData data)
{
    data_ = std::move(data);
    graph_.reset();
}

void NavMeshSurface::OnEnable()
{
    Engine::Current().Service<NavSurfaces>().Add(*this);
}

void NavMeshSurface::OnDisable()
{
    if (NavSurfaces* s = Engine::Current().FindService<NavSurfaces>()) s->Remove(*this);
}

const NavMeshSurface::Graph& NavMeshSurface::graph() const
{
    if (graph_) return *graph_;
    graph_ = std::make_unique<Graph>();
    Graph& g = *graph_;
    g.vertices = data_.vertices;
    const std::string& owner = gameObject().name();
    std::vector<int> kept(data_.polygons.size(), -1);
    int dropped = 0;
    for (size_t i = 0; i < data_.polygons.size(); ++i)
    {
        const std::vector<int>& p = data_.polygons[i];
        const bool ok =
            p.size() >= 3 && std::all_of(p.begin(), p.end(),
                                         [&](int v) { return v >= 0 && static_cast<size_t>(v) < g.vertices.size(); });
        if (!ok)
        {
            ++dropped;
            continue;
        }
        Graph::Polygon poly;
        poly.vertices = p;
        for (int v : p)
            poly.centre += g.vertices[static_cast<size_t>(v)];
        poly.centre /= static_cast<float>(p.size());
        const int area = i < data_.areas.size() ? data_.areas[i] : 0;
        poly.areaBit = area >= 0 && area < 32 ? static_cast<int>(1u << area) : 1;
        kept[i] = static_cast<int>(g.polygons.size());
        g.polygons.push_back(std::move(poly));
    }
    if (dropped > 0)
        Log::Errorf("NavMeshSurface on '{}': {} polygons with fewer than 3 vertices or bad indices dropped", owner,
                    dropped);

    // Polygons sharing an edge are neighbours, crossing at the edge's midpoint.
    std::map<std::pair<int, int>, std::vector<int>> edges;
    for (size_t i = 0; i < g.polygons.size(); ++i)
    {
        const auto& v = g.polygons[i].vertices;
        for (size_t k = 0; k < v.size(); ++k)
        {
            const int a = v[k], b = v[(k + 1) % v.size()];
            edges[{std::min(a, b), std::max(a, b)}].push_back(static_cast<int>(i));
        }
    }
    for (const auto& [edge, polys] : edges)
    {
        const Vector3 mid =
            (g.vertices[static_cast<size_t>(edge.first)] + g.vertices[static_cast<size_t>(edge.second)]) * 0.5f;
        for (int a : polys)
            for (int b : polys)
                if (a != b) g.polygons[static_cast<size_t>(a)].neighbours.emplace_back(b, mid);
    }
    if (data_.links.size() % 2 != 0)
        Log::Errorf("NavMeshSurface on '{}': links hold an odd number of polygon indices; the last is dropped", owner);
    for (size_t i = 0; i + 1 < data_.links.size(); i += 2)
    {
        const int a = data_.links[i], b = data_.links[i + 1];
        const auto valid = [&](int p)
        { return p >= 0 && static_cast<size_t>(p) < kept.size() && kept[static_cast<size_t>(p)] >= 0; };
        if (!valid(a) || !valid(b) || a == b)
        {
            Log::Errorf("NavMeshSurface on '{}': link {} - {} names a missing polygon; dropped", owner, a, b);
            continue;
        }
        auto& pa = g.polygons[static_cast<size_t>(kept[static_cast<size_t>(a)])];
        auto& pb = g.polygons[static_cast<size_t>(kept[static_cast<size_t>(b)])];
        pa.neighbours.emplace_back(kept[static_cast<size_t>(b)], pb.centre);
        pb.neighbours.emplace_back(kept[static_cast<size_t>(a)], pa.centre);
    }
    return g;
}

template <> struct FieldAccess<NavMeshSurface>
{
    static constexpr auto data = &NavMeshSurface::data_;
};

ZK_REFLECT(NavMeshData)
    .field("vertices", &NavMeshData::vertices)
    .field("polygons", &NavMeshData::polygons)
    .field("areas", &NavMeshData::areas)
    .field("links", &NavMeshData::links);
ZK_REFLECT(NavMeshSurface, Behaviour).field("data", FieldAccess<NavMeshSurface>::data);

} // namespace engine
