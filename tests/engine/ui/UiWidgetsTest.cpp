/*
 * Checks the value widgets: what a write, a tap or a drag does to their state, and which change
 * callbacks it fires. Callbacks are collected in vectors and compared whole, so an extra or
 * missing notification fails just like a wrong value. Writes from code report at once, with no
 * frame in between, whereas pointer input needs frames to get through. TapScreen runs those frames
 * itself; a scripted finger needs StepFrames after it.
 */
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/ui/UiFixture.h"

#include <string>
#include <vector>

namespace
{

using engine::ContentType;
using engine::InputField;
using engine::SceneObject;
using engine::Toggle;
using engine::ToggleGroup;
using engine::Vector2;

class UiWidgets : public zk::testkit::UiFixture
{
};

// The refused attempts to switch off toggle 1, by tap and from code, leave no entry in the change
// list, which goes straight from 1+ to 1-.
TEST_F(UiWidgets, ToggleGroupKeepsOneToggleOn)
{
    auto& canvas = MakeCanvas();
    auto& group = canvas.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i)
    {
        // The toggles are 300 apart and 100 high with T1 at the centre, so the gaps between them
        // let each tap hit one toggle only.
        auto& o = MakeRect("T" + std::to_string(i), canvas, {0, 300.0f * (i - 1)}, {200, 100});
        o.AddComponent<engine::Image>();
        auto& t = o.AddComponent<Toggle>();
        t.SetGroup(&group);
        // The index is captured by copy because the loop variable changes; an entry such as 1+
        // means toggle 1 went on.
        t.onValueChanged.AddListener([&changes, i](bool on)
                                     { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
        toggles.push_back(&t);
    }
    const auto tap = [&](int i) { TapScreen(kCentre + Vector2(0, 300.0f * (i - 1))); };
    const auto states = [&] { return std::vector<bool>{toggles[0]->isOn(), toggles[1]->isOn(), toggles[2]->isOn()}; };

    StepFrames(1); // the group starts: with none on, the first goes on
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false}));
    tap(1);
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
    tap(1); // the one on cannot be switched off
    EXPECT_EQ(states(), (std::vector<bool>{false, true, false}));
    toggles[1]->SetIsOn(false); // nor from code
    EXPECT_TRUE(toggles[1]->isOn());
    toggles[2]->SetIsOn(true); // a code write moves the choice like a click
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true}));
    // The one going off reports before the one going on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "1+", "1-", "2+"}));

    // The same kind of tap that was refused above now succeeds, and a group with none on is
    // accepted.
    group.SetAllowSwitchOff(true);
    tap(2);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
}

