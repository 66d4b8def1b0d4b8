#pragma once
// A sprite: a named picture with a size in pixels, a pivot and, optionally, per-pixel alpha for hit tests. Read
// from data/sprites/NAME.json (once per engine) or made in code:
//
//   {"name": "icon_play", "size": {"x": 64, "y": 64}, "pivot": {"x": 0.5, "y": 0.5},
//    "alphaMask": {"width": 4, "height": 2, "rows": ["00ff00ff", "ffffffff"]}}
//
// "alphaMask" rows run from the top; each pixel is two hex digits (00 transparent .. ff opaque). Missing keys keep
// their defaults (name = the file name, size 100 x 100, pivot centre, no mask).
// In data a sprite field is the sprite's name ("sprite": "icon_play"), or null for none.

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Sprite final : public Object
{
public:
    const std::string& name() const { return name_; }
    Vector2 size() const { return size_; }   // pixels
    Vector2 pivot() const { return pivot_; } // normalised
    Rect rect() const { return {Vector2::zero(), size_}; }
    // The picture it shows, when one is attached (a texture made elsewhere); none for data sprites.
    Object* texture() const { return texture_.Get(); }

    bool hasAlphaMask() const { return !alpha_.empty(); }
    // Alpha in [0, 1] at a normalised point (0, 0 = bottom-left) of the nearest pixel; 1 without a mask.
    float AlphaAt(const Vector2& uv) const;

    // A sprite owned by the running engine. `alpha` holds alphaWidth x alphaHeight values, rows from the bottom;
    // a size mismatch is logged and the mask dropped.
    static Sprite* Create(std::string name, const Vector2& size, const Vector2& pivot = {0.5f, 0.5f},
                          std::vector<uint8_t> alpha = {}, int alphaWidth = 0, int alphaHeight = 0,
                          Object* texture = nullptr);
    // The sprite data/sprites/NAME.json, the same object per name while it lives; none (logged) when the file is
    // missing or malformed.
    static Sprite* Load(std::string_view name);

private:
    Sprite() = default;
    static bool Read(Sprite& sprite, const nlohmann::json& data, const std::string& file);

    std::string name_;
    Vector2 size_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};
    std::vector<uint8_t> alpha_; // rows from the bottom
    int alphaWidth_ = 0;
    int alphaHeight_ = 0;
    Ref<Object> texture_;
};

// Sprite fields read a name (loaded through Sprite::Load), null, or any other reference form of the data reader.
template <> struct FieldCodec<Ref<Sprite>>
{
    static bool Read(Ref<Sprite>& r, const nlohmann::json& j, ReadContext& ctx);
    static nlohmann::json Write(const Ref<Sprite>& r) { return r ? nlohmann::json(r->name()) : nlohmann::json(); }
    static void Remap(Ref<Sprite>&, const RefRemapper&) {}
};

} // namespace engine
