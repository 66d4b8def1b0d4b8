/*
 * Gives storage to the static callback lists and ties their emptying to the sandbox's teardown.
 * The lists are global to the process, so without that tie a listener would stay subscribed after
 * the sandbox it was added under. During static initialization ClearAll is registered as a
 * teardown step, and the sandbox runs it when it goes. The lists are defined ahead of that
 * registration, so within this unit they are constructed before it happens.
 */
#include "sdk/max/MaxSdkCallbacks.h"

#include "sdk/sandbox/Sandbox.h"

namespace sdk::max
{

// The one list without an ad unit argument, so ClearAll empties it on its own.
sandbox::CallbackList<const SdkConfiguration&> MaxSdkCallbacks::OnSdkInitializedEvent;

UnitAdInfo MaxSdkCallbacks::Interstitial::OnAdLoadedEvent;
UnitErrorInfo MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent;
UnitAdInfo MaxSdkCallbacks::Interstitial::OnAdDisplayedEvent;
UnitErrorAdInfo MaxSdkCallbacks::Interstitial::OnAdDisplayFailedEvent;
UnitAdInfo MaxSdkCallbacks::Interstitial::OnAdClickedEvent;
UnitAdInfo MaxSdkCallbacks::Interstitial::OnAdHiddenEvent;
UnitAdInfo MaxSdkCallbacks::Interstitial::OnAdRevenuePaidEvent;

UnitAdInfo MaxSdkCallbacks::Rewarded::OnAdLoadedEvent;
UnitErrorInfo MaxSdkCallbacks::Rewarded::OnAdLoadFailedEvent;
UnitAdInfo MaxSdkCallbacks::Rewarded::OnAdDisplayedEvent;
UnitErrorAdInfo MaxSdkCallbacks::Rewarded::OnAdDisplayFailedEvent;
UnitAdInfo MaxSdkCallbacks::Rewarded::OnAdClickedEvent;
UnitAdInfo MaxSdkCallbacks::Rewarded::OnAdHiddenEvent;
UnitAdInfo MaxSdkCallbacks::Rewarded::OnAdRevenuePaidEvent;
// The extra Reward argument gives this list a type of its own, so it cannot join one of ClearAll's
// loops.
UnitRewardAdInfo MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent;

UnitAdInfo MaxSdkCallbacks::AppOpen::OnAdLoadedEvent;
UnitErrorInfo MaxSdkCallbacks::AppOpen::OnAdLoadFailedEvent;
UnitAdInfo MaxSdkCallbacks::AppOpen::OnAdDisplayedEvent;
UnitErrorAdInfo MaxSdkCallbacks::AppOpen::OnAdDisplayFailedEvent;
UnitAdInfo MaxSdkCallbacks::AppOpen::OnAdClickedEvent;
UnitAdInfo MaxSdkCallbacks::AppOpen::OnAdHiddenEvent;
UnitAdInfo MaxSdkCallbacks::AppOpen::OnAdRevenuePaidEvent;

// Banner and MREC views have no displayed, display-failed or hidden lists; they have expanded and
// collapsed instead.
UnitAdInfo MaxSdkCallbacks::Banner::OnAdLoadedEvent;
UnitErrorInfo MaxSdkCallbacks::Banner::OnAdLoadFailedEvent;
UnitAdInfo MaxSdkCallbacks::Banner::OnAdClickedEvent;
UnitAdInfo MaxSdkCallbacks::Banner::OnAdRevenuePaidEvent;
UnitAdInfo MaxSdkCallbacks::Banner::OnAdExpandedEvent;
UnitAdInfo MaxSdkCallbacks::Banner::OnAdCollapsedEvent;

UnitAdInfo MaxSdkCallbacks::MRec::OnAdLoadedEvent;
UnitErrorInfo MaxSdkCallbacks::MRec::OnAdLoadFailedEvent;
UnitAdInfo MaxSdkCallbacks::MRec::OnAdClickedEvent;
UnitAdInfo MaxSdkCallbacks::MRec::OnAdRevenuePaidEvent;
UnitAdInfo MaxSdkCallbacks::MRec::OnAdExpandedEvent;
UnitAdInfo MaxSdkCallbacks::MRec::OnAdCollapsedEvent;

// Groups the lists by signature, because a braced list in a range-for needs elements of one type.
// A new list has to be added by hand to the loop of its type, or its listeners survive the
// teardown.
void MaxSdkCallbacks::ClearAll()
{
    OnSdkInitializedEvent.Clear();
    for (auto* l :
         {&Interstitial::OnAdLoadedEvent,  &Interstitial::OnAdDisplayedEvent,   &Interstitial::OnAdClickedEvent,
          &Interstitial::OnAdHiddenEvent,  &Interstitial::OnAdRevenuePaidEvent, &Rewarded::OnAdLoadedEvent,
          &Rewarded::OnAdDisplayedEvent,   &Rewarded::OnAdClickedEvent,         &Rewarded::OnAdHiddenEvent,
          &Rewarded::OnAdRevenuePaidEvent, &AppOpen::OnAdLoadedEvent,           &AppOpen::OnAdDisplayedEvent,
          &AppOpen::OnAdClickedEvent,      &AppOpen::OnAdHiddenEvent,           &AppOpen::OnAdRevenuePaidEvent,
          &Banner::OnAdLoadedEvent,        &Banner::OnAdClickedEvent,           &Banner::OnAdRevenuePaidEvent,
          &Banner::OnAdExpandedEvent,      &Banner::OnAdCollapsedEvent,         &MRec::OnAdLoadedEvent,
          &MRec::OnAdClickedEvent,         &MRec::OnAdRevenuePaidEvent,         &MRec::OnAdExpandedEvent,
          &MRec::OnAdCollapsedEvent})
        l->Clear();
    for (auto* l : {&Interstitial::OnAdLoadFailedEvent, &Rewarded::OnAdLoadFailedEvent, &AppOpen::OnAdLoadFailedEvent,
                    &Banner::OnAdLoadFailedEvent, &MRec::OnAdLoadFailedEvent})
        l->Clear();
    for (auto* l :
         {&Interstitial::OnAdDisplayFailedEvent, &Rewarded::OnAdDisplayFailedEvent, &AppOpen::OnAdDisplayFailedEvent})
        l->Clear();
    Rewarded::OnAdReceivedRewardEvent.Clear();
}

namespace
{
// Exists for the side effect of its initializer, which runs once during static initialization; the
// value itself is not read.
[[maybe_unused]] const bool kRegistered = []
{
    sandbox::Sandbox::AddTeardown(&MaxSdkCallbacks::ClearAll);
    return true;
}();
} // namespace

} // namespace sdk::max
