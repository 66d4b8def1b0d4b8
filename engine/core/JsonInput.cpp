/*
 * Guards the loading and parsing of outside JSON, turning failures into error text inside the
 * returned struct. ReadFile loads the bytes and Parse turns text into a value; both apply one
 * shared byte cap, which SetMaxBytes can change at run time. Parse runs Depth over the raw text
 * first, so excessive nesting is refused before a value tree is built.
 */
#include "engine/core/JsonInput.h"

#include <atomic>
#include <exception>
#include <fmt/format.h>
#include <fstream>
#include <sstream>

namespace engine
{

namespace
{
// Relaxed access is enough because the cap is a lone number that publishes no other data.
std::atomic<size_t> maxBytes{16u << 20};
}

size_t JsonInput::MaxBytes()
{
    return maxBytes.load(std::memory_order_relaxed);
}

void JsonInput::SetMaxBytes(size_t bytes)
{
    maxBytes.store(bytes, std::memory_order_relaxed);
}

int JsonInput::Depth(std::string_view text, int limit, size_t* where)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char c = text[i];
        if (inString)
        {
            // Steps over the escaped character, so an escaped quote does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{')
        {
            if (++depth > deepest) deepest = depth;
            // With limit 1, the text [[1]] stops at byte 1 and returns 2.
            if (depth > limit)
            {
                if (where) *where = i;
                return depth;
            }
        }
        else if ((c == ']' || c == '}') && depth > 0)
            --depth;
    }
    return deepest;
}

JsonInput::Parsed JsonInput::Parse(std::string_view text)
{
    Parsed out;
    if (text.size() > MaxBytes())
    {
        out.error = fmt::format("{} bytes, above the {} byte limit", text.size(), MaxBytes());
        return out;
    }
    size_t where = 0;
    if (Depth(text, MaxDepth, &where) > MaxDepth)
    {
        out.error = fmt::format("nested deeper than {} levels", MaxDepth);
        out.byte = where;
        return out;
    }
    try
    {
        out.value = nlohmann::json::parse(text);
    }
    catch (const nlohmann::json::parse_error& e)
    {
        out.error = e.what();
        // The library counts bytes from 1 and the result counts from 0; a zero stays zero instead
        // of wrapping.
        out.byte = e.byte > 0 ? e.byte - 1 : 0;
    }
    catch (const std::exception& e) // out_of_range for numbers beyond a double, and anything else
    {
        out.error = e.what();
    }
    return out;
}

JsonInput::File JsonInput::ReadFile(const std::filesystem::path& path)
{
    File out;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
    {
        out.missing = !std::filesystem::exists(path, ec);
        out.error = out.missing ? "no such file" : "not a file";
        return out;
    }
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > MaxBytes())
    {
        out.error = fmt::format("{} bytes, above the {} byte limit", size, MaxBytes());
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in)
    {
        out.error = "cannot be read";
        return out;
    }
    // Checks again after reading, since the size query may have failed or the file may have grown
    // meanwhile.
    if (text.str().size() > MaxBytes())
    {
        out.error = fmt::format("above the {} byte limit", MaxBytes());
        return out;
    }
    out.text = std::move(text).str();
    return out;
}

} // namespace engine
