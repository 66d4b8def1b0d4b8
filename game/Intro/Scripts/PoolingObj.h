#pragma once
// A keyed pool of components: per key a first-in-first-out queue of inactive components waiting for reuse.
// Entries destroyed while queued (with their scene) are skipped; a component already queued is not queued twice.

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <deque>
#include <map>
#include <string>
#include <string_view>

namespace _0::WexloLib::Scripts::Common
{

template <class T> class PoolingObj
{
public:
    // The oldest queued component of key, under parent and activated; else a new copy of prefab under parent,
    // named key + "(Clone)".
    T* GetObject(std::string_view key, const T& prefab, engine::Transform* parent)
    {
        if (T* reused = TakeQueued(key))
        {
            reused->transform().SetParent(parent);
            reused->gameObject().SetActive(true);
            return reused;
        }
        return Named(engine::Instantiate(prefab, parent, false), key);
    }

    // As above; a reused component first gets the world position and rotation, then the parent; a new copy is
    // made at them.
    T* GetObject(std::string_view key, const T& prefab, const engine::Vector3& position,
                 const engine::Quaternion& rotation, engine::Transform* parent)
    {
        if (T* reused = TakeQueued(key))
        {
            reused->transform().SetPositionAndRotation(position, rotation);
            reused->transform().SetParent(parent);
            reused->gameObject().SetActive(true);
            return reused;
        }
        return Named(engine::Instantiate(prefab, position, rotation, parent), key);
    }

    // Deactivates the component's object, parks it under waitingParent and queues it under key.
    void ReturnObject(std::string_view key, T& component, engine::Transform* waitingParent)
    {
        std::deque<engine::Ref<T>>& queue = _pools[std::string(key)];
        if (std::find_if(queue.begin(), queue.end(), [&](const engine::Ref<T>& r) { return r == &component; }) !=
            queue.end())
        {
            engine::Log::Warningf("PoolingObj: \"{}\" is already waiting in pool \"{}\"", component.name(), key);
            return;
        }
        component.gameObject().SetActive(false);
        component.transform().SetParent(waitingParent);
        queue.emplace_back(&component);
    }

    // Live components waiting under key.
    size_t CountWaiting(std::string_view key) const
    {
        const auto it = _pools.find(key);
        if (it == _pools.end()) return 0;
        return static_cast<size_t>(std::count_if(it->second.begin(), it->second.end(),
                                                 [](const engine::Ref<T>& r)
                                                 { return r && !r->gameObject().destroyPending(); }));
    }

private:
    T* TakeQueued(std::string_view key)
    {
        const auto it = _pools.find(key);
        if (it == _pools.end()) return nullptr;
        while (!it->second.empty())
        {
            T* front = it->second.front().Get();
            it->second.pop_front();
            if (front && !front->gameObject().destroyPending()) return front;
        }
        return nullptr;
    }

    static T* Named(T* copy, std::string_view key)
    {
        if (copy) copy->gameObject().SetName(fmt::format("{}(Clone)", key));
        return copy;
    }

    std::map<std::string, std::deque<engine::Ref<T>>, std::less<>> _pools;
};

} // namespace _0::WexloLib::Scripts::Common
