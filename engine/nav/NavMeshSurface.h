#pragma once
// A navigation mesh placed in a scene: while enabled on an active object, NavMesh queries see its data.

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

#include <memory>
#include <utility>
#include <vector>

namespace engine
{

template <class T> struct FieldAccess;

class NavMeshSurface final : public Behaviour
{
public:
    const NavMeshData& data() const { return data_; }
    // Replaces the mesh; bad polygons (fewer than 3 vertices, indices out of range) are logged and dropped.
    void SetData(NavMeshData data);

    // Built form, made on first query after a change.
    struct Graph
    {
        struct Polygon
        {
            std::vector<int> vertices;
            Vector3 centre;
            int areaBit = 1;
            std::vector<std::pair<int, Vector3>> neighbours; // polygon, crossing point (shared edge midpoint)
        };
        std::vector<Vector3> vertices;
        std::vector<Polygon> polygons;
    };
    const Graph& graph() const;

    NavMeshSurface();
    ~NavMeshSurface() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct FieldAccess<NavMeshSurface>;
    NavMeshData data_;
    mutable std::unique_ptr<Graph> graph_;
};

} // namespace engine
