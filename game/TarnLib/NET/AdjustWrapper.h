#pragma once
// Reports one ad revenue to the Adjust SDK through its class and member names, chosen for the SDK's interface
// generation by NetConfigsSO::adjustVersion. It reaches the SDK only through the SDK's closed registry of named
// types; a missing class or member means no effect. Main thread.

#include "game/TarnLib/NET/NetConfigsSO.h"

#include <string_view>

namespace Tarn_Library::NET
{

class AdjustWrapper
{
public:
    // The names of one SDK generation.
    struct Names
    {
        std::string_view sdkClass, eventClass, adRevenueClass;
        std::string_view setRevenue, networkMember, unitMember, placementMember, trackAdRevenue, trackEvent;
    };
    // Adjust_v5 selects the "AdjustSdk.*" names, any other value the "com.adjust.sdk.*" ones.
    static const Names& NamesFor(AdjustVersion version);

    // With the names of the settings' generation (v5 without settings).
    static void TrackAdRevenue(std::string_view platform, double adRev, std::string_view currencyCode,
                               std::string_view adSource, std::string_view adsUnitName, std::string_view adsPlacment);
    static void TrackAdRevenue(const Names& names, std::string_view platform, double adRev,
                               std::string_view currencyCode, std::string_view adSource, std::string_view adsUnitName,
                               std::string_view adsPlacment);
};

} // namespace Tarn_Library::NET
