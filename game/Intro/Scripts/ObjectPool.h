#pragma once
// A plain pool of copies of one template, kept under a spawner. Handed-out objects are in ListCurrent, returned
// ones in ListAvailable; entries destroyed with their scene are skipped and dropped.

#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace _0::WexloLib::Scripts::Common
{

class ObjectPool
{
public:
    ObjectPool(const engine::SceneObject& prefab, engine::Transform& spawner);

    // Raised with an object RemoveObj has taken back.
    engine::Event<engine::SceneObject&> OnObjRemoved;

    std::vector<engine::SceneObject*> ListCurrent();
    std::vector<engine::SceneObject*> ListAvailable();

    // The first available object (a new copy when none is), moved to the end of ListCurrent. Its active state is
    // not changed. None (logged) when the template is gone.
    engine::SceneObject* GetObjInPool();
    // A new copy of the template under the spawner, appended to ListAvailable.
    engine::SceneObject* InitantiateObj();
    // Takes back a handed-out object: to the end of ListAvailable, under the spawner. Anything else is ignored.
    void RemoveObj(engine::SceneObject& obj);
    void RemoveAllCurrentObj();
    // Destroys every available object; handed-out ones are untouched.
    void DestroyListAvailable();

private:
    void Prune();

    engine::Ref<const engine::SceneObject> prefab;
    engine::Ref<engine::Transform> spawner;
    std::vector<engine::Ref<engine::SceneObject>> listCurrent;
    std::vector<engine::Ref<engine::SceneObject>> listAvailable;
};

} // namespace _0::WexloLib::Scripts::Common
