#pragma once
// One gate for every JSON text the program reads from outside (files, server bodies, stored state): a size cap,
// a nesting limit, and a parse that never throws.

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{

struct JsonInput
{
    // Deeper than any real file; recursive walkers of parsed input may rely on it.
    static constexpr int MaxDepth = 256;

    struct Parsed
    {
        std::optional<nlohmann::json> value; // set when the text is valid JSON within the limits
        std::string error;                   // otherwise: what is wrong, without the source name
        size_t byte = 0;                     // offset of the fault in the text
    };

    // Parses `text`; too deep, too large, malformed or out-of-range input gives an error, never an exception.
    static Parsed Parse(std::string_view text);

    // Depth of the deepest array or object in `text` (strings skipped), stopping once it passes `limit`; sets
    // `where` to the byte that passed it.
    static int Depth(std::string_view text, int limit, size_t* where = nullptr);

    // The largest outside file or body read, in bytes (default 16 MiB).
    static size_t MaxBytes();
    static void SetMaxBytes(size_t bytes);

    struct File
    {
        std::optional<std::string> text; // the whole file when it could be read within the cap
        std::string error;               // otherwise: "no such file", "not a file", "cannot be read", or the cap
        bool missing = false;
    };
    // Reads a whole regular file, refusing one larger than MaxBytes().
    static File ReadFile(const std::filesystem::path& path);
};

} // namespace engine
