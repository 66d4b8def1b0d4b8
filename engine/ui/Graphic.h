#pragma once
// Base of the visible UI pieces (images, texts): a colour and whether it takes pointer hits. It needs a
// RectTransform on its object; a hit is a screen point inside its rect that the graphic accepts.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine
{

class Canvas;
class RectTransform;
template <class T> struct FieldAccess;

class Graphic : public Behaviour
{
public:
    Color color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    // Sets only the alpha of the colour.
    void SetAlpha(float alpha) { color_.a = alpha; }
    // Off: the pointer passes through this graphic.
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The screen point lands on this graphic (inside its rect and accepted); ignores raycastTarget and groups.
    bool Raycast(const Vector2& screenPoint) const;

protected:
    Graphic() = default;
    void OnEnable() override;
    // Accepts a point inside the rect (own space); images test their sprite's alpha here.
    virtual bool AcceptsPoint(const Vector2& /*localPoint*/, const Rect& /*rect*/) const { return true; }

private:
    friend struct FieldAccess<Graphic>;
    Color color_ = Color::white();
    bool raycastTarget_ = true;
    bool reportedMissingRect_ = false;
};

} // namespace engine
