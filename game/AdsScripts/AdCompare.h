#pragma once
// The game's older per-format ad layer: one unit object per format built on AdCompare. The base answers that
// nothing can show and shows nothing; the units override what their format does.
//
// Threads: the SDKs answer on their worker threads. The units' handlers write nothing there: every field, analytics
// call, load, retry routine and continuation is queued through AdsManager::AdsEnqueueCallback (QueueFor) and runs on
// the main thread while the unit lives. Everything else is main-thread only.

#include "engine/core/Routine.h"
#include "game/TarnLib/NET/AdsManager.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// An AdMob unit and its eCPM, ordered by the eCPM.
struct GAID
{
    std::string id;
    double value = 0;

    int CompareTo(const GAID& other) const { return value < other.value ? -1 : value > other.value ? 1 : 0; }
    bool operator==(const GAID& other) const { return CompareTo(other) == 0; }
};

class AdCompare : public std::enable_shared_from_this<AdCompare>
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
    // An array of {"Adunit": text, "Ecpm": number} sorted by eCPM, lowest first (equal ones keep their order); an
    // unreadable text, a non-array or an element that is not an object gives an empty list, a missing or wrongly
    // typed key its default.
    static std::vector<GAID> GetAdmobIds(std::string_view json);
    // The unit id of a settings alias ("maxBanner", "admobAppOpen", ...); empty without one. Never logged.
    static std::string SettingsUnit(std::string_view alias);

    // Runs fn(unit) on the main thread through the library's queue while the unit lives. Any thread.
    template <class Unit, class Fn> static void QueueFor(const std::weak_ptr<Unit>& weak, Fn fn)
    {
        Tarn_Library::NET::AdsManager::AdsEnqueueCallback(
            [weak, fn = std::move(fn)]() mutable
            {
                if (const auto self = weak.lock()) fn(*self);
            });
    }
    template <class Unit> std::weak_ptr<Unit> WeakSelf() { return std::static_pointer_cast<Unit>(shared_from_this()); }

protected:
    // After 2^min(6, failures) s of real time, `reload` runs on the main thread, hosted on the game facade, while
    // the unit lives; logged and skipped without a facade.
    void RetryLater(int failures, std::function<void(AdCompare&)> reload);
};
