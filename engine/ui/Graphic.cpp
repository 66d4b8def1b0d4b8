/*
 * Turns a screen point into a yes or no for one graphic. The point goes through the event camera
 * of the nearest canvas into the rect's own space, and a point inside the rect is then offered to
 * AcceptsPoint, which subclasses override. Rect and canvas are looked up on each call, so
 * reparenting needs no reset here.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine
{

RectTransform* Graphic::rectTransform() const
{
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const
{
    return gameObject().GetComponentInParent<Canvas>(true);
}

bool Graphic::Raycast(const Vector2& screenPoint) const
{
    const RectTransform* rt = rectTransform();
    if (!rt) return false;
    Vector2 local;
    const Canvas* c = canvas();
    const Camera* camera = c ? c->eventCamera() : nullptr;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, local)) return false;
    const Rect r = rt->rect();
    return r.Contains(local) && AcceptsPoint(local, r);
}

void Graphic::OnEnable()
{
    // The flag is never cleared, so switching the graphic off and on logs the error once per
    // instance.
    if (!rectTransform() && !reportedMissingRect_)
    {
        reportedMissingRect_ = true;
        Log::Errorf("{} on '{}' has no RectTransform; it takes no pointer hits", typeName(), name());
    }
}

template <> struct FieldAccess<Graphic>
{
    static constexpr auto color = &Graphic::color_;
    static constexpr auto raycastTarget = &Graphic::raycastTarget_;
};

ZK_REFLECT(Graphic, Behaviour)
    .field("color", FieldAccess<Graphic>::color)
    .field("raycastTarget", FieldAccess<Graphic>::raycastTarget);

} // namespace engine
