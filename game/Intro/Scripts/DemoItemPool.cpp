/*
 * Spawns items from a keyed pool and puts them back. SpawnItem uses a fixed key, while RemoveItem
 * works the key out from the item's name, so an item whose cleaned name is not "DemoItemPool" goes
 * back under a different key.
 */
#include "game/Intro/Scripts/DemoItemPool.h"

#include "engine/core/Reflection.h"

namespace _0::WexloLib::Scripts::Common
{
namespace
{

std::string PoolKeyOf(std::string name)
{
    // Removes each "(Clone)", 7 characters long, so " Item(Clone)(Clone)" ends as "Item" after the
    // trim below.
    for (size_t at = name.find("(Clone)"); at != std::string::npos; at = name.find("(Clone)"))
        name.erase(at, 7);
    // A name of spaces only gives an empty key; without this test substr would throw on npos.
    const size_t first = name.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return name.substr(first, name.find_last_not_of(' ') - first + 1);
}

} // namespace

DemoItemPool* DemoPoolManager::SpawnItem(engine::Transform* parent)
{
    const DemoItemPool* prefab = itemPrefab.Get();
    if (!prefab)
    {
        engine::Log::Error("DemoPoolManager: no item template set");
        return nullptr;
    }
    return pool.GetObject("DemoItemPool", *prefab, parent);
}

void DemoPoolManager::RemoveItem(DemoItemPool& item)
{
    pool.ReturnObject(PoolKeyOf(item.name()), item, waitingParent.Get());
}

ZK_REFLECT(DemoItemPool, engine::Behaviour).fullName("_0.WexloLib.Scripts.Common.DemoItemPool");
ZK_REFLECT(DemoPoolManager, SingletonMono<DemoPoolManager>)
    .fullName("_0.WexloLib.Scripts.Common.DemoPoolManager")
    .field("itemPrefab", &DemoPoolManager::itemPrefab)
    .field("waitingParent", &DemoPoolManager::waitingParent);

} // namespace _0::WexloLib::Scripts::Common
