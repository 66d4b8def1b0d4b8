#pragma once
// A loaded ad handed between the SDK threads that store it and the main thread that reads it: a shared pointer
// behind a small mutex, swapped whole, so a reader always holds a live ad. (The standard library's atomic shared
// pointer does the same with a lock the thread sanitizer cannot follow.)

#include <memory>
#include <mutex>
#include <utility>

namespace Tarn_Library::NET
{

template <class T> class LoadedAdSlot
{
public:
    std::shared_ptr<T> load() const
    {
        std::lock_guard lock(mutex_);
        return value_;
    }
    void store(std::shared_ptr<T> value)
    {
        std::shared_ptr<T> old;
        {
            std::lock_guard lock(mutex_);
            old = std::exchange(value_, std::move(value));
        }
        // `old` is released outside the lock: an ad's destructor may call back into the adapter.
    }
    std::shared_ptr<T> exchange(std::shared_ptr<T> value)
    {
        std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(value));
    }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<T> value_;
};

} // namespace Tarn_Library::NET
