#pragma once
// The keyed pool's demo: an item component and a scene-singleton manager that spawns and returns items.

#include "engine/core/Component.h"
#include "game/Intro/Scripts/PoolingObj.h"
#include "game/Intro/Scripts/SingletonMono.h"

namespace _0::WexloLib::Scripts::Common
{

class DemoItemPool : public engine::Behaviour
{
public:
    void Init() {}
};

class DemoPoolManager : public SingletonMono<DemoPoolManager>
{
public:
    engine::Ref<DemoItemPool> itemPrefab;
    engine::Ref<engine::Transform> waitingParent;

    // An item from pool "DemoItemPool" under parent; none (logged) without an item template.
    DemoItemPool* SpawnItem(engine::Transform* parent);
    // Back to the pool named after the item ("(Clone)" removed, spaces trimmed), parked under waitingParent.
    void RemoveItem(DemoItemPool& item);

private:
    PoolingObj<DemoItemPool> pool;
};

} // namespace _0::WexloLib::Scripts::Common
