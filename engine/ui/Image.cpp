/*
 * Sizes an image to its sprite and narrows pointer hits to the sprite's opaque enough pixels.
 * Graphic calls AcceptsPoint only after the rect test has passed.
 */
#include "engine/ui/Image.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace engine
{

void Image::SetNativeSize()
{
    Sprite* s = sprite();
    RectTransform* rt = rectTransform();
    if (!s || !rt) return;
    // With both anchors equal, the size delta is the whole size. Stretched across a parent 800
    // wide, a sprite 100 wide would come out 900 wide.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(s->size());
}

bool Image::AcceptsPoint(const Vector2& localPoint, const Rect& rect) const
{
    const Sprite* s = sprite();
    // The width and height tests also guard the divisions below.
    if (alphaHitThreshold_ <= 0 || !s || !s->hasAlphaMask() || rect.width <= 0 || rect.height <= 0) return true;
    // With xMin -50 and width 100, a local x of 25 gives u = 0.75.
    const Vector2 uv((localPoint.x - rect.xMin()) / rect.width, (localPoint.y - rect.yMin()) / rect.height);
    return s->AlphaAt(uv) >= alphaHitThreshold_;
}

template <> struct FieldAccess<Image>
{
    static constexpr auto sprite = &Image::sprite_;
    static constexpr auto type = &Image::type_;
    static constexpr auto fillMethod = &Image::fillMethod_;
    static constexpr auto fillAmount = &Image::fillAmount_;
    static constexpr auto fillOrigin = &Image::fillOrigin_;
    static constexpr auto fillClockwise = &Image::fillClockwise_;
    static constexpr auto alphaHitTestMinimumThreshold = &Image::alphaHitThreshold_;
    static constexpr auto material = &Image::material_;
};

using ImageFields = FieldAccess<Image>;
ZK_REFLECT(Image, Graphic)
    .field("sprite", ImageFields::sprite)
    .field("type", ImageFields::type)
    .field("fillMethod", ImageFields::fillMethod)
    .field("fillAmount", ImageFields::fillAmount)
    .field("fillOrigin", ImageFields::fillOrigin)
    .field("fillClockwise", ImageFields::fillClockwise)
    .field("alphaHitTestMinimumThreshold", ImageFields::alphaHitTestMinimumThreshold)
    .field("material", ImageFields::material);

} // namespace engine
