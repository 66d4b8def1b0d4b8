/*
 * Combines the canvas groups on an object and its ancestors into one alpha or one yes/no answer.
 * The three static queries share one upward walk, ForEachGroup, each passing a visitor that
 * accumulates the result and can end the walk early. Nothing is cached here, so every call walks
 * again.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine
{

namespace
{

// Visits the enabled groups that apply to `object`, nearest first; stop by returning false.
template <class F> void ForEachGroup(const SceneObject& object, F&& visit)
{
    for (const SceneObject* o = &object; o; o = o->ParentObject())
    {
        bool stop = false;
        for (CanvasGroup* g : o->GetComponents<CanvasGroup>())
        {
            // A disabled group contributes nothing, and its ignoreParentGroups does not stop the
            // walk either.
            if (!g->enabled()) continue;
            if (!visit(*g)) return;
            // Only noted here, so the other groups on the same object still count before the walk
            // ends.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
    }
}

} // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object)
{
    float alpha = 1;
    ForEachGroup(object,
                 [&](const CanvasGroup& g)
                 {
                     alpha *= g.alpha();
                     return true;
                 });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object)
{
    bool allowed = true;
    // The lambda returns the value it assigns, so the first refusing group ends the walk with
    // allowed left false.
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object)
{
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { return allowed = g.blocksRaycasts(); });
    return allowed;
}

template <> struct FieldAccess<CanvasGroup>
{
    static constexpr auto alpha = &CanvasGroup::alpha_;
    static constexpr auto interactable = &CanvasGroup::interactable_;
    static constexpr auto blocksRaycasts = &CanvasGroup::blocksRaycasts_;
    static constexpr auto ignoreParentGroups = &CanvasGroup::ignoreParentGroups_;
};

using GroupFields = FieldAccess<CanvasGroup>;
ZK_REFLECT(CanvasGroup, Behaviour)
    .field("alpha", GroupFields::alpha)
    .field("interactable", GroupFields::interactable)
    .field("blocksRaycasts", GroupFields::blocksRaycasts)
    .field("ignoreParentGroups", GroupFields::ignoreParentGroups);

} // namespace engine
