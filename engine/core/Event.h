#pragma once
// Ordered callback list. Main thread only. A raise iterates a snapshot: a listener removed mid-raise is
// skipped if not yet reached, one added mid-raise waits for the next raise. A listener bound to an owner
// is never called once the owner is freed.

#include "engine/core/Object.h"
#include "engine/core/Threads.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine
{

using EventToken = uint64_t;

template <class... Args> class Event
{
public:
    using Callback = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&&) noexcept = default;
    Event& operator=(Event&&) noexcept = default;

    // Adds an unowned listener; added twice runs twice.
    EventToken Add(Callback fn) { return AddImpl(std::move(fn), {}, false); }
    // Adds a listener dropped when `owner` is freed.
    EventToken Add(const Object& owner, Callback fn) { return AddImpl(std::move(fn), owner.LifeAnchor(), true); }
    EventToken operator+=(Callback fn) { return Add(std::move(fn)); }

    void Remove(EventToken token)
    {
        AssertMainThread("Event::Remove");
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
        {
            if ((*it)->token == token)
            {
                (*it)->removed = true;
                listeners_.erase(it);
                return;
            }
        }
    }

    void Clear()
    {
        for (auto& l : listeners_)
            l->removed = true;
        listeners_.clear();
    }

    // Raises in order of addition; no listeners is a no-op.
    void Invoke(Args... args)
    {
        AssertMainThread("Event::Invoke");
        if (listeners_.empty()) return;
        Prune();
        Raise(listeners_, args...);
    }
    void operator()(Args... args) { Invoke(args...); }

    // A raise of today's listeners to run later (main thread); one removed or whose owner is freed by then is
    // skipped.
    Callback Snapshot() const
    {
        return [snapshot = listeners_](Args... args)
        {
            AssertMainThread("Event::Snapshot");
            Raise(snapshot, args...);
        };
    }

    // Number of live listeners.
    size_t Count() const
    {
        size_t n = 0;
        for (const auto& l : listeners_)
            n += !(l->owned && l->owner.expired());
        return n;
    }
    bool HasListeners() const { return Count() > 0; }

private:
    struct Listener
    {
        EventToken token;
        Callback fn;
        std::weak_ptr<void> owner;
        bool owned;
        bool removed = false;
    };

    EventToken AddImpl(Callback fn, std::weak_ptr<void> owner, bool owned)
    {
        AssertMainThread("Event::Add");
        Prune();
        const EventToken token = ++nextToken_;
        listeners_.push_back(std::make_shared<Listener>(Listener{token, std::move(fn), std::move(owner), owned}));
        return token;
    }

    static void Raise(std::vector<std::shared_ptr<Listener>> snapshot, Args... args)
    {
        for (const auto& l : snapshot)
        {
            if (l->removed || (l->owned && l->owner.expired())) continue;
            l->fn(args...);
        }
    }

    void Prune()
    {
        std::erase_if(listeners_, [](const auto& l) { return l->owned && l->owner.expired(); });
    }

    std::vector<std::shared_ptr<Listener>> listeners_;
    EventToken nextToken_ = 0;
};

} // namespace engine
