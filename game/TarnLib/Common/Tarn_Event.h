#pragma once
// The ad library's static event hub. Every list is an engine::Event: raised in order of addition, a listener added
// twice runs twice, a raise with no listener does nothing, removal is by token and a listener bound to an owner is
// dropped when the owner dies. Main thread only.

#include "engine/core/Event.h"
#include "sdk/admob/AdTypes.h"

#include <string>

namespace Tarn_Library::Common
{

class Tarn_Event
{
public:
    using StatusEvent = engine::Event<const std::string&>; // status text
    using UnitEvent = engine::Event<const std::string&>;   // ad unit id

    // Remote-configuration start-up status.
    static inline StatusEvent FB_UpdateStatus;

    class Common
    {
    public:
        static inline StatusEvent FA_UpdateStatus;
        static inline StatusEvent RW_UpdateStatus;
        static inline StatusEvent AO_UpdateStatus;
        static inline StatusEvent BN_UpdateStatus; // banner, and the MREC's show, hide, destroy and readiness
        static inline StatusEvent MRec_UpdateStatus;
        // An adapter is about to show an interstitial or a rewarded ad.
        static inline engine::Event<> CallFullScreenAd;
    };

    class MaxMediation
    {
        // One set of lists per format class.
        template <class Format> class FormatEvents
        {
        public:
            static inline UnitEvent OnAdRequest;
            static inline StatusEvent UpdateStatus; // raised for AppOpen only
        };

    public:
        class Interstitial : public FormatEvents<Interstitial>
        {
        };
        class Rewarded : public FormatEvents<Rewarded>
        {
        };
        class AppOpen : public FormatEvents<AppOpen>
        {
        };
        class Banner : public FormatEvents<Banner>
        {
        };
        class Mrec : public FormatEvents<Mrec>
        {
        };
    };

    // The first argument of every event is the ad unit id.
    class AdmobMediation
    {
        template <class Format> class LoadEvents
        {
        public:
            static inline StatusEvent UpdateStatus; // nothing raises it
            static inline UnitEvent OnAdRequest;
            static inline engine::Event<const std::string&, const sdk::admob::ResponseInfo&> OnAdLoaded;
            static inline engine::Event<const std::string&, const sdk::admob::LoadAdError&> OnAdLoadFailed;
            static inline engine::Event<const std::string&, const sdk::admob::AdValue&> OnAdPaid;
        };
        template <class Format> class ShowEvents
        {
        public:
            static inline UnitEvent OnAdImpressionRecorded;
            static inline UnitEvent OnAdClicked;
            static inline UnitEvent OnAdFullScreenContentOpened;
            static inline UnitEvent OnAdFullScreenContentClosed;
        };
        template <class Format> class FullScreenEvents
        {
        public:
            static inline engine::Event<const std::string&, const sdk::admob::AdError&> OnAdFullScreenContentFailed;
        };

    public:
        class Interstitial : public LoadEvents<Interstitial>,
                             public ShowEvents<Interstitial>,
                             public FullScreenEvents<Interstitial>
        {
        };
        class Rewarded : public LoadEvents<Rewarded>, public ShowEvents<Rewarded>, public FullScreenEvents<Rewarded>
        {
        public:
            static inline engine::Event<const std::string&, const sdk::admob::Reward&> OnPlayerReceivedReward;
        };
        class AppOpen : public LoadEvents<AppOpen>, public ShowEvents<AppOpen>, public FullScreenEvents<AppOpen>
        {
        };
        class Banner : public LoadEvents<Banner>, public ShowEvents<Banner>
        {
        };
        class Mrec : public LoadEvents<Mrec>, public ShowEvents<Mrec>
        {
        };
        class NativeAdvance : public LoadEvents<NativeAdvance>
        {
        };
    };
};

} // namespace Tarn_Library::Common
