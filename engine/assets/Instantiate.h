#pragma once
// Live copies of templates and scene objects.
//
// The copy has the original's tree: names, tags, layers, active flags, local poses and every component with its
// registered fields (FieldInfo::copy, in component order), and references into the copied tree (its root
// included, so a template that refers to itself makes copies that refer to themselves) re-pointed at the copy
// (FieldInfo::remap); references elsewhere are kept. Unregistered fields keep their constructor values. The copy's root
// is named "<name>(Clone)" and placed in the active scene, or under `parent`. Awake/OnEnable of the whole tree run
// before the call returns (data order); Start runs in the next frame. A component whose class is not registered cannot
// be copied: one error line names it and the copy goes without it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

#include <type_traits>

namespace engine
{

// At the original's world pose, as a root of the active scene.
SceneObject& Instantiate(const SceneObject& original);
// Under `parent` (none: the active scene's root). worldPositionStays keeps the original's world pose; otherwise
// its local pose becomes the pose relative to the parent.
SceneObject& Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays = false);
// At a world position and rotation, optionally under `parent`.
SceneObject& Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent = nullptr);

namespace detail
{
struct Placement
{
    Transform* parent = nullptr;
    bool worldPositionStays = false;
    bool posed = false;
    Vector3 position;
    Quaternion rotation;
    Scene* scene = nullptr; // a root copy's scene; none: the parent's, else the active scene
};
// Copies the tree of `original` and returns the copy of `wanted` (an object or component of that tree), or
// none when `wanted` could not be copied.
Object* InstantiateTree(const SceneObject& original, const Placement& placement, const Object& wanted);
} // namespace detail

// Component forms: copy the component's object (with its children) and return the copy's matching component;
// none when that component's class could not be copied.
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original)
{
    return dynamic_cast<T*>(detail::InstantiateTree(original.gameObject(), {}, original));
}
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, Transform* parent,
                                                        bool worldPositionStays = false)
{
    return dynamic_cast<T*>(detail::InstantiateTree(original.gameObject(), {parent, worldPositionStays}, original));
}
template <class T>
requires std::is_base_of_v<Component, T> T* Instantiate(const T& original, const Vector3& position,
                                                        const Quaternion& rotation, Transform* parent = nullptr)
{
    return dynamic_cast<T*>(
        detail::InstantiateTree(original.gameObject(), {parent, false, true, position, rotation}, original));
}

} // namespace engine
