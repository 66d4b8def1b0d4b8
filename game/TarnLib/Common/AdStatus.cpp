/*
 * Converts ad enum values to text through one lookup table per enum, with a shared bounds-checked
 * helper behind the three ToString overloads.
 */
#include "game/TarnLib/Common/AdStatus.h"

#include <array>
#include <string_view>

namespace Tarn_Library::Common
{
namespace
{

// N comes from the table, so the limit follows its size. Negative values are rejected before the
// cast to size_t; an AdStatus of 3 is past the last entry and prints "3".
template <size_t N> std::string Name(const std::array<std::string_view, N>& names, int value)
{
    if (value < 0 || value >= static_cast<int>(N)) return std::to_string(value);
    return std::string(names[static_cast<size_t>(value)]);
}

// Position is the enum value: Ready is 2 and sits at index 2. A new enumerator needs its name at
// the matching index and a larger array size.
constexpr std::array<std::string_view, 3> kAdStatus = {"None", "Loading", "Ready"};
constexpr std::array<std::string_view, 10> kMaxEventType = {"Loaded",   "LoadFailed",    "Displayed",   "Clicked",
                                                            "Hidden",   "DisplayFailed", "RevenuePaid", "ReceiveReward",
                                                            "Expanded", "Collapsed"};
// The numbering differs from the Max table, where 2 is "Displayed" but here "AdPaid", so the two
// can't share one.
constexpr std::array<std::string_view, 9> kAdmobEventType = {"Loaded",
                                                             "LoadFailed",
                                                             "AdPaid",
                                                             "ImpressionRecord",
                                                             "Clicked",
                                                             "FullScreenContentOpened",
                                                             "FullScreenContentClosed",
                                                             "FullScreenContentFailed",
                                                             "ReceiveReward"};

} // namespace

std::string ToString(AdStatus value)
{
    return Name(kAdStatus, static_cast<int>(value));
}
std::string ToString(MaxEventType value)
{
    return Name(kMaxEventType, static_cast<int>(value));
}
std::string ToString(AdmobEventType value)
{
    return Name(kAdmobEventType, static_cast<int>(value));
}

} // namespace Tarn_Library::Common
