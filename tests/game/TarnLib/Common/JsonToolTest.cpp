/*
 * Checks JsonTool's text formatter and its conversion between reflected structs and JSON text. The
 * formatter is compared with exact strings, while the conversion is tested by writing a Record,
 * reading it back and feeding it damaged or partial text. Record and Inner are registered for
 * reflection here, and their member defaults show which fields a read left alone. Reading reports
 * failure through an empty optional and a logged error.
 */
#include "game/TarnLib/Common/JsonTool.h"

#include "engine/core/Reflection.h"
#include "tests/testkit/TestWorld.h"

#include <string>
#include <vector>

namespace
{

using Tarn_Library::Common::JsonTool;

// Nested inside Record to show that reading and writing descend into reflected members.
struct Inner
{
    int level = 1;
    std::string label = "inner";
    bool operator==(const Inner&) const = default;
};

// The defaults are neither zero nor empty, apart from the list, so a field that was skipped can be
// told from one that was cleared.
struct Record
{
    int count = 7;
    float ratio = 0.5f;
    bool enabled = true;
    std::string text = "default";
    std::vector<int> list;
    Inner inner;
    bool operator==(const Record&) const = default;
};

// The strings are the keys used in the JSON text, and the tests below spell them out.
ZK_REFLECT(Inner).field("level", &Inner::level).field("label", &Inner::label);
ZK_REFLECT(Record)
    .field("count", &Record::count)
    .field("ratio", &Record::ratio)
    .field("enabled", &Record::enabled)
    .field("text", &Record::text)
    .field("list", &Record::list)
    .field("inner", &Record::inner);

class JsonToolTest : public zk::testkit::TestWorld
{
};

TEST_F(JsonToolTest, FormatJsonIndentsObjectsAndArrays)
{
    // Each nesting level adds four spaces, and a closing bracket returns to the indentation of the
    // line that opened it.
    EXPECT_EQ(JsonTool::FormatJson(R"({"a":1,"b":[2,3]})"), "{\n"
                                                            "    \"a\": 1,\n"
                                                            "    \"b\": [\n"
                                                            "        2,\n"
                                                            "        3\n"
                                                            "    ]\n"
                                                            "}");
}

TEST_F(JsonToolTest, FormatJsonLeavesStringsAlone)
{
    // Brackets, commas and colons inside a string must pass through without line breaks, so each
    // case depends on finding where the string really ends.
    const struct
    {
        const char* input;
        const char* expected;
    } cases[] = {
        {R"({"k":"a{b,c:d]"})", "{\n    \"k\": \"a{b,c:d]\"\n}"},
        // An escaped quote does not end the string.
        {R"({"k":"x\"{y,"})", "{\n    \"k\": \"x\\\"{y,\"\n}"},
        // Two backslashes before a quote: the string ends there.
        {R"({"k":"x\\","n":1})", "{\n    \"k\": \"x\\\\\",\n    \"n\": 1\n}"},
        // More closers than openers add no indentation.
        {"]]", "\n]\n]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JsonTool::FormatJson(c.input), c.expected) << c.input;
}

TEST_F(JsonToolTest, RecordRoundTripsThroughText)
{
    Record record;
    record.count = -3;
    // A quarter is exact in binary, so the comparison of whole records below needs no tolerance.
    record.ratio = 0.25f;
    record.enabled = false;
    // Holds characters that need escaping, characters that steer the formatter and a two-byte
    // UTF-8 letter.
    record.text = "quote \" brace { comma , colon : \xC3\xA9";
    record.list = {4, 5, 6};
    record.inner = {9, "deep"};

    const std::string text = JsonTool::SerializeObject(record);
    // The line break and four spaces before the key show that the serialized text is already
    // indented.
    EXPECT_NE(text.find("\n    \"count\": -3,"), std::string::npos) << text;
    const std::optional<Record> back = JsonTool::DeserializeObject<Record>(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, record);
}

TEST_F(JsonToolTest, DeserializeKeepsDefaultsForMissingUnknownAndWronglyTypedKeys)
{
    const std::optional<Record> record =
        JsonTool::DeserializeObject<Record>(R"({"count":"many","text":"set","extra":1,"inner":{"level":4}})");
    ASSERT_TRUE(record);
    // A string cannot fill an int, so count keeps its 7 and the log names the key, while the rest
    // of the object is still read.
    EXPECT_EQ(record->count, 7);
    EXPECT_EQ(record->text, "set");
    EXPECT_FLOAT_EQ(record->ratio, 0.5f);
    // Only level was given, so the nested object is filled in over its defaults and keeps its
    // label.
    EXPECT_EQ(record->inner, (Inner{4, "inner"}));
    EXPECT_TRUE(log().Contains("count"));
}

TEST_F(JsonToolTest, TextThatIsNotAnObjectGivesNoneAndAnError)
{
    // Covers empty and cut-off text, valid JSON whose top level is not an object, text after the
    // object and a byte that is not valid UTF-8.
    for (const char* text :
         {"", "not json", "{\"count\":", "[1,2]", "null", "\"text\"", "{\"count\":1} tail", "{\"text\":\"\xFF\"}"})
    {
        // Cleared on each pass so that an error from an earlier text cannot satisfy the check.
        log().Clear();
        EXPECT_FALSE(JsonTool::DeserializeObject<Record>(text)) << text;
        EXPECT_FALSE(log().Errors().empty()) << text;
    }
}

TEST_F(JsonToolTest, SerializeReplacesInvalidUtf8InsteadOfFailing)
{
    Record record;
    record.text = "bad \xFF byte";
    const std::string text = JsonTool::SerializeObject(record);
    const std::optional<Record> back = JsonTool::DeserializeObject<Record>(text);
    ASSERT_TRUE(back);
    // The lone FF byte comes back as the three bytes of U+FFFD, the Unicode replacement character.
    // Reading refuses such a byte, so the replacement has to happen while writing.
    EXPECT_EQ(back->text, "bad \xEF\xBF\xBD byte");
}

} // namespace
