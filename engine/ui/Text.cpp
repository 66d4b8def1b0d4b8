/*
 * Produces the shown form of a text by cutting out markup, and registers the text types with their
 * shared fields on the base.
 */
#include "engine/ui/Text.h"

#include "engine/core/Reflection.h"

namespace engine
{

std::string TextBase::parsedText() const
{
    return richText_ ? StripTags(text_) : text_;
}

std::string TextBase::StripTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == '<')
        {
            // Everything up to the next '>' is dropped, whether or not it names a known tag:
            // "<b>Hi</b>" gives "Hi". With no '>' left, the '<' is copied like any other
            // character, so "a < b" is unchanged.
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos)
            {
                i = close + 1;
                continue;
            }
        }
        out.push_back(text[i++]);
    }
    return out;
}

template <> struct FieldAccess<TextBase>
{
    static constexpr auto text = &TextBase::text_;
    static constexpr auto richText = &TextBase::richText_;
    static constexpr auto fontSize = &TextBase::fontSize_;
};

ZK_REFLECT(TextBase, Graphic)
    .field("text", FieldAccess<TextBase>::text)
    .field("richText", FieldAccess<TextBase>::richText)
    .field("fontSize", FieldAccess<TextBase>::fontSize);
ZK_REFLECT(Text, TextBase);
ZK_REFLECT(TextLabel, TextBase);

} // namespace engine
