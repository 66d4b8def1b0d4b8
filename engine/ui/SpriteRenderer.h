#pragma once
// A sprite drawn in the world (not UI), tinted by a colour.

#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

namespace engine
{

template <class T> struct FieldAccess;

class SpriteRenderer final : public Behaviour
{
public:
    Sprite* sprite() const { return sprite_.Get(); }
    void SetSprite(Sprite* sprite) { sprite_.Reset(sprite); }
    Color color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }

private:
    friend struct FieldAccess<SpriteRenderer>;
    Ref<Sprite> sprite_;
    Color color_ = Color::white();
};

} // namespace engine
