/*
 * Moves objects between two lists of references: GetObjInPool takes from the front of the
 * available list, and RemoveObj appends to its end, so the longest-waiting object is reused first.
 * Both prune entries whose object is gone before they touch the lists. InitantiateObj feeds the
 * available list, so a new copy takes the same path as a returned one.
 */
#include "game/Intro/Scripts/ObjectPool.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace _0::WexloLib::Scripts::Common
{
namespace
{

// Filters into a new vector and leaves the pool's lists unchanged, so a caller may take or return
// objects while iterating over the result.
std::vector<engine::SceneObject*> Live(const std::vector<engine::Ref<engine::SceneObject>>& list)
{
    std::vector<engine::SceneObject*> out;
    for (const auto& r : list)
        if (engine::SceneObject* o = r.Get(); o && !o->destroyPending()) out.push_back(o);
    return out;
}

} // namespace

ObjectPool::ObjectPool(const engine::SceneObject& prefab, engine::Transform& spawner)
    : prefab(&prefab), spawner(&spawner)
{
}

std::vector<engine::SceneObject*> ObjectPool::ListCurrent()
{
    return Live(listCurrent);
}

std::vector<engine::SceneObject*> ObjectPool::ListAvailable()
{
    return Live(listAvailable);
}

void ObjectPool::Prune()
{
    const auto dead = [](const engine::Ref<engine::SceneObject>& r) { return !r || r->destroyPending(); };
    std::erase_if(listCurrent, dead);
    std::erase_if(listAvailable, dead);
}

engine::SceneObject* ObjectPool::GetObjInPool()
{
    Prune();
    // A successful InitantiateObj has appended its copy, so front() below always has an element.
    if (listAvailable.empty() && !InitantiateObj()) return nullptr;
    // Held as a copy, because the erase below would invalidate a reference into the vector.
    const engine::Ref<engine::SceneObject> taken = listAvailable.front();
    listAvailable.erase(listAvailable.begin());
    listCurrent.push_back(taken);
    return taken.Get();
}

engine::SceneObject* ObjectPool::InitantiateObj()
{
    const engine::SceneObject* source = prefab.Get();
    if (!source)
    {
        engine::Log::Error("ObjectPool: the template is gone; no copy made");
        return nullptr;
    }
    engine::SceneObject& copy = engine::Instantiate(*source, spawner.Get(), false);
    listAvailable.emplace_back(&copy);
    return &copy;
}

void ObjectPool::RemoveObj(engine::SceneObject& obj)
{
    Prune();
    const auto it = std::find_if(listCurrent.begin(), listCurrent.end(), [&](const auto& r) { return r == &obj; });
    // Returning the same object twice ends here, since the first return took it off this list; it
    // cannot become available twice.
    if (it == listCurrent.end()) return;
    listCurrent.erase(it);
    listAvailable.emplace_back(&obj);
    obj.transform().SetParent(spawner.Get());
    // Raised last, when the object is already listed as available and parented to the spawner.
    OnObjRemoved.Invoke(obj);
}

void ObjectPool::RemoveAllCurrentObj()
{
    // Pruned again before each pass, since a handler of OnObjRemoved may destroy other objects;
    // the front entry is therefore live when dereferenced.
    for (Prune(); !listCurrent.empty(); Prune())
        RemoveObj(*listCurrent.front().Get());
}

void ObjectPool::DestroyListAvailable()
{
    for (const auto& r : listAvailable)
        engine::Destroy(r.Get());
    listAvailable.clear();
}

} // namespace _0::WexloLib::Scripts::Common
