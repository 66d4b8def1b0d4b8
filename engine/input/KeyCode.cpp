/*
 * Converts between key codes, their names and mouse button numbers. The name table is expanded
 * from the same macro list as the enum, so a code's number is its index in the table, and lookups
 * by name scan it in order.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>

namespace engine
{

namespace
{

constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
#define ZK_KEY_NAME(name) #name,
    ZK_KEY_CODES(ZK_KEY_NAME)
#undef ZK_KEY_NAME
};

bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::optional<KeyCode> KeyCodes::FromName(std::string_view name)
{
    for (int i = 1; i < kKeyCodeCount; ++i)
        if (EqualsIgnoreCase(kNames[static_cast<size_t>(i)], name)) return static_cast<KeyCode>(i);
    return std::nullopt;
}

std::string_view KeyCodes::Name(KeyCode code)
{
    const int i = static_cast<int>(code);
    return i >= 0 && i < kKeyCodeCount ? kNames[static_cast<size_t>(i)] : kNames[0];
}

std::optional<KeyCode> KeyCodes::MouseButton(int button)
{
    if (button < 0 || button > 2) return std::nullopt;
    // Relies on Mouse0, Mouse1 and Mouse2 being adjacent in the key list: button 2 gives Mouse0 +
    // 2 = Mouse2.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

} // namespace engine
