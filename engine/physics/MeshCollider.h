#pragma once
// A static triangle mesh from data (level geometry). It never moves with a body: on an object with a Rigidbody
// it stands as a static collider at its object's pose. Triangles face the side their winding makes clockwise
// (left-handed); casts ignore back faces.

#include "engine/physics/Collider.h"

#include <vector>

namespace engine
{

class MeshCollider final : public Collider
{
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Three vertex indices per triangle; out-of-range indices and a trailing partial triangle are logged
    // and dropped when the mesh is built.
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> triangles);

    ColliderShape shape() const override;

private:
    friend struct FieldAccess<MeshCollider>;
    std::vector<Vector3> vertices_;
    std::vector<int> triangles_;
};

} // namespace engine
