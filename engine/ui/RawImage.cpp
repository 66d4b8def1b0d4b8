/*
 * Binds the private texture reference to the data name "texture" through the befriended
 * FieldAccess.
 */
#include "engine/ui/RawImage.h"

#include "engine/core/Reflection.h"

namespace engine
{

template <> struct FieldAccess<RawImage>
{
    static constexpr auto texture = &RawImage::texture_;
};

ZK_REFLECT(RawImage, Graphic).field("texture", FieldAccess<RawImage>::texture);

} // namespace engine
