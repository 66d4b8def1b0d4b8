/*
 * Stores vectors, rotations and colours as one comma-separated string per key and reads them back.
 * Setters go through Text and Join to SetString; getters go through Stored, ParseNumbers and
 * ParseNumber, where a single bad piece rejects the whole value. No partly read value reaches a
 * caller.
 */
#include "game/Intro/Scripts/PlayerPrefHelper.h"

#include "engine/core/Text.h"

#include <array>
#include <charconv>
#include <optional>
#include <vector>

namespace _0::WexloLib::Scripts::Common
{
namespace
{

// The comma is written before each number but the first, so {1.5, 2} gives "1.5,2" with none
// trailing.
std::string Join(std::initializer_list<float> values)
{
    std::string text;
    for (const float v : values)
    {
        if (!text.empty()) text += ',';
        text += engine::ToText(v);
    }
    return text;
}

std::optional<float> ParseNumber(std::string_view part)
{
    while (!part.empty() && part.front() == ' ')
        part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ')
        part.remove_suffix(1);
    // from_chars does not accept a leading plus sign, so it is dropped first: " +1.5 " reads as
    // 1.5.
    if (!part.empty() && part.front() == '+') part.remove_prefix(1);
    float value = 0;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The end check refuses trailing characters: "1.5x" stops at the x and gives none. A number
    // outside float's range sets ec and is refused too.
    if (part.empty() || ec != std::errc{} || end != part.data() + part.size()) return std::nullopt;
    return value;
}

// Exactly N comma-separated numbers, else none.
template <size_t N> std::optional<std::array<float, N>> ParseNumbers(std::string_view text)
{
    std::array<float, N> out{};
    size_t count = 0;
    while (true)
    {
        const size_t comma = text.find(',');
        // At the last piece comma is npos, and substr then takes all the remaining text.
        const std::optional<float> number = ParseNumber(text.substr(0, comma));
        // The count is tested before the write below, so a surplus number cannot run past the
        // array: with N = 2, "1,2,3" ends here at the 3.
        if (!number || count == N) return std::nullopt;
        out[count++] = *number;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // Catches too few numbers: "1,2" with N = 3 leaves the loop with a count of 2.
    if (count != N) return std::nullopt;
    return out;
}

// The numbers stored under name; none when the key is missing or its text is not N numbers.
template <size_t N> std::optional<std::array<float, N>> Stored(std::string_view name)
{
    if (!engine::PlayerPrefs::HasKey(name)) return std::nullopt;
    return ParseNumbers<N>(engine::PlayerPrefs::GetString(name, ""));
}

std::string Text(const engine::Vector2& v)
{
    return Join({v.x, v.y});
}
std::string Text(const engine::Vector3& v)
{
    return Join({v.x, v.y, v.z});
}
std::string Text(const engine::Quaternion& q)
{
    return Join({q.x, q.y, q.z, q.w});
}
std::string Text(const engine::Color& c)
{
    return Join({c.r, c.g, c.b, c.a});
}

} // namespace

void PlayerPrefHelper::SetBool(std::string_view name, bool value)
{
    SetInt(name, value ? 1 : 0);
}

bool PlayerPrefHelper::GetBool(std::string_view name, bool defaultValue)
{
    // A stored integer other than 1, such as 2, reads as false.
    return GetInt(name, defaultValue ? 1 : 0) == 1;
}

void PlayerPrefHelper::SetVector2(std::string_view name, const engine::Vector2& value)
{
    SetString(name, Text(value));
}
void PlayerPrefHelper::SetVector3(std::string_view name, const engine::Vector3& value)
{
    SetString(name, Text(value));
}
void PlayerPrefHelper::SetQuaternion(std::string_view name, const engine::Quaternion& value)
{
    SetString(name, Text(value));
}
void PlayerPrefHelper::SetColor(std::string_view name, const engine::Color& value)
{
    SetString(name, Text(value));
}

engine::Vector2 PlayerPrefHelper::GetVector2(std::string_view name, const engine::Vector2& defaultValue)
{
    const auto v = Stored<2>(name);
    return v ? engine::Vector2((*v)[0], (*v)[1]) : defaultValue;
}

engine::Vector3 PlayerPrefHelper::GetVector3(std::string_view name, const engine::Vector3& defaultValue)
{
    const auto v = Stored<3>(name);
    return v ? engine::Vector3((*v)[0], (*v)[1], (*v)[2]) : defaultValue;
}

engine::Quaternion PlayerPrefHelper::GetQuaternion(std::string_view name, const engine::Quaternion& defaultValue)
{
    const auto v = Stored<4>(name);
    // glm's constructor takes w first.
    return v ? engine::Quaternion((*v)[3], (*v)[0], (*v)[1], (*v)[2]) : defaultValue;
}

engine::Color PlayerPrefHelper::GetColor(std::string_view name, const engine::Color& defaultValue)
{
    // Stored gives none both for a missing key and for unreadable text; testing the key first
    // keeps the two results apart.
    if (!engine::PlayerPrefs::HasKey(name)) return defaultValue;
    const auto v = Stored<4>(name);
    return v ? engine::Color((*v)[0], (*v)[1], (*v)[2], (*v)[3]) : engine::Color(0, 0, 0, 0);
}

void PlayerPrefHelper::ResetData(std::string_view key)
{
    LogHelper::CheckPoint("reset data");
    // A missing key returns early, so nothing is saved when nothing changed.
    if (!engine::PlayerPrefs::HasKey(key)) return;
    engine::PlayerPrefs::DeleteKey(key);
    // Writes the deletion out at once; the setters of this class make no such call themselves.
    engine::PlayerPrefs::Save();
}

} // namespace _0::WexloLib::Scripts::Common
