/*
 * Passes what the ad units' SDK handlers report on to the ad facade and to Adjust. The MAX and
 * AdMob senders are called on the AdManager class itself, so revenue needs no live instance, while
 * the time stamp does. TrackAdjustRevenue goes past the facade and fills a record of its own.
 */
#include "game/AdsScripts/UnitEvents.h"

#include "engine/core/Time.h"
#include "game/AdsScripts/AdManager.h"
#include "sdk/adjust/Adjust.h"
#include "sdk/max/MaxTypes.h"

namespace unit_events
{

void StampAdsTime()
{
    if (AdManager* facade = AdManager::instance()) facade->ads_time = engine::Time::realtimeSinceStartup();
}

void SendMaxRevenue(const sdk::max::AdInfo& info)
{
    AdManager::SendAdjustRevenueMAX(info.revenue, info.adUnitIdentifier, info.placement, info.networkName);
    AdManager::SendFirebaseRevenueMAX(info.revenue, info);
}

void SendAdmobRevenue(double valueMicros, const std::string& currencyCode)
{
    AdManager::SendAdjustRevenueAdmob(valueMicros, currencyCode);
    AdManager::SendFirebaseRevenueAdmob(valueMicros, currencyCode);
}

void TrackAdjustRevenue(const char* source, double amount, const std::string& currency, const std::string& network,
                        const std::string& unit, const std::string& placement)
{
    // The source is fixed when the record is made; the rest must be filled in before the record is
    // handed over.
    sdk::adjust::AdjustAdRevenue record(source);
    record.SetRevenue(amount, currency);
    record.adRevenueNetwork = network;
    record.adRevenueUnit = unit;
    record.adRevenuePlacement = placement;
    sdk::adjust::Adjust::TrackAdRevenue(record);
}

} // namespace unit_events
