/*
 * Copies an object tree in two phases. CopyObject creates the objects and components and records
 * each original with its copy in a TreeRemapper; InstantiateTree then copies the registered fields
 * and re-points references through that map. The map has to be complete before the second phase,
 * because a field may refer to a part of the tree that is created later. All of this, the final
 * placement included, runs between BeginBuild and EndBuild. The public overloads differ only in
 * the Placement they pass.
 */
#include "engine/assets/Instantiate.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <cxxabi.h>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine
{
namespace
{

// Readable class name for log lines. The demangled buffer is malloc'ed, hence the free deleter; if
// demangling fails the raw type name is returned.
std::string ClassName(const Object& object)
{
    const char* mangled = typeid(object).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && demangled ? demangled.get() : mangled;
}

class TreeRemapper final : public RefRemapper
{
public:
    // An object that was not copied maps to itself, which keeps references to things outside the
    // tree.
    Object* Map(Object* original) const override
    {
        auto it = copies.find(original);
        return it == copies.end() ? original : it->second;
    }
    // Unlike Map, gives null for an object without a copy, so the caller can tell that it has
    // none.
    Object* CopyOf(const Object* original) const
    {
        auto it = copies.find(original);
        return it == copies.end() ? nullptr : it->second;
    }

    std::unordered_map<const Object*, Object*> copies;
};

// One component pair awaiting its fields. The list keeps creation order, a parent's components
// before its children's.
struct CopiedComponent
{
    Component* original;
    Component* copy;
    const TypeInfo* type;
};

// First phase: the object, its components (fields not yet copied) and, depth first, its children.
SceneObject& CopyObject(const SceneObject& original, Transform* parent, Scene& scene, const std::string& rootName,
                        TreeRemapper& map, std::vector<CopiedComponent>& copied)
{
    SceneObject& copy = Engine::Current().CreateObject(original.name(), &scene);
    map.copies[&original] = &copy;
    // A new object already has a transform, so it is mapped here; the component loop skips it and
    // the pose is set by hand below.
    map.copies[&original.transform()] = &copy.transform();
    copy.SetTag(original.tag());
    copy.SetLayer(original.layer());
    // Parented before the local pose is assigned, so the copy ends with exactly the original's
    // local values.
    if (parent) copy.transform().SetParent(parent, false);
    copy.SetActive(original.activeSelf());
    const Transform& from = original.transform();
    Transform& to = copy.transform();
    to.SetLocalPosition(from.localPosition());
    to.SetLocalRotation(from.localRotation());
    to.SetLocalScale(from.localScale());

    for (const auto& c : original.components())
    {
        if (c.get() == &from) continue;
        const TypeInfo* type = c->typeInfo();
        // A missing type, a type without a factory and a factory result that is no Component all
        // end in the error below.
        std::unique_ptr<Object> made = type && type->createObject ? type->createObject() : nullptr;
        auto* raw = dynamic_cast<Component*>(made.get());
        if (!raw)
        {
            Log::Errorf("Instantiate '{}': the component {} on '{}' has no registered type and is not copied", rootName,
                        ClassName(*c), original.name());
            continue;
        }
        // raw points to the object that made still owns; releasing it first leaves the new
        // unique_ptr as the sole owner.
        made.release();
        Component& added = copy.AddComponent(std::unique_ptr<Component>(raw));
        if (const auto* b = dynamic_cast<const Behaviour*>(c.get()))
            static_cast<Behaviour&>(added).SetEnabled(b->enabled());
        map.copies[c.get()] = &added;
        copied.push_back({c.get(), &added, type});
    }
    for (int i = 0; i < from.childCount(); ++i)
        CopyObject(from.GetChild(i).gameObject(), &to, scene, rootName, map, copied);
    return copy;
}

} // namespace

namespace detail
{

Object* InstantiateTree(const SceneObject& original, const Placement& placement, const Object& wanted)
{
    Engine& engine = Engine::Current();
    Scene* parentScene = placement.parent ? placement.parent->gameObject().scene() : nullptr;
    // The parent's scene wins over placement.scene, and the active scene is the last choice.
    Scene& scene = parentScene ? *parentScene : placement.scene ? *placement.scene : engine.activeScene();

    engine.BeginBuild();
    TreeRemapper map;
    std::vector<CopiedComponent> copied;
    SceneObject& root = CopyObject(original, nullptr, scene, original.name(), map, copied);

    // Second phase: fields, then references into the copied tree re-pointed at the copy.
    for (const auto& c : copied)
        for (const FieldInfo* f : c.type->AllFields())
            if (f->copy && f->self)
                if (void* dst = f->self(c.copy), *src = f->self(c.original); dst && src) f->copy(dst, src);
    // Runs after the copy pass, which brings over the original's references; remapping earlier
    // would be overwritten.
    for (const auto& c : copied)
        for (const FieldInfo* f : c.type->AllFields())
            if (f->remap && f->self)
                if (void* dst = f->self(c.copy)) f->remap(dst, map);

    root.SetName(original.name() + "(Clone)");
    Transform& t = root.transform();
    const Transform& from = original.transform();
    if (placement.posed)
    {
        // Parent first, world pose second: the pose then holds whatever the parent's own pose is.
        // The local scale stays the original's.
        t.SetParent(placement.parent, false);
        t.SetPositionAndRotation(placement.position, placement.rotation);
    }
    else if (placement.parent && !placement.worldPositionStays)
        t.SetParent(placement.parent, false);
    else
    {
        // The root has no parent yet, so world values can be set directly, and SetParent with true
        // then keeps them. An original at local x 2 under an unrotated, unscaled parent at x 10
        // gives a copy at world x 12.
        t.SetPositionAndRotation(from.position(), from.rotation());
        t.SetLocalScale(from.lossyScale());
        t.SetParent(placement.parent, true);
    }
    engine.EndBuild();
    // Null when wanted is a component that was skipped in the first phase.
    return map.CopyOf(&wanted);
}

} // namespace detail

SceneObject& Instantiate(const SceneObject& original)
{
    // Dereferencing is fine here because the root object itself is always in the map.
    return static_cast<SceneObject&>(*detail::InstantiateTree(original, {}, original));
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays)
{
    return static_cast<SceneObject&>(*detail::InstantiateTree(original, {parent, worldPositionStays}, original));
}

SceneObject& Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent)
{
    // The third value sets posed, so worldPositionStays, passed as false, is not consulted.
    return static_cast<SceneObject&>(
        *detail::InstantiateTree(original, {parent, false, true, position, rotation}, original));
}

} // namespace engine
