#pragma once
// A one-line text entry. Every write (from code or typing) keeps only the characters its content type accepts at
// their place and stops at the character limit, counted in UTF-16 units (0 = no limit). A change raises
// onValueChanged(text); ending the edit (submit, or focus lost to a press elsewhere) raises onEndEdit(text).

#include "engine/core/EditorEvent.h"
#include "engine/ui/Selectable.h"

#include <string>
#include <string_view>

namespace engine
{

enum class ContentType
{
    Standard = 0,
    Autocorrected = 1,
    IntegerNumber = 2, // digits, a leading '-'
    DecimalNumber = 3, // digits, a leading '-', one '.'
    Alphanumeric = 4,  // ASCII letters and digits
    Name = 5,          // letters, single spaces and one apostrophe; each word capitalised
    EmailAddress = 6,  // letters, digits, one '@', the address specials, no ".."
    Password = 7,      // as standard, shown masked
    Pin = 8,           // as integer, shown masked
    Custom = 9,        // as standard
};

class InputField final : public Selectable
{
public:
    // Bound in data ("onValueChanged", "onEndEdit") and by runtime listeners.
    EditorEvent<std::string> onValueChanged;
    EditorEvent<std::string> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string_view text) { Write(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Write(text, false); }
    // Types characters at the end, as a player would (same rules as SetText).
    void AppendText(std::string_view typed);
    int characterLimit() const { return characterLimit_; }
    // A negative limit is taken as 0; a smaller limit cuts the current text.
    void SetCharacterLimit(int limit);
    ContentType contentType() const { return contentType_; }
    void SetContentType(ContentType type) { contentType_ = type; }
    // The text as shown: masked with '*' per letter for passwords and pins.
    std::string displayText() const;

    bool isFocused() const { return focused_; }
    // Focuses the field (makes it the selection).
    void ActivateInputField();
    // Ends the edit: raises onEndEdit when it was focused.
    void DeactivateInputField();

    // A press on the field selects it, which focuses it; losing the selection ends the edit.
    void OnSelect() override;
    void OnDeselect() override;

    // The text `text` would become under a content type and a limit (empty prefix = a fresh write).
    static std::string Validate(std::string_view prefix, std::string_view text, ContentType type, int characterLimit);

protected:
    void OnDisable() override;

private:
    friend struct FieldAccess<InputField>;
    void Write(std::string_view text, bool notify);

    std::string text_;
    int characterLimit_ = 0;
    ContentType contentType_ = ContentType::Standard;
    bool focused_ = false;
};

} // namespace engine
