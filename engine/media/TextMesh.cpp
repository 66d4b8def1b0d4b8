/*
 * Registers TextMesh's four settings for reflection. FieldAccess, a friend of the class, supplies
 * pointers to the private members, and its specialization must stand before the registration that
 * uses it.
 */
#include "engine/media/TextMesh.h"

#include "engine/core/Reflection.h"

namespace engine
{

template <> struct FieldAccess<TextMesh>
{
    static constexpr auto text = &TextMesh::text_;
    static constexpr auto color = &TextMesh::color_;
    static constexpr auto fontSize = &TextMesh::fontSize_;
    static constexpr auto characterSize = &TextMesh::characterSize_;
};

ZK_REFLECT(TextMesh, Component)
    .field("text", FieldAccess<TextMesh>::text)
    .field("color", FieldAccess<TextMesh>::color)
    .field("fontSize", FieldAccess<TextMesh>::fontSize)
    .field("characterSize", FieldAccess<TextMesh>::characterSize);

} // namespace engine
