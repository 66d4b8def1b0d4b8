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

    // Rebuilds the data from the walkable static colliders of the surface's scene (boxes and meshes on active
    // objects, no trigger, no body, on colliderLayers); false (logged) when nothing walkable is found.
    bool BuildFromColliders();
    // With buildFromColliders set, the first query after the surface is enabled builds its data so.
    bool buildFromColliders() const { return buildFromColliders_; }
    void SetBuildFromColliders(bool on) { buildFromColliders_ = collectPending_ = on; }
    int colliderLayers() const { return colliderLayers_; }
    void SetColliderLayers(int mask) { colliderLayers_ = mask; }
    const NavMeshBuildSettings& buildSettings() const { return buildSettings_; }
    void SetBuildSettings(const NavMeshBuildSettings& settings) { buildSettings_ = settings; }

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
    bool buildFromColliders_ = false;
    int colliderLayers_ = -1;
    NavMeshBuildSettings buildSettings_;
    mutable bool collectPending_ = false;
    mutable std::unique_ptr<detail::NavDetour> detour_;
    mutable bool built_ = false;
};

} // namespace engine
