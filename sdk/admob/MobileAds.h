#pragma once
// AdMob start-up.

#include "sdk/admob/AdTypes.h"

#include <functional>

namespace sdk::admob
{

class MobileAds
{
public:
    // Starts the SDK; `done` runs on the AdMob worker thread after the sandbox's start-up latency (every call
    // answers).
    static void Initialize(std::function<void(const InitializationStatus&)> done);
};

} // namespace sdk::admob
