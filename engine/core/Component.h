#pragma once
// Components attach to one scene object; behaviours add the enabled flag, the lifecycle hooks, routines and
// delayed calls.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <concepts>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct RoutineTimer;
class TypeInfo;
class Behaviour;

namespace detail
{
template <class T> void JoinHookPasses(T& made);
}

class Component : public Object
{
public:
    SceneObject& gameObject() const { return *object_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // The registered type of this component, or none for unregistered classes.
    const TypeInfo* typeInfo() const;
    // The short registered class name ("" when unregistered).
    std::string_view typeName() const;

protected:
    Component() = default;

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* object_ = nullptr;
};

// Behaviours receive lifecycle hooks in the frame order of Engine::Step.
class Behaviour : public Component
{
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and awoken.
    bool isActiveAndEnabled() const { return live_; }

    // Routines: the first step runs inside StartRoutine. On an inactive object: an error and an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls of registered methods by name, in scaled time.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float periodSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // Lifecycle hooks; the engine calls them (see Engine::Step for the order).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The frame hooks. A class joins a hook's pass when it or a base between it and Behaviour declares the hook,
    // so an override may call its base's version; these do nothing.
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}

    // Whether the component is a behaviour whose class declares a trigger or collision hook (every behaviour
    // of a class made where that is not known).
    static bool HearsContacts(const Component& c) { return (c.passFlags_ & HookContacts) != 0; }

protected:
    // Every pass until the made class is known (detail::JoinHookPasses).
    Behaviour() { passFlags_ = HookUpdate | HookLateUpdate | HookFixedUpdate | HookContacts; }

private:
    friend class Engine;
    friend class SceneObject;
    template <class T> friend void detail::JoinHookPasses(T& made);
    void AddInvoke(std::string_view method, float delaySeconds, float periodSeconds);

    enum Hook : uint8_t
    {
        HookUpdate = 1,
        HookLateUpdate = 2,
        HookFixedUpdate = 4,
        HookContacts = 8, // not a pass: the physics world delivers contacts to these
        Runnable = 128,   // live and started: the passes call it
    };
    void SetHookPasses(uint8_t hooks)
    {
        constexpr int kHooks = HookUpdate | HookLateUpdate | HookFixedUpdate | HookContacts;
        passFlags_ = static_cast<uint8_t>((passFlags_ & ~kHooks) | hooks);
    }
    void SetRunnable()
    {
        passFlags_ = static_cast<uint8_t>(live_ && started_ ? passFlags_ | Runnable : passFlags_ & ~Runnable);
    }

    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false; // OnEnable delivered, OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool freeing_ = false;
    int executionOrder_ = 0;
    uint64_t creationSeq_ = 0;
    std::vector<std::shared_ptr<RoutineTimer>> timers_;
};

namespace detail
{
// A hook is inherited when T's name for it still means Behaviour's own (an inaccessible redeclaration counts as one).
template <class T>
concept InheritsUpdate = requires
{
    {
        &T::Update
        } -> std::same_as<void (Behaviour::*)()>;
};
template <class T>
concept InheritsLateUpdate = requires
{
    {
        &T::LateUpdate
        } -> std::same_as<void (Behaviour::*)()>;
};
template <class T>
concept InheritsFixedUpdate = requires
{
    {
        &T::FixedUpdate
        } -> std::same_as<void (Behaviour::*)()>;
};
template <class T>
concept InheritsContactHooks = requires
{
    {
        &T::OnTriggerEnter
        } -> std::same_as<void (Behaviour::*)(Collider&)>;
    {
        &T::OnTriggerStay
        } -> std::same_as<void (Behaviour::*)(Collider&)>;
    {
        &T::OnTriggerExit
        } -> std::same_as<void (Behaviour::*)(Collider&)>;
    {
        &T::OnCollisionEnter
        } -> std::same_as<void (Behaviour::*)(const Collision&)>;
    {
        &T::OnCollisionStay
        } -> std::same_as<void (Behaviour::*)(const Collision&)>;
    {
        &T::OnCollisionExit
        } -> std::same_as<void (Behaviour::*)(const Collision&)>;
};

// Sets the passes a newly made object of class T joins; a no-op for anything but a behaviour.
template <class T> void JoinHookPasses(T& made)
{
    if constexpr (std::is_base_of_v<Behaviour, T>)
    {
        uint8_t flags = 0;
        if constexpr (!InheritsUpdate<T>) flags |= Behaviour::HookUpdate;
        if constexpr (!InheritsLateUpdate<T>) flags |= Behaviour::HookLateUpdate;
        if constexpr (!InheritsFixedUpdate<T>) flags |= Behaviour::HookFixedUpdate;
        if constexpr (!InheritsContactHooks<T>) flags |= Behaviour::HookContacts;
        static_cast<Behaviour&>(made).SetHookPasses(flags);
    }
}
} // namespace detail

} // namespace engine

// The GetComponent family of Component is defined beside SceneObject.
#include "engine/core/SceneObject.h"