// The five writes in turn: on is reported, on again is silent, the quiet write turns it off, off
// again finds nothing to change, and on is reported. The quiet write does change the state, or the
// last write would have been silent too.
TEST_F(UiWidgets, ToggleWritesNotifyOnlyOnChange)
{
    auto& o = MakeRect("Toggle", MakeCanvas());
    auto& toggle = o.AddComponent<Toggle>();
    std::vector<bool> seen;
    toggle.onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
    toggle.SetIsOn(true);
    toggle.SetIsOn(true);
    toggle.SetIsOnWithoutNotify(false);
    toggle.SetIsOn(false);
    toggle.SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

// Rejected characters are dropped without using up the limit: with limit 6, the space, underscore
// and exclamation mark go and the text stops at abc123.
TEST_F(UiWidgets, InputFieldKeepsAcceptedCharactersUpToItsLimit)
{
    struct Case
    {
        ContentType type;
        // A limit of 0 means no limit.
        int limit;
        const char* typed;
        const char* expected;
    };
    // Some filters depend on what is already accepted. In these rows a minus after the first
    // character and a second decimal point are dropped, while Name removes leading and doubled
    // spaces, sets the case of each word and keeps a single apostrophe.
    const Case cases[] = {
        {ContentType::Standard, 5, "hello world", "hello"},
        {ContentType::Standard, 0, "no limit at all", "no limit at all"},
        // The limit counts UTF-16 units: an emoji is two, so only one fits in three units after "a".
        {ContentType::Standard, 4, "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80"},
        {ContentType::Standard, 3, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"},
        {ContentType::IntegerNumber, 0, "-12-3a4", "-1234"},
        {ContentType::DecimalNumber, 0, "3.1.4-", "3.14"},
        {ContentType::Alphanumeric, 6, "ab c_12!34", "abc123"},
        {ContentType::Name, 0, "  jOHN  o'neil's", "John O'neils"},
        {ContentType::EmailAddress, 0, "a..b@@c.d", "a.b@c.d"},
        {ContentType::Pin, 4, "12a345", "1234"},
    };
    auto& o = MakeRect("Field", MakeCanvas());
    auto& field = o.AddComponent<InputField>();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.typed);
        field.SetTextWithoutNotify("");
        field.SetContentType(c.type);
        field.SetCharacterLimit(c.limit);
        // Type and limit are set before this, since the text is filtered as it is written.
        field.SetText(c.typed);
        EXPECT_EQ(field.text(), c.expected);
        // Typing one character at a time ends the same way.
        field.SetTextWithoutNotify("");
        for (const char* p = c.typed; *p;)
        {
            // The lead byte gives the length of a UTF-8 sequence: 0xC3 & 0xE0 is 0xC0, so 2 bytes,
            // while 0xF0 matches none of the first three masks, so 4. Characters are appended
            // whole, since part of a sequence is no valid text. The table must hold well-formed
            // UTF-8, or p could step over the terminating zero.
            const int length = (*p & 0x80) == 0 ? 1 : (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : 4;
            field.AppendText(std::string(p, static_cast<size_t>(length)));
            p += length;
        }
        EXPECT_EQ(field.text(), c.expected);
    }
}

TEST_F(UiWidgets, InputFieldReportsChangesAndTheEndOfAnEdit)
{
    auto& canvas = MakeCanvas();
    auto& o = MakeRect("Field", canvas, {0, 0}, {400, 100});
    o.AddComponent<engine::Image>();
    auto& field = o.AddComponent<InputField>();
    field.SetCharacterLimit(8);
    std::vector<std::string> changes, ends;
    field.onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
    field.onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

    TapScreen(kCentre); // a press focuses the field
    EXPECT_TRUE(field.isFocused());
    // Twelve characters meet a limit of 8: the first eight are kept, and the whole append reports
    // once.
    field.AppendText("loading-slot");
    field.AppendText("x"); // full: no change
    EXPECT_EQ(changes, std::vector<std::string>{"loading-"});
    // The field covers 340..740 x 910..1010, so this point lies outside it.
    TapScreen({100, 100}); // a press elsewhere ends the edit
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"loading-"});

    field.SetCharacterLimit(4); // a smaller limit cuts the text
    EXPECT_EQ(field.text(), "load");
    field.SetContentType(ContentType::Password);
    // One star stands for each character of the shortened text.
    EXPECT_EQ(field.displayText(), "****");
}

TEST_F(UiWidgets, SliderClampsRoundsAndFollowsThePointer)
{
    auto& canvas = MakeCanvas();
    auto& o = MakeRect("Slider", canvas, {0, 0}, {1000, 50});
    o.AddComponent<engine::Image>();
    auto& slider = o.AddComponent<engine::Slider>();
    slider.SetMaxValue(10);
    std::vector<float> seen;
    slider.onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    slider.SetValue(12); // clamped to 10
    slider.SetValue(10); // unchanged: silent
    slider.SetWholeNumbers(true);
    slider.SetValue(3.4f);
    // 12 is clamped to 10 and 3.4 is rounded to 3. Switching to whole numbers reports nothing, as
    // 10 is whole already.
    EXPECT_EQ(seen, (std::vector<float>{10, 3}));
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.3f);

    // Pressing at 3/4 of the bar and dragging to its right end.
    auto& finger = input().scripted();
    // The bar runs from -500 to 500 around the centre, so +250 is 0.75 of it: 7.5, rounded to 8.
    // The move to +600 is past the end and clamps to 10. The release reports nothing more.
    finger.TouchDown(0, kCentre + Vector2(250, 0));
    finger.TouchMove(0, kCentre + Vector2(600, 0));
    finger.TouchUp(0);
    StepFrames(3);
    EXPECT_EQ(seen, (std::vector<float>{10, 3, 8, 10}));
}

TEST_F(UiWidgets, RichTextTagsAreStrippedFromTheShownText)
{
    struct Case
    {
        bool rich;
        const char* text;
        const char* shown;
    };
    // A lone < that opens no tag stays in the text, and with rich text off even real tags are
    // shown as written.
    const Case cases[] = {
        {true, "<b>Lv</b> <color=#FF0000>5</color>", "Lv 5"},
        {true, "a < b", "a < b"},
        {false, "<b>raw</b>", "<b>raw</b>"},
    };
    auto& label = MakeRect("Label", MakeCanvas()).AddComponent<engine::TextLabel>();
    for (const Case& c : cases)
    {
        label.SetRichText(c.rich);
        label.SetText(c.text);
        EXPECT_EQ(label.parsedText(), c.shown);
    }
}

} // namespace
