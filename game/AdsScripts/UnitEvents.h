#pragma once
// Shared pieces of the per-format units' SDK handlers.

#include "game/AdsScripts/AdCompare.h"

#include <memory>
#include <string>

namespace sdk::max
{
struct AdInfo;
}

namespace unit_events
{

// Subscribes handler(unit, args...) to a MAX event of the unit's own id; it runs on the main thread through the
// library's queue while the unit lives (MAX worker thread in, main thread out).
template <class Unit, class List, class Handler>
void On(List& list, const std::weak_ptr<Unit>& weak, const std::string& unitId, Handler handler)
{
    list.Add(
        [weak, unitId, handler](const std::string& unit, const auto&... args)
        {
            if (unit != unitId) return;
            AdCompare::QueueFor(weak, [handler, args...](Unit& self) { handler(self, args...); });
        });
}

// The facade's ads_time = real time since start-up (no effect without a facade). Main thread.
void StampAdsTime();
// The facade's two MAX revenue senders with the ad's revenue, unit, placement and network. Main thread.
void SendMaxRevenue(const sdk::max::AdInfo& info);
// The facade's two AdMob revenue senders with the value in micros and its currency. Main thread.
void SendAdmobRevenue(double valueMicros, const std::string& currencyCode);
// One ad revenue record to the attribution SDK from the given source ("applovin_max_sdk", "admob_sdk").
void TrackAdjustRevenue(const char* source, double amount, const std::string& currency, const std::string& network,
                        const std::string& unit, const std::string& placement);

} // namespace unit_events
