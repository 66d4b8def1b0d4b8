#pragma once
// A UI picture: a sprite tinted by the colour, optionally filled in part, with material parameters and an alpha
// threshold for hits (per pixel when the sprite has an alpha mask; ignored without one).

#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiMaterial.h"

namespace engine
{

enum class ImageType
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};

enum class FillMethod
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};

class Image final : public Graphic
{
public:
    Sprite* sprite() const { return sprite_.Get(); }
    void SetSprite(Sprite* sprite) { sprite_.Reset(sprite); }
    ImageType type() const { return type_; }
    void SetType(ImageType type) { type_ = type; }
    FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod method) { fillMethod_ = method; }
    // The filled part in [0, 1] (values outside are clamped).
    float fillAmount() const { return Mathf::Clamp01(fillAmount_); }
    void SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }
    int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin) { fillOrigin_ = origin; }
    bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool clockwise) { fillClockwise_ = clockwise; }
    // Hits need at least this alpha at the pixel (0 = every point of the rect).
    float alphaHitTestMinimumThreshold() const { return alphaHitThreshold_; }
    void SetAlphaHitTestMinimumThreshold(float threshold) { alphaHitThreshold_ = threshold; }
    UiMaterial& material() { return material_; }
    const UiMaterial& material() const { return material_; }

    // Sizes the rect to the sprite's pixel size.
    void SetNativeSize();

protected:
    bool AcceptsPoint(const Vector2& localPoint, const Rect& rect) const override;

private:
    friend struct FieldAccess<Image>;
    Ref<Sprite> sprite_;
    ImageType type_ = ImageType::Simple;
    FillMethod fillMethod_ = FillMethod::Radial360;
    float fillAmount_ = 1;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
    float alphaHitThreshold_ = 0;
    UiMaterial material_;
};

} // namespace engine
