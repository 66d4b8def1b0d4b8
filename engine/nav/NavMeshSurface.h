#pragma once
// A navigation mesh placed in a scene: while enabled on an active object, NavMesh queries see its data.

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

#include <memory>

namespace engine
{

template <class T> struct FieldAccess;
namespace detail
{
struct NavDetour;
}

class NavMeshSurface final : public Behaviour
{
public:
    const NavMeshData& data() const { return data_; }
    // Replaces the mesh; bad polygons (fewer than 3 vertices, indices out of range) are logged and dropped.
    void SetData(NavMeshData data);

    // The Detour mesh of the data, built on the first query after a change; none when no polygon is usable.
    const detail::NavDetour* detour() const;

    NavMeshSurface();
    ~NavMeshSurface() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct FieldAccess<NavMeshSurface>;
    NavMeshData data_;
    mutable std::unique_ptr<detail::NavDetour> detour_;
    mutable bool built_ = false;
};

} // namespace engine
