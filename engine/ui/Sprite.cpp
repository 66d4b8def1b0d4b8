/*
 * Makes sprites from JSON files or from code and answers alpha queries for hit tests. Load looks
 * in a per-engine library first, then reads the file, fills a new sprite through Read, hands it to
 * the engine and records it by name. Sprite fields in data go through the codec at the end, which
 * calls Load for names. Both ways of making a sprite store mask rows from the bottom, which
 * AlphaAt relies on.
 */
#include "engine/ui/Sprite.h"

#include "engine/assets/DataLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine
{

namespace
{

// The engine's sprites by name.
class SpriteLibrary final : public EngineService
{
public:
    explicit SpriteLibrary(Engine&) {}
    // The transparent comparator lets Load search with a string_view without building a string. An
    // entry may hold a reference that has gone empty, so test it before use.
    std::map<std::string, Ref<Sprite>, std::less<>> loaded;
};

// Returns the digit's value, 'b' and 'B' both giving 11, or -1 for any other character.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Returns false only for malformed data. A missing key, or a missing x or y, counts as success and
// keeps the value already in `out`.
bool ReadVector(const nlohmann::json& data, const char* key, Vector2& out, const std::string& file)
{
    auto it = data.find(key);
    if (it == data.end()) return true;
    const auto number = [&](const char* k, float& v)
    {
        auto n = it->find(k);
        if (n == it->end()) return true;
        if (!n->is_number()) return false;
        v = n->get<float>();
        return true;
    };
    // Works on a copy so that a bad y does not leave `out` with only x changed.
    Vector2 v = out;
    if (!it->is_object() || !number("x", v.x) || !number("y", v.y))
    {
        Log::Errorf("{}: '{}' must be {{\"x\": number, \"y\": number}}", file, key);
        return false;
    }
    out = v;
    return true;
}

} // namespace

float Sprite::AlphaAt(const Vector2& uv) const
{
    if (alpha_.empty()) return 1;
    // Maps a fraction to a pixel index: with 4 pixels, 0.6 gives floor(2.4) = 2. The clamp matters
    // at the upper edge, where 1.0 gives 4 and must become 3, and for points outside the picture.
    const auto pixel = [](float t, int n)
    { return std::clamp(static_cast<int>(std::floor(t * static_cast<float>(n))), 0, n - 1); };
    const int x = pixel(uv.x, alphaWidth_);
    const int y = pixel(uv.y, alphaHeight_);
    return alpha_[static_cast<size_t>(y * alphaWidth_ + x)] / 255.0f;
}

Sprite* Sprite::Create(std::string name, const Vector2& size, const Vector2& pivot, std::vector<uint8_t> alpha,
                       int alphaWidth, int alphaHeight, Object* texture)
{
    Engine* engine = Engine::TryCurrent();
    if (!engine)
    {
        Log::Error("Sprite::Create needs a running engine");
        return nullptr;
    }
    // The constructor is private, so std::make_unique cannot reach it.
    auto sprite = std::unique_ptr<Sprite>(new Sprite());
    sprite->name_ = std::move(name);
    sprite->size_ = size;
    sprite->pivot_ = pivot;
    sprite->texture_.Reset(texture);
    if (!alpha.empty())
    {
        // The sign checks come first because a negative int would turn into a huge size_t in the
        // product. A rejected mask still yields a sprite, which then counts as opaque everywhere.
        if (alphaWidth <= 0 || alphaHeight <= 0 || alpha.size() != static_cast<size_t>(alphaWidth) * alphaHeight)
            Log::Errorf("Sprite '{}': alpha mask of {} values does not match {} x {}; no mask", sprite->name_,
                        alpha.size(), alphaWidth, alphaHeight);
        else
        {
            sprite->alpha_ = std::move(alpha);
            sprite->alphaWidth_ = alphaWidth;
            sprite->alphaHeight_ = alphaHeight;
        }
    }
    // The engine takes ownership; the caller gets a plain pointer and must not delete it.
    return static_cast<Sprite*>(&engine->Adopt(std::move(sprite)));
}

// Fills the sprite key by key, so a failure can leave it partly changed. Load therefore gives it
// to the engine only after success.
bool Sprite::Read(Sprite& sprite, const nlohmann::json& data, const std::string& file)
{
    if (!data.is_object())
    {
        Log::Errorf("{}: a sprite must be an object", file);
        return false;
    }
    if (auto it = data.find("name"); it != data.end())
    {
        if (!it->is_string())
        {
            Log::Errorf("{}: 'name' must be a text", file);
            return false;
        }
        sprite.name_ = it->get<std::string>();
    }
    if (!ReadVector(data, "size", sprite.size_, file) || !ReadVector(data, "pivot", sprite.pivot_, file)) return false;
    auto mask = data.find("alphaMask");
    // A null mask means the same as no mask.
    if (mask == data.end() || mask->is_null()) return true;
    const auto bad = [&](const std::string& what)
    {
        Log::Errorf("{}: alphaMask: {}", file, what);
        return false;
    };
    if (!mask->is_object()) return bad("must be {\"width\", \"height\", \"rows\"}");
    auto w = mask->find("width");
    auto h = mask->find("height");
    auto rows = mask->find("rows");
    if (w == mask->end() || h == mask->end() || rows == mask->end() || !w->is_number_integer() ||
        !h->is_number_integer() || !rows->is_array())
        return bad("needs integer \"width\", \"height\" and a list \"rows\"");
    const int64_t width = w->get<int64_t>();
    const int64_t height = h->get<int64_t>();
    // Checked before the buffer is allocated, which bounds it to 4096 x 4096 = 16777216 bytes and
    // keeps the later narrowing to int exact.
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || rows->size() != static_cast<size_t>(height))
        return bad("width and height must be 1..4096 and there must be one row per line of height");
    std::vector<uint8_t> alpha(static_cast<size_t>(width * height));
    for (int64_t r = 0; r < height; ++r)
    {
        const auto& row = (*rows)[static_cast<size_t>(r)];
        // Two digits per pixel, so a width of 4 needs 8 characters. The exact length keeps the
        // indexing below within the text.
        if (!row.is_string() || row.get_ref<const std::string&>().size() != static_cast<size_t>(width * 2))
            return bad("row " + std::to_string(r) + " must be a text of " + std::to_string(width * 2) + " hex digits");
        const std::string& text = row.get_ref<const std::string&>();
        // With a height of 2, row 0 lands at y = 1 and row 1 at y = 0.
        const int64_t y = height - 1 - r; // rows are written from the top
        for (int64_t x = 0; x < width; ++x)
        {
            const int hi = HexDigit(text[static_cast<size_t>(2 * x)]);
            const int lo = HexDigit(text[static_cast<size_t>(2 * x + 1)]);
            if (hi < 0 || lo < 0) return bad("row " + std::to_string(r) + " holds a character that is not a hex digit");
            // "7f" gives 7 * 16 + 15 = 127.
            alpha[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(hi * 16 + lo);
        }
    }
    // Stored only once every row has parsed, so a sprite never holds half a mask.
    sprite.alpha_ = std::move(alpha);
    sprite.alphaWidth_ = static_cast<int>(width);
    sprite.alphaHeight_ = static_cast<int>(height);
    return true;
}

Sprite* Sprite::Load(std::string_view name)
{
    Engine* engine = Engine::TryCurrent();
    if (!engine) return nullptr;
    auto& library = engine->Service<SpriteLibrary>();
    // A name whose sprite is gone falls through and is read again.
    if (auto it = library.loaded.find(name); it != library.loaded.end() && it->second) return it->second.Get();
    const std::string relative = "sprites/" + std::string(name) + ".json";
    const auto data = DataLoader::ReadJson(relative, true);
    if (!data)
    {
        if (!DataLoader::Exists(relative)) Log::Errorf("Sprite '{}': no file {}", name, relative);
        return nullptr;
    }
    auto sprite = std::unique_ptr<Sprite>(new Sprite());
    // Set before Read so that a "name" key in the file can replace it. The library still files the
    // sprite under the requested name.
    sprite->name_ = std::string(name);
    if (!Read(*sprite, *data, relative)) return nullptr;
    auto* made = static_cast<Sprite*>(&engine->Adopt(std::move(sprite)));
    // Assigns over an existing entry, since a plain insert would keep the emptied reference and
    // the file would be read on every call.
    library.loaded.insert_or_assign(std::string(name), Ref<Sprite>(made));
    return made;
}

bool FieldCodec<Ref<Sprite>>::Read(Ref<Sprite>& r, const nlohmann::json& j, ReadContext& ctx)
{
    if (j.is_null())
    {
        r.Reset();
        return true;
    }
    if (j.is_string())
    {
        Sprite* sprite = Sprite::Load(j.get<std::string>());
        if (!sprite)
        {
            ctx.Error("no sprite '" + j.get<std::string>() + "'");
            return false;
        }
        r.Reset(sprite);
        return true;
    }
    // The cast gives null both for an unresolved reference and for an object of another type, so
    // one check covers both. On failure `r` keeps its old value.
    Sprite* sprite = dynamic_cast<Sprite*>(ctx.ResolveReference(j));
    if (!sprite)
    {
        ctx.Error("reference " + j.dump() + " is not a sprite");
        return false;
    }
    r.Reset(sprite);
    return true;
}

} // namespace engine
