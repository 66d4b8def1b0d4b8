/*
 * Feeds the JSON reader numbers, nesting and sizes beyond its limits and checks that each refusal
 * comes back as an error text instead of an exception. The same kinds of text then go through
 * script parsing and loading, where a refusal must leave exactly one error line in the log. The
 * byte limit is static state shared by the tests, so they lower it through a scope object that
 * puts the old value back. The last test checks that an exception in a worker task ends up in the
 * log.
 */
#include "engine/core/JsonInput.h"

#include "engine/core/Threads.h"
#include "engine/script/Script.h"
#include "tests/testkit/TestWorld.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{

using engine::JsonInput;

// Nested(2) gives [[1]]: the inner 1 adds no level, so levels equals the nesting depth.
std::string Nested(int levels, const char* open = "[", const char* close = "]")
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += open;
    text += "1";
    for (int i = 0; i < levels; ++i)
        text += close;
    return text;
}

// Caps the read size for one scope.
struct MaxBytesScope
{
    // The old limit is read in the initializer list, before the body overwrites it. The destructor
    // restores it even when an ASSERT leaves the test early.
    explicit MaxBytesScope(size_t bytes) : previous(JsonInput::MaxBytes()) { JsonInput::SetMaxBytes(bytes); }
    ~MaxBytesScope() { JsonInput::SetMaxBytes(previous); }
    size_t previous;
};

TEST(JsonInput, HostileTextGivesAnErrorNeverAnException)
{
    const struct
    {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"a number beyond a double", R"({"steps": 1e999})", "number overflow"},
        {"the bytes 7e777", "7e777", "number overflow"},
        {"50,000 levels of arrays", Nested(50000), "nested deeper than 256 levels"},
        {"257 levels of objects", Nested(257, R"({"a":)", "}"), "nested deeper than 256 levels"},
        {"truncated", R"({"a": [1, 2)", "parse error"},
    };
    for (const auto& c : cases)
    {
        JsonInput::Parsed parsed;
        ASSERT_NO_THROW(parsed = JsonInput::Parse(c.text)) << c.what;
        EXPECT_FALSE(parsed.value) << c.what;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.what << ": " << parsed.error;
    }
}

TEST(JsonInput, TheLimitsLetRealTextThrough)
{
    // Exactly MaxDepth levels still parse, so the limit is inclusive.
    const auto deep = JsonInput::Parse(Nested(JsonInput::MaxDepth));
    ASSERT_TRUE(deep.value) << deep.error;
    // Brackets inside a string must not count as nesting, and the escaped quote must not end that
    // string.
    const auto brackets = JsonInput::Parse(R"({"text": "[[[[{{{{\"]]]", "list": [1, [2]]})");
    ASSERT_TRUE(brackets.value) << brackets.error;
    EXPECT_EQ((*brackets.value)["text"], "[[[[{{{{\"]]]");

    const MaxBytesScope cap(16);
    // 13 bytes fit under the cap of 16; the next text has 22.
    EXPECT_TRUE(JsonInput::Parse(R"({"a": [1, 2]})").value);
    const auto large = JsonInput::Parse(R"({"a": [1, 2, 3, 4, 5]})");
    EXPECT_FALSE(large.value);
    EXPECT_NE(large.error.find("above the 16 byte limit"), std::string::npos) << large.error;
}

class JsonInputFiles : public zk::testkit::TestWorld
{
protected:
    JsonInputFiles()
    {
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("json-input-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears leftovers of an earlier run that ended before its destructor.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~JsonInputFiles() override { std::filesystem::remove_all(dir_); }
    std::string Write(const std::string& name, const std::string& text)
    {
        const auto path = dir_ / name;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // its path is used.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::filesystem::path dir_;
};

TEST_F(JsonInputFiles, ScriptsRefuseHostileTextAndOversizedFilesWithOneLine)
{
    const std::string cases[] = {R"({"steps": [{"wait": 1e999}]})", R"({"steps": [7e777]})",
                                 R"({"steps": )" + Nested(50000) + "}"};
    for (const auto& text : cases)
    {
        log().Clear();
        EXPECT_FALSE(engine::Script::Parse(text, "hostile.json"));
        ASSERT_EQ(log().Errors().size(), 1u) << text.substr(0, 40);
        // Finding the name at position 0 means the line starts with it.
        EXPECT_EQ(log().Errors()[0].rfind("hostile.json:", 0), 0u) << log().Errors()[0];
    }

    const std::string big = Write("big.json", R"({"steps": [{"wait": 1}, {"wait": 2}, {"quit": true}]})");
    const MaxBytesScope cap(32);
    log().Clear();
    EXPECT_FALSE(engine::Script::Load(big));
    ASSERT_EQ(log().Errors().size(), 1u);
    EXPECT_NE(log().Errors()[0].find("above the 32 byte limit"), std::string::npos) << log().Errors()[0];
    EXPECT_FALSE(JsonInput::ReadFile(dir_).text);
    EXPECT_EQ(JsonInput::ReadFile(dir_).error, "not a file");
}

TEST_F(JsonInputFiles, AWorkerTaskThatThrowsIsLoggedAndCompletes)
{
    auto task = engine::RunTask([]() -> int { throw std::runtime_error("bad body"); });
    engine::DrainWorkers();
    // The result is read only once the task is known to be done.
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result(), 0);
    EXPECT_TRUE(log().Contains("a worker task threw: bad body"));
}

} // namespace
