/*
 * Owns a triangle mesh and exposes it as a collider shape; SetMesh replaces both lists before
 * reporting one change.
 */
#include "engine/physics/MeshCollider.h"

#include "engine/core/Reflection.h"

namespace engine
{

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles)
{
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ShapeChanged();
}

ColliderShape MeshCollider::shape() const
{
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    // Pointers to the collider's own lists, not copies: they are valid only while it lives, and
    // SetMesh changes what they show.
    s.vertices = &vertices_;
    s.triangles = &triangles_;
    return s;
}

template <> struct FieldAccess<MeshCollider>
{
    static constexpr auto vertices = &MeshCollider::vertices_;
    static constexpr auto triangles = &MeshCollider::triangles_;
};

ZK_REFLECT(MeshCollider, Collider)
    .field("vertices", FieldAccess<MeshCollider>::vertices)
    .field("triangles", FieldAccess<MeshCollider>::triangles);

} // namespace engine
