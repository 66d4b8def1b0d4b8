/*
 * Computes each rect from anchors, pivot and size delta within the parent's rect, and writes the
 * resulting position to the Transform. Setters that can change a size or pivot lay out the whole
 * subtree from the top down, while rect() works upwards through the parents and stores nothing. A
 * root canvas that is not in world space breaks the chain: its size comes from the screen and its
 * Canvas places it. Transforms can therefore lag behind the fields until a setter or ForceUpdate
 * runs.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

#include <vector>

namespace engine
{

void RectTransform::SetAnchorMin(const Vector2& anchor)
{
    anchorMin_ = anchor;
    UpdateTree();
}

void RectTransform::SetAnchorMax(const Vector2& anchor)
{
    anchorMax_ = anchor;
    UpdateTree();
}

void RectTransform::SetPivot(const Vector2& pivot)
{
    pivot_ = pivot;
    UpdateTree();
}

void RectTransform::SetSizeDelta(const Vector2& size)
{
    sizeDelta_ = size;
    UpdateTree();
}

void RectTransform::SetAnchoredPosition(const Vector2& position)
{
    anchoredPosition_ = position;
    // Moving changes neither size nor pivot, so the children's layout still holds and no walk down
    // the tree is needed.
    SyncTransform();
}

Vector2 RectTransform::offsetMin() const
{
    // With size delta 100, pivot 0.5 and anchored x 10, the offsets are -40 here and 60 in
    // offsetMax.
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const
{
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(const Vector2& offset)
{
    const Vector2 change = offset - offsetMin();
    sizeDelta_ = sizeDelta_ - change;
    // Moving the position by this share keeps the opposite edge still. In the example of
    // offsetMin, raising the offset from -40 to -20 gives size delta 80 and position 20, and
    // offsetMax stays at 60.
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(change, Vector2::one() - pivot_);
    UpdateTree();
}

void RectTransform::SetOffsetMax(const Vector2& offset)
{
    const Vector2 change = offset - offsetMax();
    sizeDelta_ = sizeDelta_ + change;
    anchoredPosition_ = anchoredPosition_ + Vector2::Scale(change, pivot_);
    UpdateTree();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size)
{
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->rect().size() : Vector2::zero();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    // The anchors already contribute their share of the parent. For a width of 500 in a parent 800
    // wide with anchors 0.25 and 0.75, the delta is 500 - 400 = 100.
    sizeDelta_[i] = size - parentSize[i] * (anchorMax_[i] - anchorMin_[i]);
    UpdateTree();
}

RectTransform* RectTransform::parentRect() const
{
    const SceneObject* parent = gameObject().ParentObject();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const
{
    return gameObject().GetComponentInParent<Canvas>(true);
}

Canvas* RectTransform::ownCanvas() const
{
    const SceneObject& o = gameObject();
    // The cached pointer is used only while the object's component version is unchanged. A null
    // result is cached too, so objects without a canvas also skip the lookup.
    if (ownCanvasVersion_ != o.componentsVersion())
    {
        ownCanvas_ = o.GetComponent<Canvas>();
        ownCanvasVersion_ = o.componentsVersion();
    }
    return ownCanvas_;
}

Canvas* RectTransform::drivingCanvas() const
{
    Canvas* c = ownCanvas();
    return c && c->isRootCanvas() && c->renderMode() != RenderMode::WorldSpace ? c : nullptr;
}

RectTransform::Layout RectTransform::ComputeLayout() const
{
    // A 1920 by 1080 screen at scale 2 gives 960 by 540 units. The zero position is never applied,
    // because SyncTransform leaves such a canvas to PlaceRoot.
    if (const Canvas* c = drivingCanvas()) return {c->screenSize() / c->scaleFactor(), Vector2::zero()};
    const RectTransform* parent = parentRect();
    return LayoutIn(parent ? parent->rect() : Rect());
}

RectTransform::Layout RectTransform::LayoutIn(const Rect& pr) const
{
    // The anchors become points in the parent's own space, whose origin is the parent's pivot. For
    // a parent from -400 to 400, anchors 0 and 1, size delta -20, pivot 0.5 and anchored position
    // 0, the span is 800, the size 780 and the position 0.
    const Vector2 lo = pr.min() + Vector2::Scale(anchorMin_, pr.size());
    const Vector2 hi = pr.min() + Vector2::Scale(anchorMax_, pr.size());
    const Vector2 span = hi - lo;
    return {span + sizeDelta_, lo + Vector2::Scale(pivot_, span) + anchoredPosition_};
}

Rect RectTransform::rect() const
{
    return OwnRect(ComputeLayout().size, drivingCanvas() != nullptr);
}

Rect RectTransform::OwnRect(const Vector2& size, bool canvasDriven) const
{
    // A pivot at the canvas centre: a root canvas is placed by its Canvas.
    const Vector2 pivot = canvasDriven ? Vector2(0.5f, 0.5f) : pivot_;
    // The origin of a rect is its pivot: size 100 by 50 with pivot (0, 1) puts the minimum at (0,
    // -50).
    return Rect(-Vector2::Scale(pivot, size), size);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const
{
    const Rect r = rect();
    // The order is bottom left, top left, top right, bottom right.
    return {Vector3(r.xMin(), r.yMin(), 0), Vector3(r.xMin(), r.yMax(), 0), Vector3(r.xMax(), r.yMax(), 0),
            Vector3(r.xMax(), r.yMin(), 0)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const
{
    // TransformPoint reads stored transforms, so this rect and its parents are brought up to date
    // first. The cast is needed because that writes positions.
    const_cast<RectTransform*>(this)->ForceUpdate();
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& c : corners)
        c = transform().TransformPoint(c);
    return corners;
}

void RectTransform::SyncTransform()
{
    if (Canvas* c = drivingCanvas())
    {
        c->PlaceRoot();
        return;
    }
    MoveTo(ComputeLayout().localPosition);
}

void RectTransform::MoveTo(const Vector2& p)
{
    Transform& t = transform();
    const Vector3 current = t.localPosition();
    // Layout owns x and y only; z is carried over. An unchanged position is not written again.
    if (current.x != p.x || current.y != p.y) t.SetLocalPosition(Vector3(p.x, p.y, current.z));
}

void RectTransform::ForceUpdate()
{
    std::vector<RectTransform*> chain;
    // The chain stops at the first parent without a RectTransform, and it is then applied from the
    // outermost rect inwards. Siblings and children are left alone.
    for (RectTransform* r = this; r; r = r->parentRect())
        chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->SyncTransform();
}

void RectTransform::UpdateTree()
{
    bool canvasAbove = false;
    // This looks at every ancestor up to the first canvas, including those without a
    // RectTransform, which parentRect would not cross.
    for (const SceneObject* o = gameObject().ParentObject(); o != nullptr && !canvasAbove; o = o->ParentObject())
        canvasAbove = o->GetComponent<Canvas>() != nullptr;
    const RectTransform* parent = parentRect();
    LayoutTree(parent ? parent->rect() : Rect(), canvasAbove);
}

// Each object gets its parent's rect from the walk, so every rect in the tree is computed once.
void RectTransform::LayoutTree(const Rect& parentRect, bool canvasAbove)
{
    Canvas* own = ownCanvas();
    // This makes the same choice as drivingCanvas, but learns whether the canvas is a root from
    // the walk instead of searching the ancestors for each object.
    Canvas* driving = own != nullptr && !canvasAbove && own->renderMode() != RenderMode::WorldSpace ? own : nullptr;
    Vector2 size;
    if (driving != nullptr)
    {
        driving->PlaceRoot();
        size = driving->screenSize() / driving->scaleFactor();
    }
    else
    {
        const Layout layout = LayoutIn(parentRect);
        size = layout.size;
        MoveTo(layout.localPosition);
    }
    const Rect mine = OwnRect(size, driving != nullptr);
    const Transform& t = transform();
    // A child without a RectTransform ends its branch. Rects below it have no parent rect, so
    // their layout does not depend on this one.
    for (int i = 0; i < t.childCount(); ++i)
        if (auto* child = t.GetChild(i).gameObject().GetComponentExact<RectTransform>())
            child->LayoutTree(mine, canvasAbove || own != nullptr);
}

template <> struct FieldAccess<RectTransform>
{
    static constexpr auto anchorMin = &RectTransform::anchorMin_;
    static constexpr auto anchorMax = &RectTransform::anchorMax_;
    static constexpr auto pivot = &RectTransform::pivot_;
    static constexpr auto sizeDelta = &RectTransform::sizeDelta_;
    static constexpr auto anchoredPosition = &RectTransform::anchoredPosition_;
};

using RectFields = FieldAccess<RectTransform>;
// These names bind straight to the members, so a value written through them does not run
// UpdateTree as the setters do.
ZK_REFLECT(RectTransform, Component)
    .field("anchorMin", RectFields::anchorMin)
    .field("anchorMax", RectFields::anchorMax)
    .field("pivot", RectFields::pivot)
    .field("sizeDelta", RectFields::sizeDelta)
    .field("anchoredPosition", RectFields::anchoredPosition);

} // namespace engine
