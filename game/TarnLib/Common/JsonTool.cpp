/*
 * Moves data between text and records by way of a JSON value. Reading parses the text, insists on
 * an object at the root and hands it to a codec callback, with a context that tracks the field
 * path for log lines. Writing dumps a value compactly and then spreads it out with a character
 * scanner. Saving first resolves the target against the data folder and writes only when it stays
 * inside.
 */
#include "game/TarnLib/Common/JsonTool.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Log.h"
#include "engine/net/Files.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace Tarn_Library::Common
{
namespace
{

// Records read from text carry no references; bad values are logged with their field path.
class TextReadContext final : public engine::ReadContext
{
public:
    void Error(std::string_view message) override
    {
        std::string path;
        // Nested names are joined with dots, so "player" followed by "name" is logged as
        // "player.name".
        for (const auto& f : fields_)
            path += (path.empty() ? "" : ".") + f;
        engine::Log::Errorf("JsonTool: field '{}': {}; it keeps its default", path, message);
    }
    engine::Object* ResolveReference(const nlohmann::json&) override { return nullptr; }
    void EnterField(std::string_view name) override { fields_.emplace_back(name); }
    void ExitField() override
    {
        // The test tolerates an exit without a matching enter, since pop_back on an empty vector
        // is undefined.
        if (!fields_.empty()) fields_.pop_back();
    }

private:
    std::vector<std::string> fields_;
};

} // namespace

// One pass that tracks only the nesting depth and whether it is inside a string; nothing is
// validated. An empty object still gets its line breaks: an opener, an indented blank line, then
// the closer.
std::string JsonTool::FormatJson(std::string_view json)
{
    std::string out;
    out.reserve(json.size() + json.size() / 2);
    int depth = 0;
    bool inString = false;
    const auto newLine = [&]
    {
        out += '\n';
        for (int i = 0; i < depth; ++i)
            out += INDENT_STRING;
    };
    for (size_t i = 0; i < json.size(); ++i)
    {
        const char ch = json[i];
        switch (ch)
        {
        case '{':
        case '[':
            out += ch;
            if (!inString)
            {
                ++depth;
                newLine();
            }
            break;
        case '}':
        case ']':
            if (!inString)
            {
                // The depth drops before the line break so that the closer aligns with the line of
                // its opener. A surplus closer takes it below zero, where the indent loop adds
                // nothing.
                --depth;
                newLine();
            }
            out += ch;
            break;
        case '"':
        {
            out += ch;
            // A quote counts as escaped only after an odd run of backslashes. One backslash before
            // it keeps the string open; two are an escaped backslash, so the quote ends the
            // string.
            size_t backslashes = 0;
            for (size_t j = i; j > 0 && json[j - 1] == '\\'; --j)
                ++backslashes;
            if (backslashes % 2 == 0) inString = !inString;
            break;
        }
        case ',':
            out += ch;
            if (!inString) newLine();
            break;
        case ':':
            out += ch;
            if (!inString) out += ' ';
            break;
        default:
            out += ch;
        }
    }
    return out;
}

std::string JsonTool::DumpCompact(const nlohmann::json& value)
{
    // An indent of -1 asks for a single line, and false keeps non-ASCII characters as UTF-8
    // instead of escaping them.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<nlohmann::json> JsonTool::ParseObject(std::string_view json)
{
    engine::JsonInput::Parsed input = engine::JsonInput::Parse(json);
    if (!input.value)
    {
        engine::Log::Errorf("JsonTool: not valid JSON: {}", input.error);
        return std::nullopt;
    }
    nlohmann::json parsed = std::move(*input.value);
    if (!parsed.is_object())
    {
        engine::Log::Errorf("JsonTool: expected a JSON object, got {}", parsed.type_name());
        return std::nullopt;
    }
    return parsed;
}

// A false from the callback passes through without a log line here, while an exception is logged
// and turned into false. Either way DeserializeObject returns none and drops the partly filled
// record.
bool JsonTool::ReadRecord(const nlohmann::json& object, const RecordReader& read)
{
    TextReadContext ctx;
    try
    {
        return read(object, ctx);
    }
    catch (const std::exception& e)
    {
        engine::Log::Errorf("JsonTool: cannot read the record: {}", e.what());
        return false;
    }
}

namespace
{

// The app data folder's path, then `path` as given (no separator added), then ".json", as a short path inside the
// data folder; none (logged) when the joined path leaves it.
std::optional<std::string> JsonFileShortPath(const char* caller, std::string_view path)
{
    namespace fs = std::filesystem;
    const std::string folder = engine::Files::FolderPath(engine::AppFolder::AppData);
    const auto refuse = [&]
    {
        std::string shown(path);
        std::replace(shown.begin(), shown.end(), '\0', '?');
        engine::Log::Errorf("JsonTool::{}: '{}' leads out of the data folder; nothing written", caller, shown);
        return std::optional<std::string>();
    };
    // A NUL would end the name early in a C-string file call, so the name checked here could
    // differ from the one opened.
    if (path.find('\0') != std::string_view::npos) return refuse();
    const fs::path root = fs::path(folder).lexically_normal();
    // The check works on names alone, so the file need not exist. With the folder "/data",
    // "/save/a" becomes "save/a.json", while "/../x" becomes "../x.json" and is refused. So is "x"
    // without its slash, which joins to "/datax.json".
    const fs::path joined = fs::path(folder + std::string(path) + ".json").lexically_normal();
    const fs::path relative = joined.lexically_relative(root);
    if (relative.empty() || *relative.begin() == ".." || *relative.begin() == "." || !joined.has_filename())
        return refuse();
    return relative.string();
}

} // namespace

// A new file and a replaced one are written the same way: the whole text, atomically.
bool JsonTool::CreateJsonFile(std::string_view path, std::string_view jsonString)
{
    return SaveJson(path, jsonString);
}

bool JsonTool::SaveJson(std::string_view path, std::string_view jsonString)
{
    const auto shortPath = JsonFileShortPath("SaveJson", path);
    return shortPath && engine::Files::WriteText(engine::AppFolder::AppData, *shortPath, jsonString);
}

} // namespace Tarn_Library::Common
