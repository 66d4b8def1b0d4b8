#include "engine/nav/NavMeshSurface.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/nav/NavDetour.h"
#include "engine/nav/NavSurfaces.h"

namespace engine
{

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

void NavMeshSurface::SetData(NavMeshData data)
{
    data_ = std::move(data);
    detour_.reset();
    built_ = false;
}

void NavMeshSurface::OnEnable()
{
    Engine::Current().Service<NavSurfaces>().Add(*this);
}

void NavMeshSurface::OnDisable()
{
    if (NavSurfaces* s = Engine::Current().FindService<NavSurfaces>()) s->Remove(*this);
}

const detail::NavDetour* NavMeshSurface::detour() const
{
    if (!built_)
    {
        detour_ = detail::BuildNavDetour(data_, gameObject().name());
        built_ = true;
    }
    return detour_.get();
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
