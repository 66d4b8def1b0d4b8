/*
 * Implements the parts of SceneObject that need the engine, the Transform or the reflection
 * registry. Hierarchy questions go through the Transform, so they follow its parent links.
 * SetActive and Attach first update the object's own fields and then tell the engine, which
 * therefore sees the new state.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"

namespace engine
{

SceneObject& SceneObject::Create(std::string name) { return Engine::Current().CreateObject(std::move(name)); }

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}
SceneObject::~SceneObject() = default;

SceneObject* SceneObject::ParentObject() const
{
    // Null for a root, and also while no Transform has been attached yet.
    Transform* p = transform_ ? transform_->parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

int SceneObject::ChildCount() const { return transform_->childCount(); }
SceneObject& SceneObject::ChildAt(int index) const { return transform_->GetChild(index).gameObject(); }

void SceneObject::SetActive(bool active)
{
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    Engine::Current().RefreshActiveTree(*this);
}

void SceneObject::SetLayer(int layer)
{
    if (layer_ == layer) return;
    layer_ = layer;
    transform().ReportChange();
}

Component& SceneObject::Attach(std::unique_ptr<Component> component)
{
    Component& ref = *component;
    // The owner is set and the component stored before the engine is notified, since hooks run
    // from there may already call GetComponent.
    ref.object_ = this;
    components_.push_back(std::move(component));
    ++componentsVersion_;
    // The first Transform attached stays the object's transform; a later one never replaces it.
    if (auto* t = dynamic_cast<Transform*>(&ref); t && !transform_)
        transform_ = t;
    if (Engine* engine = Engine::TryCurrent())
        engine->OnComponentAttached(ref);
    return ref;
}

void SceneObject::SendMessage(std::string_view method)
{
    if (!activeInHierarchy_)
        return;
    // Snapshot: a receiver may add components.
    std::vector<Ref<Behaviour>> receivers;
    for (const auto& c : components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()))
            receivers.emplace_back(b);
    // Each Ref is resolved just before its call, so one that an earlier receiver has made null is
    // skipped.
    for (auto& r : receivers)
        if (Behaviour* b = r.Get())
            Registry::CallMethod(*b, method);
}

} // namespace engine

namespace engine
{
ZK_REFLECT(SceneObject).method("SetActive", &SceneObject::SetActive);
ZK_REFLECT(Component);
ZK_REFLECT(Behaviour, Component).method("set_enabled", &Behaviour::SetEnabled);
ZK_REFLECT(Transform, Component);
} // namespace engine
