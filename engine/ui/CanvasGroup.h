#pragma once
// Alpha, interaction and pointer blocking for a UI subtree. Groups nest: alphas multiply, and interaction or
// blocking is allowed only while every enabled group from the object up to (and including) the first one that
// ignores its parents allows it.

#include "engine/core/Component.h"

namespace engine
{

class SceneObject;
template <class T> struct FieldAccess;

class CanvasGroup final : public Behaviour
{
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha; }
    // Off: the selectables below ignore clicks (the pointer still lands on them).
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Off: the graphics below let the pointer through to what lies under them.
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

    // The combined values for an object (1 / true without groups).
    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);

private:
    friend struct FieldAccess<CanvasGroup>;
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace engine
