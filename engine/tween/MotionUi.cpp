// The presentation tweens of UI and media properties, built on the generic forms.

#include "engine/media/Camera.h"
#include "engine/media/Texture2D.h" // completes the camera's render texture type
#include "engine/tween/Motion.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"

namespace engine
{

namespace
{
// One axis of a rect's anchored position.
MotionTween AnchorAxis(RectTransform& rect, int axis, float to, float seconds, bool snapping)
{
    // The closures outlive this call and hold a plain pointer that owns nothing; a tween with a
    // target set stops before calling them once that target is freed.
    RectTransform* r = &rect;
    const MotionTween handle = Motion::To<float>(
        &rect, [r, axis] { return r->anchoredPosition()[axis]; },
        [r, axis](const float& v)
        {
            // Re-reads the position on each write and replaces one component, so an x and a y
            // tween can run together on one rect; writing back a pair kept from the start would
            // undo the other axis.
            Vector2 p = r->anchoredPosition();
            p[axis] = v;
            r->SetAnchoredPosition(p);
        },
        to, seconds);
    // The cast is unchecked, so its type must match the To call above. The end value is rounded as
    // well: a target of 10.4 stops at 10.
    if (snapping) static_cast<PropertyTween<float>&>(*handle.core()).SetSnapping(true);
    return handle;
}
} // namespace

MotionTween Motion::DoFillAmount(Image& image, float to, float seconds)
{
    Image* i = &image;
    return To<float>(
        &image, [i] { return i->fillAmount(); }, [i](const float& v) { i->SetFillAmount(v); }, to, seconds);
}

// Each step writes the whole colour, worked out from a start value read once, so a colour or alpha
// set by other code meanwhile is overwritten.
MotionTween Motion::DoColor(Graphic& graphic, const Color& to, float seconds)
{
    Graphic* g = &graphic;
    return To<Color>(
        &graphic, [g] { return g->color(); }, [g](const Color& c) { g->SetColor(c); }, to, seconds);
}

MotionTween Motion::DoFade(Graphic& graphic, float alpha, float seconds)
{
    Graphic* g = &graphic;
    return ToAlpha(
        &graphic, [g] { return g->color(); }, [g](const Color& c) { g->SetColor(c); }, alpha, seconds);
}

MotionTween Motion::DoColor(SpriteRenderer& sprite, const Color& to, float seconds)
{
    SpriteRenderer* s = &sprite;
    return To<Color>(
        &sprite, [s] { return s->color(); }, [s](const Color& c) { s->SetColor(c); }, to, seconds);
}

MotionTween Motion::DoFade(SpriteRenderer& sprite, float alpha, float seconds)
{
    SpriteRenderer* s = &sprite;
    return ToAlpha(
        &sprite, [s] { return s->color(); }, [s](const Color& c) { s->SetColor(c); }, alpha, seconds);
}

// Here alpha is a float of its own, so the plain float form serves, and the tween's value() is the
// alpha itself rather than the eased progress.
MotionTween Motion::DoFade(CanvasGroup& group, float alpha, float seconds)
{
    CanvasGroup* g = &group;
    return To<float>(
        &group, [g] { return g->alpha(); }, [g](const float& a) { g->SetAlpha(a); }, alpha, seconds);
}

// Takes no getter, as the text already in the label is not read. The rich text setting is read at
// this call, not when the delay ends.
MotionTween Motion::DoText(TextBase& label, std::string text, float seconds)
{
    TextBase* l = &label;
    return ToText(
        &label, [l](const std::string& s) { l->SetText(s); }, std::move(text), seconds, label.richText());
}

MotionTween Motion::DoSizeDelta(RectTransform& rect, const Vector2& to, float seconds)
{
    RectTransform* r = &rect;
    return To<Vector2>(
        &rect, [r] { return r->sizeDelta(); }, [r](const Vector2& v) { r->SetSizeDelta(v); }, to, seconds);
}

MotionTween Motion::DoSizeDeltaY(RectTransform& rect, float to, float seconds)
{
    RectTransform* r = &rect;
    // Takes the width afresh on each write, so a width changed during the tween survives;
    // DoSizeDelta writes both axes.
    return To<float>(
        &rect, [r] { return r->sizeDelta().y; }, [r](const float& y) { r->SetSizeDelta(Vector2(r->sizeDelta().x, y)); },
        to, seconds);
}

MotionTween Motion::DoAnchorPos(RectTransform& rect, const Vector2& to, float seconds, bool snapping)
{
    RectTransform* r = &rect;
    const MotionTween handle = To<Vector2>(
        &rect, [r] { return r->anchoredPosition(); }, [r](const Vector2& v) { r->SetAnchoredPosition(v); }, to,
        seconds);
    // The type here has to be Vector2, as in the To call above.
    if (snapping) static_cast<PropertyTween<Vector2>&>(*handle.core()).SetSnapping(true);
    return handle;
}

MotionTween Motion::DoAnchorPosX(RectTransform& rect, float to, float seconds, bool snapping)
{
    return AnchorAxis(rect, 0, to, seconds, snapping);
}

MotionTween Motion::DoAnchorPosY(RectTransform& rect, float to, float seconds, bool snapping)
{
    return AnchorAxis(rect, 1, to, seconds, snapping);
}

// The starting size is read when the delay ends, so a delayed zoom begins from whatever size the
// camera has by then.
MotionTween Motion::DoOrthoSize(Camera& camera, float to, float seconds)
{
    Camera* c = &camera;
    return To<float>(
        &camera, [c] { return c->orthographicSize(); }, [c](const float& s) { c->SetOrthographicSize(s); }, to,
        seconds);
}

} // namespace engine
