#pragma once
// The lifetime anchor behind every Object (what Ref<T> observes), with an optional notice when its object is
// freed: systems that keep raw pointers to many objects (the tween store) are told once instead of checking each
// object every frame. Main thread only, like freeing.

#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

namespace engine
{

class LifeWatch
{
public:
    using Notice = void (*)(void* context, const Object* object);

    LifeWatch() = default;
    LifeWatch(const LifeWatch&) = delete;
    LifeWatch& operator=(const LifeWatch&) = delete;
    ~LifeWatch()
    {
        const std::vector<Watcher> watchers = std::move(watchers_);
        for (const Watcher& w : watchers)
            w.notice(w.context, w.object);
    }

    // The anchor of a live object.
    static LifeWatch& Of(const Object& object) { return *static_cast<LifeWatch*>(object.LifeAnchor().lock().get()); }

    // Calls notice(context, object) when the object is freed, once.
    void Add(Notice notice, void* context, const Object* object) { watchers_.push_back({notice, context, object}); }
    void Remove(Notice notice, void* context)
    {
        std::erase_if(watchers_, [&](const Watcher& w) { return w.notice == notice && w.context == context; });
    }

private:
    struct Watcher
    {
        Notice notice;
        void* context;
        const Object* object;
    };
    std::vector<Watcher> watchers_;
};

} // namespace engine
