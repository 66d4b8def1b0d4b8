#pragma once
// A named object in a scene: tag, layer, active flag, a Transform and an ordered list of components.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine
{

class Scene;
class Transform;

class SceneObject final : public Object
{
public:
    // A new active object at the root of the active scene.
    static SceneObject& Create(std::string name = "New Game Object");
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Runs OnEnable/OnDisable at once for every behaviour whose effective state changes.
    void SetActive(bool active);

    Transform& transform() const { return *transform_; }
    Scene* scene() const { return scene_; }

    // Adds a component; Awake (and OnEnable when active and enabled) run before this returns, unless the
    // object is inactive (then at its first activation) or is being built from data (then after all fields).
    template <class T, class... A> T& AddComponent(A&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::unique_ptr<T>(new T(std::forward<A>(args)...));
        T& ref = *owned;
        detail::JoinHookPasses(ref);
        Attach(std::move(owned));
        return ref;
    }
    // Adds a component made elsewhere (the data loader's factories); same hooks as AddComponent.
    Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }

    // First component of type T or derived from it.
    template <class T> T* GetComponent() const
    {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
        return nullptr;
    }
    // First component whose class is exactly T.
    template <class T> T* GetComponentExact() const
    {
        for (const auto& c : components_)
        {
            const Component& component = *c;
            if (typeid(component) == typeid(T))
                return static_cast<T*>(c.get());
        }
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        T* found = nullptr;
        VisitTree(includeInactive, [&](const SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        VisitTree(includeInactive, [&](const SceneObject& o) {
            for (auto* t : o.GetComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    // This object, then its ancestors.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const SceneObject* o = this; o; o = o->ParentObject())
            if (includeInactive || o->activeInHierarchy())
                if (auto* t = o->GetComponent<T>())
                    return t;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (const SceneObject* o = this; o; o = o->ParentObject())
            if (includeInactive || o->activeInHierarchy())
                for (auto* t : o->GetComponents<T>())
                    out.push_back(t);
        return out;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Changes whenever a component is added or removed (for caches of what the components offer).
    uint32_t componentsVersion() const { return componentsVersion_; }

    // Calls the registered method `method` on every behaviour of this object, enabled or not, in component
    // order, when the object is active. No receiver is silent.
    void SendMessage(std::string_view method);

    // Depth-first walk over this object and its descendants; stop by returning false.
    template <class F> bool VisitTree(bool includeInactive, F&& visit) const;
    SceneObject* ParentObject() const;
    int ChildCount() const;
    SceneObject& ChildAt(int index) const;

private:
    friend class Engine;
    friend class Transform;
    explicit SceneObject(std::string name);
    Component& Attach(std::unique_ptr<Component> component);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool freeing_ = false;
    uint64_t creationSeq_ = 0;
    Scene* scene_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint32_t componentsVersion_ = 0;
};

template <class T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const { return object_->GetComponents<T>(); }
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const
{
    return object_->GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return object_->GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const
{
    return object_->GetComponentInParent<T>(includeInactive);
}

} // namespace engine

#include "engine/core/Transform.h"

namespace engine
{
template <class F> bool SceneObject::VisitTree(bool includeInactive, F&& visit) const
{
    if (!includeInactive && !activeInHierarchy_)
        return true;
    if (!visit(*this))
        return false;
    for (int i = 0; i < ChildCount(); ++i)
        if (!ChildAt(i).VisitTree(includeInactive, visit))
            return false;
    return true;
}
} // namespace engine
