/*
 * Derives a UI root's scale and pose from the screen, its settings and an optional camera.
 * Questions about mode, camera and scale go to the outermost canvas, found by rootCanvas. Setters
 * that affect layout store the value, then call UpdateTree on the canvas's RectTransform if it has
 * one. PlaceRoot turns scaleFactor and eventCamera into a transform. Enabling registers the canvas
 * with the UiEventSystem and disabling removes it.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/media/Screen.h"
#include "engine/media/Texture2D.h" // completes RenderTexture for Camera.h
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>
#include <cmath>

namespace engine
{

void Canvas::SetRenderMode(RenderMode mode)
{
    renderMode_ = mode;
    if (auto* r = GetComponent<RectTransform>()) r->UpdateTree();
}

void Canvas::SetUiScaleMode(CanvasScaleMode mode)
{
    scaleMode_ = mode;
    if (auto* r = GetComponent<RectTransform>()) r->UpdateTree();
}

void Canvas::SetReferenceResolution(const Vector2& resolution)
{
    referenceResolution_ = resolution;
    if (auto* r = GetComponent<RectTransform>()) r->UpdateTree();
}

void Canvas::SetMatchWidthOrHeight(float match)
{
    matchWidthOrHeight_ = Mathf::Clamp01(match);
    if (auto* r = GetComponent<RectTransform>()) r->UpdateTree();
}

void Canvas::SetScaleFactor(float factor)
{
    // Written as a negated test so that NaN is refused along with zero and negatives.
    if (!(factor > 0))
    {
        Log::Errorf("Canvas '{}': scale factor {} must be above 0; kept {}", name(), factor, scaleFactor_);
        return;
    }
    scaleFactor_ = factor;
    if (auto* r = GetComponent<RectTransform>()) r->UpdateTree();
}

// A nested canvas asks its root. With a 1920x1080 screen and an 800x600 reference, match 0 gives
// 1920 / 800 = 2.4, match 1 gives 1080 / 600 = 1.8, and match 0.5 gives their geometric mean,
// about 2.08.
float Canvas::scaleFactor() const
{
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    if (renderMode_ == RenderMode::WorldSpace) return 1;
    // Tested again because reflection is given the field itself and can bypass SetScaleFactor.
    if (scaleMode_ == CanvasScaleMode::ConstantPixelSize) return scaleFactor_ > 0 ? scaleFactor_ : 1;
    if (!(referenceResolution_.x > 0) || !(referenceResolution_.y > 0)) return 1;
    const Vector2 screen = screenSize();
    const float m = Mathf::Clamp01(matchWidthOrHeight_);
    return std::pow(screen.x / referenceResolution_.x, 1 - m) * std::pow(screen.y / referenceResolution_.y, m);
}

bool Canvas::isRootCanvas() const
{
    return rootCanvas() == this;
}

// Climbs to the top without stopping at the first hit, so the outermost canvas wins. This canvas
// is the default, so the result is never null.
Canvas* Canvas::rootCanvas() const
{
    Canvas* root = const_cast<Canvas*>(this);
    for (const SceneObject* o = gameObject().ParentObject(); o; o = o->ParentObject())
        if (auto* c = o->GetComponent<Canvas>()) root = c;
    return root;
}

int Canvas::effectiveSortingOrder() const
{
    return sortsOnItsOwn() ? sortingOrder_ : rootCanvas()->sortingOrder_;
}

bool Canvas::isScreenSpace() const
{
    return rootCanvas()->renderMode_ != RenderMode::WorldSpace;
}

Vector2 Canvas::screenSize() const
{
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

Camera* Canvas::worldCamera() const
{
    return worldCamera_.Get();
}

void Canvas::SetWorldCamera(Camera* camera)
{
    worldCamera_.Reset(camera);
    if (auto* r = GetComponent<RectTransform>()) r->UpdateTree();
}

void Canvas::SetPlaneDistance(float distance)
{
    planeDistance_ = distance;
    if (auto* r = GetComponent<RectTransform>()) r->UpdateTree();
}

// Reads the root's camera, so one set on a nested canvas has no effect here. An overlay root gives
// null even when a camera is assigned.
Camera* Canvas::eventCamera() const
{
    const Canvas* root = rootCanvas();
    return root->renderMode_ == RenderMode::ScreenSpaceOverlay ? nullptr : root->worldCamera_.Get();
}

bool Canvas::takesScreenPointers() const
{
    return isScreenSpace() || eventCamera() != nullptr;
}

void Canvas::PlaceRoot()
{
    if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) return;
    const Vector2 screen = screenSize();
    const float s = scaleFactor();
    Transform& t = transform();
    const Camera* camera = eventCamera();
    if (!camera)
    {
        t.SetPosition(Vector3(screen.x / 2, screen.y / 2, 0));
        t.SetRotation(Quaternion());
        t.SetLocalScale(Vector3(s, s, s));
        return;
    }
    // Fill the camera's view at the plane distance: the view's height in world units over the canvas height.
    const Transform& view = camera->transform();
    // An orthographic size of 5 gives a height of 10. In perspective, half the height is the
    // distance times the tangent of half the view angle.
    const float viewHeight = camera->orthographic()
                                 ? 2 * camera->orthographicSize()
                                 : 2 * planeDistance_ * std::tan(camera->fieldOfView() * Mathf::Deg2Rad / 2);
    // The rect is screen.y / s units high, so this scale makes it exactly viewHeight tall: with
    // 1080 pixels, s = 2 and a view height of 10, 540 units times 10 * 2 / 1080 is 10.
    const float worldScale = viewHeight * s / screen.y;
    t.SetPosition(view.position() + Vector3(view.forward() * planeDistance_));
    t.SetRotation(view.rotation());
    t.SetLocalScale(Vector3(worldScale, worldScale, worldScale));
}

void Canvas::OnEnable()
{
    if (auto* r = GetComponent<RectTransform>())
        r->UpdateTree();
    else
        Log::Errorf("Canvas '{}' has no RectTransform; its UI is not laid out", name());
    if (Engine* e = Engine::TryCurrent()) e->Service<UiEventSystem>().RegisterCanvas(*this);
}

void Canvas::OnDisable()
{
    // Either the engine or the event system may be absent when this runs, so both are checked
    // before use.
    if (Engine* e = Engine::TryCurrent())
        if (auto* system = e->FindService<UiEventSystem>()) system->UnregisterCanvas(*this);
}

// Hands reflection pointers to the private fields. A value written through them skips the setters,
// so it is neither clamped nor followed by UpdateTree.
template <> struct FieldAccess<Canvas>
{
    static constexpr auto renderMode = &Canvas::renderMode_;
    static constexpr auto sortingOrder = &Canvas::sortingOrder_;
    static constexpr auto overrideSorting = &Canvas::overrideSorting_;
    static constexpr auto uiScaleMode = &Canvas::scaleMode_;
    static constexpr auto referenceResolution = &Canvas::referenceResolution_;
    static constexpr auto matchWidthOrHeight = &Canvas::matchWidthOrHeight_;
    static constexpr auto scaleFactor = &Canvas::scaleFactor_;
    static constexpr auto worldCamera = &Canvas::worldCamera_;
    static constexpr auto planeDistance = &Canvas::planeDistance_;
};

using CanvasFields = FieldAccess<Canvas>;
ZK_REFLECT(Canvas, Behaviour)
    .field("renderMode", CanvasFields::renderMode)
    .field("sortingOrder", CanvasFields::sortingOrder)
    .field("overrideSorting", CanvasFields::overrideSorting)
    .field("uiScaleMode", CanvasFields::uiScaleMode)
    .field("referenceResolution", CanvasFields::referenceResolution)
    .field("matchWidthOrHeight", CanvasFields::matchWidthOrHeight)
    .field("scaleFactor", CanvasFields::scaleFactor)
    .field("worldCamera", CanvasFields::worldCamera)
    .field("planeDistance", CanvasFields::planeDistance);

} // namespace engine
