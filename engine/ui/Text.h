#pragma once
// UI texts: the plain `Text` and the rich label `TextLabel` (the second label kind). Both hold UTF-8 text, a colour,
// a font size and whether rich-text tags ("<b>", "<color=#FF0000>") are markup.

#include "engine/ui/Graphic.h"

#include <string>
#include <string_view>

namespace engine
{

class TextBase : public Graphic
{
public:
    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    bool richText() const { return richText_; }
    void SetRichText(bool on) { richText_ = on; }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    // The text as shown: without markup tags when rich text is on.
    std::string parsedText() const;
    // Removes rich-text tags (<...> pairs); a '<' without a closing '>' stays.
    static std::string StripTags(std::string_view text);

protected:
    TextBase() = default;

private:
    friend struct FieldAccess<TextBase>;
    std::string text_;
    bool richText_ = true;
    float fontSize_ = 14;
};

class Text final : public TextBase
{
};

class TextLabel final : public TextBase
{
};

} // namespace engine
