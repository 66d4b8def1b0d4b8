#pragma once
// A UI picture of a texture made elsewhere (a native ad's image, a render texture), with the part of it shown.

#include "engine/ui/Graphic.h"

namespace engine
{

class RawImage final : public Graphic
{
public:
    Object* texture() const { return texture_.Get(); }
    void SetTexture(Object* texture) { texture_.Reset(texture); }
    // Normalised part of the texture shown (0, 0, 1, 1 = all).
    Rect uvRect() const { return uvRect_; }
    void SetUvRect(const Rect& rect) { uvRect_ = rect; }

private:
    friend struct FieldAccess<RawImage>;
    Ref<Object> texture_;
    Rect uvRect_{0, 0, 1, 1};
};

} // namespace engine
