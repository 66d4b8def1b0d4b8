/*
 * Reuses scene objects instead of creating and destroying them. Each pool has one entry per
 * template name, with a list of spawned and a list of parked instances. Awake builds the entries,
 * registers the pool by name and preloads; Spawn moves an instance from parked to spawned or makes
 * a new one, and Despawn moves it back. Instances destroyed elsewhere leave dead references, which
 * are dropped or skipped when the lists are used. PoolManager finds pools through a registry that
 * belongs to the current engine.
 */
#include "addons/pools/SpawnPool.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

#include <algorithm>

namespace addons::pools
{

namespace
{
// The live pools of this engine, in waking order.
struct PoolRegistry final : engine::EngineService
{
    explicit PoolRegistry(engine::Engine& /*engine*/) {}
    std::vector<engine::Ref<SpawnPool>> pools;

    SpawnPool* Find(std::string_view name)
    {
        std::erase_if(pools, [](const engine::Ref<SpawnPool>& p) { return !p || p->destroyPending(); });
        // Searched from the back, so of two pools with the same name the latest woken answers.
        for (auto it = pools.rbegin(); it != pools.rend(); ++it)
            if ((*it)->poolName == name) return it->Get();
        return nullptr;
    }
};

PoolRegistry& Registry()
{
    return engine::Engine::Current().Service<PoolRegistry>();
}

void DropDead(std::vector<engine::Ref<engine::SceneObject>>& list)
{
    // An object waiting for destruction still has a valid reference, so it is tested for
    // separately.
    std::erase_if(list, [](const engine::Ref<engine::SceneObject>& o) { return !o || o->destroyPending(); });
}

int LiveCount(const std::vector<engine::Ref<engine::SceneObject>>& list)
{
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const auto& o) { return o && !o->destroyPending(); }));
}
} // namespace

void SpawnPool::Awake()
{
    for (const PoolItem& item : items)
    {
        if (!item.prefab)
        {
            engine::Log::Errorf("Pool '{}': an item without a template", poolName);
            continue;
        }
        // Entries are looked up by the template's name, so two templates sharing a name would
        // clash; the first one keeps it.
        if (FindEntry(item.prefab->name()))
        {
            engine::Log::Errorf("Pool '{}': item '{}' listed twice", poolName, item.prefab->name());
            continue;
        }
        entries_.push_back({item.prefab->name(), item.prefab, {}, {}});
    }
    Registry().pools.emplace_back(*this);
    for (const PoolItem& item : items)
        if (item.prefab)
            if (Entry* entry = FindEntry(item.prefab->name()))
                for (int i = static_cast<int>(entry->parked.size()); i < item.preloadAmount; ++i)
                {
                    engine::SceneObject& copy = engine::Instantiate(*entry->prefab, &transform(), false);
                    Park(copy);
                    entry->parked.emplace_back(copy);
                }
}

void SpawnPool::OnDestroy()
{
    // Sweeps out empty references along with this pool.
    std::erase_if(Registry().pools, [this](const engine::Ref<SpawnPool>& p) { return !p || p.Get() == this; });
}

engine::Transform* SpawnPool::Spawn(std::string_view item, const engine::Vector3& position,
                                    const engine::Quaternion& rotation)
{
    Entry* entry = FindEntry(item);
    if (!entry || !entry->prefab)
    {
        engine::Log::Errorf("Pool '{}': no item '{}' to spawn", poolName, item);
        return nullptr;
    }
    // Must come before back() is used below, so that the instance taken is a live one.
    DropDead(entry->parked);
    engine::SceneObject* instance = nullptr;
    if (!entry->parked.empty())
    {
        instance = entry->parked.back().Get();
        entry->parked.pop_back();
        // Posed while still inactive, so it does not appear for a moment at its parked place.
        instance->transform().SetPositionAndRotation(position, rotation);
        instance->SetActive(true);
    }
    else
    {
        // Nothing is parked, so the pool grows; there is no upper limit.
        instance = &engine::Instantiate(*entry->prefab, position, rotation, &transform());
        instance->SetActive(true);
    }
    DropDead(entry->spawned);
    // Listed before the message goes out, so an OnSpawned handler can already despawn the
    // instance.
    entry->spawned.emplace_back(*instance);
    instance->SendMessage("OnSpawned");
    return &instance->transform();
}

void SpawnPool::Despawn(engine::Transform& instance)
{
    engine::SceneObject& object = instance.gameObject();
    bool parked = false;
    Entry* entry = EntryOf(object, parked);
    // Covers both an object this pool does not hold and a second despawn of one already parked.
    if (!entry || parked)
    {
        engine::Log::Warningf("Pool '{}': {} is not spawned; despawn ignored", poolName, object.name());
        return;
    }
    // Taken off the list before the message, so a Despawn from inside OnDespawned finds no entry
    // and is ignored with a warning.
    std::erase_if(entry->spawned, [&](const engine::Ref<engine::SceneObject>& o) { return o.Get() == &object; });
    // Sent while the object has not yet been deactivated or moved by Park.
    object.SendMessage("OnDespawned");
    Park(object);
    entry->parked.emplace_back(object);
}

bool SpawnPool::IsSpawned(const engine::Transform& instance) const
{
    for (const Entry& e : entries_)
        for (const auto& o : e.spawned)
            if (o.Get() == &instance.gameObject()) return true;
    return false;
}

int SpawnPool::SpawnedCount(std::string_view item) const
{
    const Entry* e = FindEntry(item);
    // Dead references are left out of the count but stay in the list, as this method is const.
    return e ? LiveCount(e->spawned) : 0;
}

int SpawnPool::ParkedCount(std::string_view item) const
{
    const Entry* e = FindEntry(item);
    return e ? LiveCount(e->parked) : 0;
}

const SpawnPool::Entry* SpawnPool::FindEntry(std::string_view item) const
{
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.name == item; });
    return it == entries_.end() ? nullptr : &*it;
}

SpawnPool::Entry* SpawnPool::FindEntry(std::string_view item)
{
    // Casting const away is valid here because this overload runs on a non-const pool.
    return const_cast<Entry*>(std::as_const(*this).FindEntry(item));
}

SpawnPool::Entry* SpawnPool::EntryOf(const engine::SceneObject& instance, bool& parked)
{
    for (Entry& e : entries_)
    {
        for (const auto& o : e.spawned)
            if (o.Get() == &instance) return parked = false, &e;
        for (const auto& o : e.parked)
            if (o.Get() == &instance) return parked = true, &e;
    }
    return nullptr;
}

void SpawnPool::Park(engine::SceneObject& instance)
{
    // Leaves the object inactive under the pool at its origin; the caller adds it to the parked
    // list.
    instance.SetActive(false);
    instance.transform().SetParent(&transform(), false);
    instance.transform().SetLocalPosition({0, 0, 0});
}

SpawnPool* PoolManager::Find(std::string_view poolName)
{
    SpawnPool* pool = Registry().Find(poolName);
    if (!pool) engine::Log::Errorf("No pool named '{}'", poolName);
    return pool;
}

// The same lookup as Find but without the error line, for callers that expect a pool may be
// absent.
bool PoolManager::Exists(std::string_view poolName)
{
    return Registry().Find(poolName) != nullptr;
}

ZK_REFLECT(PoolItem).field("prefab", &PoolItem::prefab).field("preloadAmount", &PoolItem::preloadAmount);
ZK_REFLECT(SpawnPool, engine::Behaviour).field("poolName", &SpawnPool::poolName).field("items", &SpawnPool::items);

} // namespace addons::pools
