/*
 * Builds an ad revenue record and submits it with class and member names taken from one of two
 * tables, so the same steps serve both SDK generations. The short overload picks the table from
 * the settings; the long one finds the class, constructs the record, fills it and hands it to the
 * tracking call.
 */
#include "game/TarnLib/NET/AdjustWrapper.h"

#include "sdk/adjust/NamedTypes.h"

namespace Tarn_Library::NET
{

// The tables are function statics, so the returned reference stays valid after the call. Their
// entries follow the field order of Names; since all fields are string views, two swapped entries
// would still compile.
const AdjustWrapper::Names& AdjustWrapper::NamesFor(AdjustVersion version)
{
    static const Names v5 = {"AdjustSdk.Adjust",   "AdjustSdk.AdjustEvent", "AdjustSdk.AdjustAdRevenue",
                             "SetRevenue",         "AdRevenueNetwork",      "AdRevenueUnit",
                             "AdRevenuePlacement", "TrackAdRevenue",        "TrackEvent"};
    static const Names v4 = {"com.adjust.sdk.Adjust",
                             "com.adjust.sdk.AdjustEvent",
                             "com.adjust.sdk.AdjustAdRevenue",
                             "setRevenue",
                             "adRevenueNetwork",
                             "adRevenueUnit",
                             "adRevenuePlacement",
                             "trackAdRevenue",
                             "trackEvent"};
    return version == AdjustVersion::Adjust_v5 ? v5 : v4;
}

void AdjustWrapper::TrackAdRevenue(std::string_view platform, double adRev, std::string_view currencyCode,
                                   std::string_view adSource, std::string_view adsUnitName,
                                   std::string_view adsPlacment)
{
    const NetConfigsSO* settings = NetConfigsSO::Ins();
    const AdjustVersion version = settings != nullptr ? settings->adjustVersion : AdjustVersion::Adjust_v5;
    TrackAdRevenue(NamesFor(version), platform, adRev, currencyCode, adSource, adsUnitName, adsPlacment);
}

void AdjustWrapper::TrackAdRevenue(const Names& names, std::string_view platform, double adRev,
                                   std::string_view currencyCode, std::string_view adSource,
                                   std::string_view adsUnitName, std::string_view adsPlacment)
{
    using sdk::adjust::NamedTypes;
    // 1.
    const sdk::adjust::NamedType* revenueType = NamedTypes::Find(names.adRevenueClass);
    // An unknown class ends the report silently, before anything is built or sent.
    if (revenueType == nullptr) return;
    // 2.
    const std::shared_ptr<sdk::adjust::NamedObject> record = revenueType->Construct(platform);
    if (record == nullptr) return;
    // Amount and currency go in together through one call, while the three descriptive values
    // below are set as separate members. All of it must be done before the record is passed to the
    // tracking call.
    record->Invoke(names.setRevenue, adRev, currencyCode);
    // 3.
    record->Set(names.networkMember, adSource);
    record->Set(names.unitMember, adsUnitName);
    record->Set(names.placementMember, adsPlacment);
    // 4.
    if (const sdk::adjust::NamedType* sdkType = NamedTypes::Find(names.sdkClass))
        sdkType->InvokeStatic(names.trackAdRevenue, *record);
}

} // namespace Tarn_Library::NET
