#pragma once
// Named object pools. A SpawnPool holds copies of its item templates under its own object: Spawn reactivates a
// parked copy (or makes one), Despawn deactivates it and parks it again. A reused copy keeps its fields; it gets
// OnEnable on every spawn and Start only the first time. Every spawn sends "OnSpawned" and every despawn
// "OnDespawned" to the copy's behaviours (SendMessage: no receiver is silent).
//
//   SpawnPool* pool = PoolManager::Find("Citizen");
//   engine::Transform* fx = pool->Spawn("YellowBuff", position, rotation);
//   ...
//   pool->Despawn(*fx);

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <string_view>
#include <vector>

namespace addons::pools
{

struct PoolItem
{
    engine::Ref<engine::SceneObject> prefab; // a template; the item's name is the template root's name
    int preloadAmount = 0;                   // copies made and parked when the pool wakes
};

class SpawnPool final : public engine::Behaviour
{
public:
    // ---- Editor fields -------------------------------------------------------------------------------------
    std::string poolName = "Citizen";
    std::vector<PoolItem> items;

    // ---- Spawning ------------------------------------------------------------------------------------------
    // A copy of the named item at the pose, active; none (one error line) for an item the pool does not hold.
    engine::Transform* Spawn(std::string_view item, const engine::Vector3& position,
                             const engine::Quaternion& rotation);
    // Deactivates a spawned copy and parks it under the pool; a copy not spawned now (a second despawn, a foreign
    // object) is one warning and no change.
    void Despawn(engine::Transform& instance);
    bool IsSpawned(const engine::Transform& instance) const;

    // ---- State ---------------------------------------------------------------------------------------------
    bool HasItem(std::string_view item) const { return FindEntry(item) != nullptr; }
    int SpawnedCount(std::string_view item) const;
    int ParkedCount(std::string_view item) const;

    void Awake() override;
    void OnDestroy() override;

private:
    struct Entry
    {
        std::string name;
        engine::Ref<engine::SceneObject> prefab;
        std::vector<engine::Ref<engine::SceneObject>> spawned;
        std::vector<engine::Ref<engine::SceneObject>> parked; // last parked is reused first
    };
    const Entry* FindEntry(std::string_view item) const;
    Entry* FindEntry(std::string_view item);
    Entry* EntryOf(const engine::SceneObject& instance, bool& parked);
    void Park(engine::SceneObject& instance);

    std::vector<Entry> entries_;
};

class PoolManager
{
public:
    // The live pool of that name (the latest woken when several); none (one error line) when there is none.
    static SpawnPool* Find(std::string_view poolName);
    static bool Exists(std::string_view poolName);
};

} // namespace addons::pools
