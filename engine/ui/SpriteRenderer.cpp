/*
 * Registers the world sprite's picture and tint as data fields; FieldAccess is the friend through
 * which the table reaches the private members.
 */
#include "engine/ui/SpriteRenderer.h"

#include "engine/core/Reflection.h"

namespace engine
{

template <> struct FieldAccess<SpriteRenderer>
{
    static constexpr auto sprite = &SpriteRenderer::sprite_;
    static constexpr auto color = &SpriteRenderer::color_;
};

ZK_REFLECT(SpriteRenderer, Behaviour)
    .field("sprite", FieldAccess<SpriteRenderer>::sprite)
    .field("color", FieldAccess<SpriteRenderer>::color);

} // namespace engine
