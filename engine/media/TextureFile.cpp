/*
 * Finds a texture by name, reading its file once and then sharing the object through a per-engine
 * library. The library holds Refs while the engine owns the textures, so an entry can outlive its
 * texture and is then loaded anew. The field codec uses the same lookup for names in data.
 */
#include "engine/media/TextureFile.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace engine
{
namespace
{

struct TextureFileLibrary : EngineService
{
    explicit TextureFileLibrary(Engine&) {}
    std::map<std::string, Ref<Texture2D>, std::less<>> loaded;
};

} // namespace

Texture2D* LoadTextureFile(std::string_view name)
{
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    auto& library = engine->Service<TextureFileLibrary>();
    if (auto it = library.loaded.find(name); it != library.loaded.end() && it->second) return it->second.Get();
    // PNG wins when both files exist. A .png that fails to load ends the search; .jpg is not
    // tried.
    for (const char* extension : {".png", ".jpg"})
    {
        const std::string relative = "textures/" + std::string(name) + extension;
        if (!DataLoader::Exists(relative)) continue;
        std::ifstream in(DataLoader::PathOf(relative), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The 1 x 1 size is a placeholder that LoadImage replaces.
        Texture2D& texture = Texture2D::Create(1, 1);
        texture.SetName(std::string(name));
        if (!texture.LoadImage(bytes))
        {
            Log::Errorf("Texture '{}': {} is not a PNG or JPEG image", name, relative);
            // The engine has already adopted the texture, so it must be destroyed explicitly.
            engine::Destroy(&texture);
            return nullptr;
        }
        // Overwrites, because an entry whose texture is gone may still be there.
        library.loaded.insert_or_assign(std::string(name), Ref<Texture2D>(texture));
        return &texture;
    }
    Log::Errorf("Texture '{}': no file textures/{}.png or .jpg", name, name);
    return nullptr;
}

// Null clears the reference, a string is a texture name, anything else goes to the context's
// resolver. On failure r keeps its old value.
bool FieldCodec<Ref<Texture2D>>::Read(Ref<Texture2D>& r, const nlohmann::json& j, ReadContext& ctx)
{
    if (j.is_null())
    {
        r.Reset();
        return true;
    }
    if (j.is_string())
    {
        Texture2D* texture = LoadTextureFile(j.get<std::string>());
        if (!texture)
        {
            ctx.Error("no texture '" + j.get<std::string>() + "'");
            return false;
        }
        r.Reset(texture);
        return true;
    }
    auto* texture = dynamic_cast<Texture2D*>(ctx.ResolveReference(j));
    if (!texture)
    {
        ctx.Error("reference " + j.dump() + " is not a texture");
        return false;
    }
    r.Reset(texture);
    return true;
}

} // namespace engine
