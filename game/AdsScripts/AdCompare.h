#pragma once
// The game's older per-format ad layer: one unit object per format built on AdCompare. The base answers that
// nothing can show and shows nothing; the units override what their format does.

#include <functional>
#include <string>

class AdCompare
{
public:
    virtual ~AdCompare() = default;

    std::string maxID;                       // the unit's MAX ad unit id
    double maxValue = 0;                     // not used
    std::function<void()> OnAdsLoaded;       // not used
    static inline bool isShowingAds = false; // not used

    // Stores the unit id.
    virtual void Init(const std::string& unitId) { maxID = unitId; }
    virtual bool CanShowAds() { return false; }
    virtual void Show() {}

    // Whether the MAX SDK has finished its start-up.
    static bool IsMAXInit();
};
