#pragma once
// The layout of a UI object, added beside its Transform: anchors in the parent's rect, a pivot, a size delta and an
// anchored position. The rect follows from the parent's rect (a root screen-space canvas: the screen); the
// Transform's local x, y are kept equal to the layout (setters at once, every UI object in step 3, and before any
// query here), so Transform reads and world corners agree with the anchors. Rotation, scale and z stay the
// Transform's own.
//
// Why beside and not instead of Transform: every object keeps one Transform for the hierarchy and the world pose,
// and only UI objects pay for anchors; the layout drives the Transform, never the other way round.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>

namespace engine
{

class Canvas;
template <class T> struct FieldAccess;

class RectTransform final : public Component
{
public:
    enum class Axis
    {
        Horizontal,
        Vertical
    };

    // ---- Layout fields (normalised anchors and pivot; sizes and positions in canvas units) ------------------
    Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& anchor);
    Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& anchor);
    Vector2 pivot() const { return pivot_; }
    void SetPivot(const Vector2& pivot);
    // The size beyond the anchors' span (the whole size when both anchors meet).
    Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& size);
    // The pivot's offset from the anchors' reference point.
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vector2& position);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& offset);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& offset);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // ---- Results ---------------------------------------------------------------------------------------------
    // The rect in the object's own space, origin at the pivot.
    Rect rect() const;
    float width() const { return rect().width; }
    float height() const { return rect().height; }
    // Corners in the object's own space and in the world: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;
    // The RectTransform of the parent object; none at a UI root.
    RectTransform* parentRect() const;
    // The nearest canvas on this object or above (inactive ones included); none outside a canvas.
    Canvas* canvas() const;

    // Brings the Transforms of this object and its UI ancestors in line with the layout.
    void ForceUpdate();
    // Brings this object's Transform and every UI descendant's in line with the layout.
    void UpdateTree();

private:
    friend struct FieldAccess<RectTransform>;
    struct Layout
    {
        Vector2 size;
        Vector2 localPosition; // the pivot in the parent's own space
    };
    Layout ComputeLayout() const;
    Layout LayoutIn(const Rect& parentRect) const; // below a parent with that rect, no canvas driving it
    void LayoutTree(const Rect& parentRect, bool canvasAbove);
    Rect OwnRect(const Vector2& size, bool canvasDriven) const; // this object's rect of that size
    Canvas* drivingCanvas() const;                              // a root screen-space canvas on this object
    Canvas* ownCanvas() const;                                  // a canvas on this object
    void SyncTransform();
    void MoveTo(const Vector2& localPosition); // the Transform's local x, y

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100, 100};
    Vector2 anchoredPosition_;
    // The object's canvas as of its components' version (the layout asks every frame).
    mutable Canvas* ownCanvas_ = nullptr;
    mutable uint32_t ownCanvasVersion_ = ~0u;
};

} // namespace engine
