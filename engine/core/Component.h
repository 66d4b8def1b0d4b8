#pragma once
// Components attach to one scene object; behaviours add the enabled flag, the lifecycle hooks, routines and
// delayed calls.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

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
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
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

protected:
    Behaviour() { passFlags_ = HookUpdate | HookLateUpdate | HookFixedUpdate; } // cleared by a base hook's call

private:
    friend class Engine;
    friend class SceneObject;
    void AddInvoke(std::string_view method, float delaySeconds, float periodSeconds);

    enum Hook : uint8_t
    {
        HookUpdate = 1,
        HookLateUpdate = 2,
        HookFixedUpdate = 4,
        Runnable = 128, // live and started: the passes call it
    };
    void SetRunnable() { passFlags_ = static_cast<uint8_t>(live_ && started_ ? passFlags_ | Runnable : passFlags_ & ~Runnable); }

    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;       // OnEnable delivered, OnDisable not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool freeing_ = false;
    int executionOrder_ = 0;
    uint64_t creationSeq_ = 0;
    std::vector<std::shared_ptr<RoutineTimer>> timers_;
};

} // namespace engine

// The GetComponent family of Component is defined beside SceneObject.
#include "engine/core/SceneObject.h"
