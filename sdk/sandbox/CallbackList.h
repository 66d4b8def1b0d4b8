#pragma once
// Ordered subscriber list for SDK callbacks that are raised on SDK worker threads while the main thread adds and
// removes listeners. A raise calls a snapshot in subscription order; a listener removed before the raise reaches it
// is skipped, one added during a raise waits for the next raise. Remove from another thread waits until a running
// call of that listener has returned, so a removed listener never runs after Remove returns (a listener may remove
// itself). An owner-bound listener is skipped once its owner is freed.

#include "engine/core/Object.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace sdk::sandbox
{

using CallbackToken = std::uint64_t;

namespace detail
{
// The listeners whose calls are running on this thread, innermost last (re-entrant removal must not wait on itself).
inline thread_local std::vector<const void*> tRunningListeners;
} // namespace detail

template <class... Args> class CallbackList
{
public:
    using Callback = std::function<void(Args...)>;

    CallbackList() = default;
    CallbackList(const CallbackList&) = delete;
    CallbackList& operator=(const CallbackList&) = delete;

    // Adds an unowned listener; added twice runs twice.
    CallbackToken Add(Callback fn) { return AddImpl(std::move(fn), {}, false); }
    // Adds a listener dropped once `owner` is freed.
    CallbackToken Add(const engine::Object& owner, Callback fn)
    {
        return AddImpl(std::move(fn), owner.LifeAnchor(), true);
    }
    CallbackToken operator+=(Callback fn) { return Add(std::move(fn)); }

    // Removes by token; unknown tokens are ignored.
    void Remove(CallbackToken token)
    {
        std::shared_ptr<Listener> gone;
        {
            std::lock_guard lock(mutex_);
            const auto it =
                std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& l) { return l->token == token; });
            if (it == listeners_.end()) return;
            gone = *it;
            listeners_.erase(it);
        }
        gone->removed.store(true);
        const auto& running = detail::tRunningListeners;
        if (std::find(running.begin(), running.end(), gone.get()) != running.end()) return;
        for (int n = gone->running.load(); n != 0; n = gone->running.load())
            gone->running.wait(n);
    }

    // Drops every listener without waiting for running calls.
    void Clear()
    {
        std::lock_guard lock(mutex_);
        for (auto& l : listeners_)
            l->removed.store(true);
        listeners_.clear();
    }

    // Calls every live listener in subscription order, on the calling thread.
    void Raise(Args... args) const
    {
        std::vector<std::shared_ptr<Listener>> snapshot;
        {
            std::lock_guard lock(mutex_);
            if (listeners_.empty()) return;
            snapshot = listeners_;
        }
        for (const auto& l : snapshot)
        {
            if (l->removed.load() || (l->owned && l->owner.expired())) continue;
            l->running.fetch_add(1);
            if (!l->removed.load())
            {
                detail::tRunningListeners.push_back(l.get());
                l->fn(args...);
                detail::tRunningListeners.pop_back();
            }
            l->running.fetch_sub(1);
            l->running.notify_all();
        }
    }
    void operator()(Args... args) const { Raise(args...); }

    // Number of live listeners.
    size_t Count() const
    {
        std::lock_guard lock(mutex_);
        return static_cast<size_t>(std::count_if(listeners_.begin(), listeners_.end(),
                                                 [](const auto& l) { return !(l->owned && l->owner.expired()); }));
    }

private:
    struct Listener
    {
        CallbackToken token = 0;
        Callback fn;
        std::weak_ptr<void> owner;
        bool owned = false;
        std::atomic<bool> removed{false};
        std::atomic<int> running{0}; // calls in progress, on any thread
    };

    CallbackToken AddImpl(Callback fn, std::weak_ptr<void> owner, bool owned)
    {
        auto l = std::make_shared<Listener>();
        l->fn = std::move(fn);
        l->owner = std::move(owner);
        l->owned = owned;
        std::lock_guard lock(mutex_);
        std::erase_if(listeners_, [](const auto& x) { return x->owned && x->owner.expired(); });
        l->token = ++next_;
        listeners_.push_back(l);
        return l->token;
    }

    mutable std::mutex mutex_; // guards listeners_ and next_; never held while a listener runs
    std::vector<std::shared_ptr<Listener>> listeners_;
    CallbackToken next_ = 0;
};

} // namespace sdk::sandbox
