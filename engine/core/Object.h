#pragma once
// Base of everything the engine owns (scene objects, components, assets) and the weak handle to it.

#include <cstdint>
#include <memory>
#include <type_traits>

namespace engine
{

class Engine;

// Engine-owned object. Code never deletes one: it is freed by the engine (end of frame, scene unload).
class Object
{
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    uint64_t instanceId() const { return instanceId_; }
    // True once Destroy was called, until the engine frees the object at the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    // The lifetime anchor that Ref<T> observes.
    std::weak_ptr<void> LifeAnchor() const { return life_; }

protected:
    Object();

private:
    friend class Engine;
    friend class Behaviour;
    // Kept next to the vtable pointer: the frame passes read both for every behaviour.
    uint8_t passFlags_ = 0;
    bool destroyPending_ = false;
    std::shared_ptr<void> life_;
    uint64_t instanceId_;
};

// Weak handle to an engine object: reads as none once its target is freed.
template <class T> class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other)
    {
        Reset(other.Get());
    }

    void Reset(T* target = nullptr)
    {
        ptr_ = target;
        life_ = target ? static_cast<const Object*>(target)->LifeAnchor() : std::weak_ptr<void>{};
    }

    // The target, or nullptr once it has been freed.
    T* Get() const { return ptr_ && !life_.expired() ? ptr_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }

    template <class U> bool operator==(const Ref<U>& other) const { return Get() == other.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const T* other) const { return Get() == other; }

private:
    template <class> friend class Ref;
    T* ptr_ = nullptr;
    std::weak_ptr<void> life_;
};

// Dynamic cast of a handle; none when the target is gone or of another type.
template <class T, class U> Ref<T> RefCast(const Ref<U>& r) { return Ref<T>(dynamic_cast<T*>(r.Get())); }

} // namespace engine
