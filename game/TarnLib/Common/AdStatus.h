#pragma once
// Enumerations shared by the ad library and its debug overlay, with their value names (the overlay prints them).

#include <string>

namespace Tarn_Library::Common
{

enum class AdStatus
{
    None = 0,
    Loading = 1,
    Ready = 2,
};

enum class MaxEventType
{
    Loaded = 0,
    LoadFailed = 1,
    Displayed = 2,
    Clicked = 3,
    Hidden = 4,
    DisplayFailed = 5,
    RevenuePaid = 6,
    ReceiveReward = 7,
    Expanded = 8,
    Collapsed = 9,
};

enum class AdmobEventType
{
    Loaded = 0,
    LoadFailed = 1,
    AdPaid = 2,
    ImpressionRecord = 3,
    Clicked = 4,
    FullScreenContentOpened = 5,
    FullScreenContentClosed = 6,
    FullScreenContentFailed = 7,
    ReceiveReward = 8,
};

// The value's name ("Ready"); an out-of-range value prints as its number.
std::string ToString(AdStatus value);
std::string ToString(MaxEventType value);
std::string ToString(AdmobEventType value);

} // namespace Tarn_Library::Common
