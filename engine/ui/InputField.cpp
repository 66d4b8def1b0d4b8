/*
 * Filters text one code point at a time and tracks when an edit starts and ends. Each change of
 * the text goes through Validate, which asks Accept about each character given what has been kept
 * so far, then stores the result and raises onValueChanged only if it differs. Focus follows
 * selection: OnSelect sets it, and losing the selection or being disabled clears it and raises
 * onEndEdit.
 */
#include "engine/ui/InputField.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/ui/UiEventSystem.h"

#include <algorithm>

namespace engine
{

namespace
{

constexpr char32_t kReplacement = 0xFFFD;

// The next code point of UTF-8 text; an invalid byte reads as U+FFFD and is skipped alone.
char32_t NextCodePoint(std::string_view text, size_t& i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = 0;
    char32_t cp = 0;
    if (lead < 0x80)
        length = 1, cp = lead;
    else if ((lead & 0xE0) == 0xC0)
        length = 2, cp = lead & 0x1F;
    else if ((lead & 0xF0) == 0xE0)
        length = 3, cp = lead & 0x0F;
    else if ((lead & 0xF8) == 0xF0)
        length = 4, cp = lead & 0x07;
    // A sequence cut off by the end of the text is treated like a bad lead byte, so the reads
    // below stay inside the view.
    if (length == 0 || i + static_cast<size_t>(length) > text.size())
    {
        ++i;
        return kReplacement;
    }
    for (int k = 1; k < length; ++k)
    {
        const unsigned char next = byte(i + static_cast<size_t>(k));
        if ((next & 0xC0) != 0x80)
        {
            // Stepping over the lead byte alone lets the byte that broke the sequence be read
            // again as a possible start of its own.
            ++i;
            return kReplacement;
        }
        // Each continuation byte adds six bits: E2 82 AC starts at 0x2, becomes 0x82, then 0x20AC.
        cp = (cp << 6) | (next & 0x3F);
    }
    i += static_cast<size_t>(length);
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
        out.push_back(static_cast<char>(cp));
    else if (cp < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else if (cp < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsDigit(char32_t c)
{
    return c >= '0' && c <= '9';
}
bool IsUpper(char32_t c)
{
    return c >= 'A' && c <= 'Z';
}
bool IsLower(char32_t c)
{
    return c >= 'a' && c <= 'z';
}
bool IsAsciiLetter(char32_t c)
{
    return IsUpper(c) || IsLower(c);
}
// Letters beyond ASCII are taken as letters (no case rules apply to them).
bool IsLetter(char32_t c)
{
    return IsAsciiLetter(c) || c >= 0x80;
}

// The character to add at the end of `text`, or 0 when the content type refuses it there.
char32_t Accept(const std::string& text, char32_t c, ContentType type)
{
    // This is a byte, not a code point. That is enough because it is compared only with ASCII
    // characters, and the bytes of longer UTF-8 sequences are all 0x80 or above. Empty text counts
    // as ending in a space, so a name cannot start with an apostrophe.
    const char last = text.empty() ? ' ' : text.back();
    const bool empty = text.empty();
    switch (type)
    {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Password:
    case ContentType::Custom:
        return c;
    case ContentType::IntegerNumber:
    case ContentType::Pin:
        if (IsDigit(c) || (c == '-' && empty)) return c;
        return 0;
    case ContentType::DecimalNumber:
        if (IsDigit(c) || (c == '-' && empty) || (c == '.' && text.find('.') == std::string::npos)) return c;
        return 0;
    case ContentType::Alphanumeric:
        return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
    case ContentType::Name:
        if (IsLetter(c))
        {
            // Case is corrected rather than refused: "mary ANN" becomes "Mary Ann". A capital
            // after an apostrophe is kept, so "O'Neil" stays as typed.
            if (IsLower(c) && (empty || last == ' ')) return c - 'a' + 'A';
            if (IsUpper(c) && !empty && last != ' ' && last != '\'') return c - 'A' + 'a';
            return c;
        }
        if (c == '\'') return last != ' ' && last != '\'' && text.find('\'') == std::string::npos ? c : 0;
        if (c == ' ') return !empty && last != ' ' && last != '\'' ? c : 0;
        return 0;
    case ContentType::EmailAddress:
    {
        static constexpr std::string_view kSpecials = "!#$%&'*+-/=?^_`{|}~";
        if (IsAsciiLetter(c) || IsDigit(c)) return c;
        if (c == '@') return text.find('@') == std::string::npos ? c : 0;
        // The range test must come before the cast, which would otherwise cut U+0121 down to '!'
        // and accept it.
        if (c < 0x80 && kSpecials.find(static_cast<char>(c)) != std::string_view::npos) return c;
        if (c == '.') return last != '.' ? c : 0;
        return 0;
    }
    }
    return 0;
}

} // namespace

std::string InputField::Validate(std::string_view prefix, std::string_view text, ContentType type, int characterLimit)
{
    // The prefix is taken as it stands, neither filtered nor cut; it supplies the context for the
    // first new character and counts towards the limit.
    std::string out(prefix);
    size_t units = Utf16Length(out);
    for (size_t i = 0; i < text.size();)
    {
        const char32_t c = Accept(out, NextCodePoint(text, i), type);
        // A refused character is dropped and the scan goes on, so "1a2" written as an integer
        // gives "12".
        if (c == 0) continue;
        const size_t width = c >= 0x10000 ? 2 : 1;
        // The first character that does not fit ends the text, even if a later one would. With a
        // limit of 3 and "ab" kept, a character two units wide stops the scan, and a following "c"
        // is not taken.
        if (characterLimit > 0 && units + width > static_cast<size_t>(characterLimit)) break;
        AppendUtf8(out, c);
        units += width;
    }
    return out;
}

void InputField::Write(std::string_view text, bool notify)
{
    // The result is built in a separate string because SetCharacterLimit passes text_ itself as
    // the input. Comparing after filtering means that a write whose changes are all refused raises
    // nothing.
    std::string next = Validate({}, text, contentType_, characterLimit_);
    if (next == text_) return;
    text_ = std::move(next);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::AppendText(std::string_view typed)
{
    // Only the typed part is filtered, with the current text as context. One call raises at most
    // one event, however many characters it adds.
    std::string next = Validate(text_, typed, contentType_, characterLimit_);
    if (next == text_) return;
    text_ = std::move(next);
    onValueChanged.Invoke(text_);
}

void InputField::SetCharacterLimit(int limit)
{
    characterLimit_ = std::max(0, limit);
    // Rewriting the current text cuts it to the new limit and also applies a content type set
    // since the last write.
    Write(text_, true);
}

std::string InputField::displayText() const
{
    if (contentType_ != ContentType::Password && contentType_ != ContentType::Pin) return text_;
    // The mask is measured in UTF-16 units, as the limit is, not in UTF-8 bytes.
    return std::string(Utf16Length(text_), '*');
}

void InputField::ActivateInputField()
{
    if (!IsInteractable()) return;
    // Focus is not set here; the field becomes the selection, and OnSelect does the rest.
    if (Engine* e = Engine::TryCurrent()) e->Service<UiEventSystem>().SetSelected(this);
}

void InputField::DeactivateInputField()
{
    if (!focused_) return;
    // Cleared before the event, so a listener that deactivates the field again returns at the
    // guard above instead of raising onEndEdit twice.
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnSelect()
{
    Selectable::OnSelect();
    if (IsInteractable()) focused_ = true;
}

void InputField::OnDeselect()
{
    Selectable::OnDeselect();
    DeactivateInputField();
}

void InputField::OnDisable()
{
    // A deselect that arrives after this finds the focus already gone and ends nothing a second
    // time.
    DeactivateInputField();
    Selectable::OnDisable();
}

template <> struct FieldAccess<InputField>
{
    static constexpr auto text = &InputField::text_;
    static constexpr auto characterLimit = &InputField::characterLimit_;
    static constexpr auto contentType = &InputField::contentType_;
};

using InputFieldFields = FieldAccess<InputField>;
ZK_REFLECT(InputField, Selectable)
    .field("text", InputFieldFields::text)
    .field("characterLimit", InputFieldFields::characterLimit)
    .field("contentType", InputFieldFields::contentType)
    .field("onValueChanged", &InputField::onValueChanged)
    .field("onEndEdit", &InputField::onEndEdit);

} // namespace engine
