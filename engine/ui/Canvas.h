#pragma once
// The root of a UI tree. A root screen-space canvas covers the screen: its rect is the screen size divided by the
// scale factor. An overlay canvas sits at the screen centre scaled by the factor, so on it a world point is its
// screen point. A camera canvas with a camera faces that camera at planeDistance and fills its view, and its points
// map to the screen through the camera (without a camera it behaves as an overlay). A world-space canvas keeps its
// own rect and pose and takes screen pointers through its camera when it has one.
//
// Pointer order: overlay canvases above the others; then the higher sorting order; at equal order the canvas
// enabled later. A nested canvas draws with its root unless it overrides the sorting.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine
{

class Camera;
template <class T> struct FieldAccess;

enum class RenderMode
{
    ScreenSpaceOverlay = 0,
    ScreenSpaceCamera = 1,
    WorldSpace = 2,
};

enum class CanvasScaleMode
{
    ConstantPixelSize = 0,   // the scale factor as set
    ScaleWithScreenSize = 1, // from the reference resolution and the width-or-height match
};

class Canvas final : public Behaviour
{
public:
    RenderMode renderMode() const { return renderMode_; }
    void SetRenderMode(RenderMode mode);
    int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order) { sortingOrder_ = order; }
    // Nested canvases only: sort by this canvas's own order instead of drawing with the root.
    bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool on) { overrideSorting_ = on; }

    // The camera of camera and world-space canvases (none for overlay ones).
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    // How far in front of its camera a camera canvas stands, in world units (default 100).
    float planeDistance() const { return planeDistance_; }
    void SetPlaneDistance(float distance);
    // The camera that maps screen points to this canvas's root: none for overlay canvases and camera canvases
    // without a camera.
    Camera* eventCamera() const;

    // ---- Scaling (root canvases; nested ones use their root's factor) ---------------------------------------
    CanvasScaleMode uiScaleMode() const { return scaleMode_; }
    void SetUiScaleMode(CanvasScaleMode mode);
    Vector2 referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const Vector2& resolution);
    // 0 matches the width, 1 the height; clamped to [0, 1].
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match);
    // The effective factor: as set (constant pixel size) or (W / refW)^(1 - m) * (H / refH)^m.
    float scaleFactor() const;
    // Constant pixel size: the factor to use; at or below 0 it is logged and ignored.
    void SetScaleFactor(float factor);

    // ---- Hierarchy -------------------------------------------------------------------------------------------
    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The order this canvas draws at: its own when root or overriding, else its root's.
    int effectiveSortingOrder() const;
    // Sorts on its own: a root canvas or an overriding nested one.
    bool sortsOnItsOwn() const { return isRootCanvas() || overrideSorting_; }
    // Laid out against the screen (the root is not world-space).
    bool isScreenSpace() const;
    // Screen pointers can reach it: screen-space, or world-space with a camera.
    bool takesScreenPointers() const;
    Vector2 screenSize() const;

    // Places a root screen-space canvas: at the screen centre scaled by the factor, or in front of its camera.
    void PlaceRoot();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct FieldAccess<Canvas>;
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    CanvasScaleMode scaleMode_ = CanvasScaleMode::ConstantPixelSize;
    Vector2 referenceResolution_{800, 600};
    float matchWidthOrHeight_ = 0;
    float scaleFactor_ = 1;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100;
};

} // namespace engine
