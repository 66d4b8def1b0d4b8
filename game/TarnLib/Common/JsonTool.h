#pragma once
// JSON text helpers: an indenting pretty-printer, records to and from JSON by field name (through the records'
// registered fields), and JSON files under the app's data folder.

#include "engine/core/FieldCodec.h"
#include "engine/core/Reflection.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace Tarn_Library::Common
{

class JsonTool
{
public:
    static constexpr const char* INDENT_STRING = "    ";

    // Adds a line break and indentation after every opener and comma and before every closer outside strings,
    // and a space after every colon; layout already in the text is kept.
    static std::string FormatJson(std::string_view json);

    // The record's fields by name, indented.
    template <class T> static std::string SerializeObject(const T& record)
    {
        return FormatJson(DumpCompact(engine::FieldCodec<T>::Write(record)));
    }

    // A new record filled from the text: a key sets the field of the same name, unknown keys are ignored, missing
    // keys and wrongly typed values keep the creation defaults. None (logged) when the text is not a JSON object.
    template <class T> static std::optional<T> DeserializeObject(std::string_view json)
    {
        const std::optional<nlohmann::json> parsed = ParseObject(json);
        if (!parsed) return std::nullopt;
        T record{};
        if (!ReadRecord(*parsed, [&](const nlohmann::json& j, engine::ReadContext& ctx)
                        { return engine::FieldCodec<T>::Read(record, j, ctx); }))
            return std::nullopt;
        return record;
    }

    // Writes the text to the app data folder's path followed by `path` as given (no separator is added, so
    // callers start it with '/') and ".json", creating or replacing the file. False (logged) when the joined path
    // leaves the data folder or the file cannot be written.
    static bool CreateJsonFile(std::string_view path, std::string_view jsonString);
    static bool SaveJson(std::string_view path, std::string_view jsonString);

    // Compact text of a JSON value; invalid UTF-8 in texts is replaced rather than thrown on.
    static std::string DumpCompact(const nlohmann::json& value);

private:
    static std::optional<nlohmann::json> ParseObject(std::string_view json);
    using RecordReader = std::function<bool(const nlohmann::json&, engine::ReadContext&)>;
    static bool ReadRecord(const nlohmann::json& object, const RecordReader& read);
};

} // namespace Tarn_Library::Common
