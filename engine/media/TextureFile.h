#pragma once
// Textures read from image files of the data directory: data/textures/NAME.png (or .jpg), sized from the file's
// header (see Texture2D::LoadImage), the same object per name while it lives. In data a texture field is the
// texture's name ("defaultIcon": "native_icon"), null for none, or any other reference form of the data reader.

#include "engine/core/FieldCodec.h"
#include "engine/media/Texture2D.h"

#include <string_view>

namespace engine
{

// The texture data/textures/NAME.png or NAME.jpg; none (logged) when neither file exists or it is no image.
Texture2D* LoadTextureFile(std::string_view name);

template <> struct FieldCodec<Ref<Texture2D>>
{
    static bool Read(Ref<Texture2D>& r, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json Write(const Ref<Texture2D>& r) { return r ? nlohmann::json(r->name()) : nlohmann::json(); }
    static void Remap(Ref<Texture2D>&, const RefRemapper&) {}
};

} // namespace engine
