#pragma once
// MAX's per-format callback lists. Raised on the MAX worker thread; each list has many subscribers, listeners run
// in subscription order, and subscribing or unsubscribing on the main thread during a raise is safe. Every list
// is emptied when the engine's sandbox goes.

#include "sdk/max/MaxTypes.h"
#include "sdk/sandbox/CallbackList.h"

#include <string>

namespace sdk::max
{

using UnitAdInfo = sandbox::CallbackList<const std::string&, const AdInfo&>;
using UnitErrorInfo = sandbox::CallbackList<const std::string&, const ErrorInfo&>;
using UnitErrorAdInfo = sandbox::CallbackList<const std::string&, const ErrorInfo&, const AdInfo&>;
using UnitRewardAdInfo = sandbox::CallbackList<const std::string&, const Reward&, const AdInfo&>;

struct MaxSdkCallbacks
{
    static sandbox::CallbackList<const SdkConfiguration&> OnSdkInitializedEvent;

    struct Interstitial
    {
        static UnitAdInfo OnAdLoadedEvent;
        static UnitErrorInfo OnAdLoadFailedEvent;
        static UnitAdInfo OnAdDisplayedEvent;
        static UnitErrorAdInfo OnAdDisplayFailedEvent;
        static UnitAdInfo OnAdClickedEvent;
        static UnitAdInfo OnAdHiddenEvent;
        static UnitAdInfo OnAdRevenuePaidEvent;
    };

    struct Rewarded
    {
        static UnitAdInfo OnAdLoadedEvent;
        static UnitErrorInfo OnAdLoadFailedEvent;
        static UnitAdInfo OnAdDisplayedEvent;
        static UnitErrorAdInfo OnAdDisplayFailedEvent;
        static UnitAdInfo OnAdClickedEvent;
        static UnitAdInfo OnAdHiddenEvent;
        static UnitAdInfo OnAdRevenuePaidEvent;
        static UnitRewardAdInfo OnAdReceivedRewardEvent;
    };

    struct AppOpen
    {
        static UnitAdInfo OnAdLoadedEvent;
        static UnitErrorInfo OnAdLoadFailedEvent;
        static UnitAdInfo OnAdDisplayedEvent;
        static UnitErrorAdInfo OnAdDisplayFailedEvent;
        static UnitAdInfo OnAdClickedEvent;
        static UnitAdInfo OnAdHiddenEvent;
        static UnitAdInfo OnAdRevenuePaidEvent;
    };

    struct Banner
    {
        static UnitAdInfo OnAdLoadedEvent; // also after each automatic refresh
        static UnitErrorInfo OnAdLoadFailedEvent;
        static UnitAdInfo OnAdClickedEvent;
        static UnitAdInfo OnAdRevenuePaidEvent;
        static UnitAdInfo OnAdExpandedEvent;
        static UnitAdInfo OnAdCollapsedEvent;
    };

    struct MRec
    {
        static UnitAdInfo OnAdLoadedEvent;
        static UnitErrorInfo OnAdLoadFailedEvent;
        static UnitAdInfo OnAdClickedEvent;
        static UnitAdInfo OnAdRevenuePaidEvent;
        static UnitAdInfo OnAdExpandedEvent;
        static UnitAdInfo OnAdCollapsedEvent;
    };

    // Drops every listener of every list.
    static void ClearAll();
};

} // namespace sdk::max
