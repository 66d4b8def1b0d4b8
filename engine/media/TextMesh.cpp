// GCC 12 at -O3 reports a false stringop-overflow inside FieldCodec<Color>::Read (engine/core/FieldCodec.h).
#pragma GCC diagnostic ignored "-Wstringop-overflow"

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
