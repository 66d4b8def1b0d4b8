/*
 * Collects the box and mesh colliders of a scene as one triangle soup, has it made into walkable
 * polygons, and makes the Detour mesh from them when a query asks for it. Two flags hold the work
 * back: collectPending_ stands for a collider pass still to be done, built_ for a detour_ that
 * matches data_. detour() settles them in that order, because a successful pass ends in SetData,
 * which clears built_. Enabling and disabling the surface enters it in the NavSurfaces service and
 * takes it out again.
 */
#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavDetour.h"
#include "engine/nav/NavRecast.h"
#include "engine/nav/NavSurfaces.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"

#include <array>

namespace engine
{

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::SetData(NavMeshData data)
{
    data_ = std::move(data);
    // Frees the mesh made from the old data, so a pointer that detour() returned earlier must not
    // be used after this.
    detour_.reset();
    built_ = false;
}

void NavMeshSurface::OnEnable()
{
    // Set anew on every enable, so a surface that was off while its colliders changed collects
    // them again.
    collectPending_ = buildFromColliders_;
    Engine::Current().Service<NavSurfaces>().Add(*this);
}

void NavMeshSurface::OnDisable()
{
    if (NavSurfaces* s = Engine::Current().FindService<NavSurfaces>()) s->Remove(*this);
}

bool NavMeshSurface::BuildFromColliders()
{
    // Cleared before the work, so a failed pass is not repeated by each later query; data_ then
    // keeps what it had.
    collectPending_ = false;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    const Scene* scene = gameObject().scene();
    for (const SceneObject* o : scene ? scene->objects() : std::vector<SceneObject*>{})
    {
        // Bit n of the mask admits layer n: a mask of 5 takes layers 0 and 2, and the default of
        // -1 takes them all.
        if (!o->activeInHierarchy() || !((colliderLayers_ >> o->layer()) & 1) ||
            o->GetComponentInParent<Rigidbody>(true))
            continue;
        const Transform& t = o->transform();
        for (const BoxCollider* box : o->GetComponents<BoxCollider>())
        {
            if (!box->enabled() || box->isTrigger()) continue;
            const int base = static_cast<int>(vertices.size());
            const Vector3 half = box->size() * 0.5f;
            // The bits of i choose the corner: 1 for +x, 2 for +y, 4 for +z. Corner 5 is thus (+x,
            // -y, +z), and face {0, 2, 6, 4} is the -x side.
            for (int i = 0; i < 8; ++i)
                vertices.push_back(
                    t.TransformPoint(box->center() + Vector3(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                                             i & 4 ? half.z : -half.z)));
            // Two triangles per face, each wound so that its normal points out of the box.
            static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
            const Vector3 middle = t.TransformPoint(box->center());
            for (const auto& f : kFaces)
                for (const auto& tri : {std::array{f[0], f[1], f[2]}, std::array{f[0], f[2], f[3]}})
                {
                    std::array<int, 3> idx{base + tri[0], base + tri[1], base + tri[2]};
                    const Vector3& a = vertices[static_cast<size_t>(idx[0])];
                    const Vector3& b = vertices[static_cast<size_t>(idx[1])];
                    const Vector3& c = vertices[static_cast<size_t>(idx[2])];
                    // Compares the triangle's normal with the direction from the box's middle to
                    // the triangle, and turns it round if it points inward. Testing after the
                    // transform also covers mirroring scales. For a unit box at the origin,
                    // corners 0, 2, 6 give the normal (1, 0, 0) at x = -0.5, so the product is
                    // -0.5 and two indices swap. Recast judges slope by the normal, so an inward
                    // top face would not be walkable.
                    if (Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f - middle) < 0)
                        std::swap(idx[1], idx[2]);
                    triangles.insert(triangles.end(), idx.begin(), idx.end());
                }
        }
        for (const MeshCollider* mesh : o->GetComponents<MeshCollider>())
        {
            if (!mesh->enabled() || mesh->isTrigger()) continue;
            const int base = static_cast<int>(vertices.size());
            const int count = static_cast<int>(mesh->vertices().size());
            for (const Vector3& v : mesh->vertices())
                vertices.push_back(t.TransformPoint(v));
            const auto& tris = mesh->triangles();
            // Left-over indices at the end are ignored, and a triangle with one bad index is
            // dropped whole: once base is added, that index could name a vertex of another
            // collider.
            for (size_t i = 0; i + 2 < tris.size(); i += 3)
                if (tris[i] >= 0 && tris[i] < count && tris[i + 1] >= 0 && tris[i + 1] < count && tris[i + 2] >= 0 &&
                    tris[i + 2] < count)
                    for (size_t k = 0; k < 3; ++k)
                        triangles.push_back(base + tris[i + k]);
        }
    }
    NavMeshData built;
    std::string error;
    if (!detail::BuildWalkableMesh(vertices, triangles, buildSettings_, built, error))
    {
        Log::Errorf("NavMeshSurface on '{}': no mesh from colliders: {}", gameObject().name(), error);
        return false;
    }
    SetData(std::move(built));
    return true;
}

const detail::NavDetour* NavMeshSurface::detour() const
{
    // A query may thus replace data_ although the method is const.
    if (collectPending_) const_cast<NavMeshSurface*>(this)->BuildFromColliders();
    if (!built_)
    {
        detour_ = detail::BuildNavDetour(data_, gameObject().name());
        // Set even when no mesh came out, so unusable data is tried once and not on each query.
        built_ = true;
    }
    return detour_.get();
}

// The surface's friend, which hands pointers to its private members to the reflection table below.
template <> struct FieldAccess<NavMeshSurface>
{
    static constexpr auto data = &NavMeshSurface::data_;
    static constexpr auto buildFromColliders = &NavMeshSurface::buildFromColliders_;
    static constexpr auto colliderLayers = &NavMeshSurface::colliderLayers_;
    static constexpr auto buildSettings = &NavMeshSurface::buildSettings_;
};

ZK_REFLECT(NavMeshData)
    .field("vertices", &NavMeshData::vertices)
    .field("polygons", &NavMeshData::polygons)
    .field("areas", &NavMeshData::areas)
    .field("links", &NavMeshData::links);
ZK_REFLECT(NavMeshBuildSettings)
    .field("agentRadius", &NavMeshBuildSettings::agentRadius)
    .field("agentHeight", &NavMeshBuildSettings::agentHeight)
    .field("maxSlope", &NavMeshBuildSettings::maxSlope)
    .field("stepHeight", &NavMeshBuildSettings::stepHeight)
    .field("cellSize", &NavMeshBuildSettings::cellSize);
ZK_REFLECT(NavMeshSurface, Behaviour)
    .field("data", FieldAccess<NavMeshSurface>::data)
    .field("buildFromColliders", FieldAccess<NavMeshSurface>::buildFromColliders)
    .field("colliderLayers", FieldAccess<NavMeshSurface>::colliderLayers)
    .field("buildSettings", FieldAccess<NavMeshSurface>::buildSettings);

} // namespace engine
