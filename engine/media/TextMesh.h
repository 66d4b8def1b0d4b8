#pragma once
// Text placed in the 3D world (damage numbers, labels) as state.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>

namespace engine
{

template <class T> struct FieldAccess;

class TextMesh final : public Component
{
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    Color color() const { return color_; }
    void SetColor(const Color& color) { color_ = color; }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size < 0 ? 0 : size; }
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float size) { characterSize_ = size; }

private:
    friend struct FieldAccess<TextMesh>;
    std::string text_;
    Color color_ = Color::white();
    int fontSize_ = 0; // 0 = the font's own size
    float characterSize_ = 1.0f;
};

} // namespace engine
