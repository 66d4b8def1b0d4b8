#pragma once
// Shared names of the ad analytics vocabulary.

namespace Tarn_Library::Common
{

class Tarn_ConstValue
{
public:
    class Firebase_Tracking
    {
    public:
        static constexpr const char* Event_AdRequest = "ad_request";
        static constexpr const char* Event_AdComplete = "ad_complete";
        static constexpr const char* Event_AdClick = "ad_click";
        static constexpr const char* Event_AdExpanded = "ad_expanded";
        static constexpr const char* Event_AdCollapsed = "ad_collapsed";

        static constexpr const char* Param_AdUnitId = "ad_unit_id";
        static constexpr const char* Param_AdLoaded = "is_load";
        static constexpr const char* Param_AdLoadTime = "load_time";
        static constexpr const char* Param_AdPlacement = "placement";
        static constexpr const char* Param_AdDuration = "ad_duration";
        static constexpr const char* Param_AdShow = "is_show";

        // Placement of the timed break interstitial; the ad facade skips its interstitial rules for it.
        static constexpr const char* break_ads = "tarn_break_ads";
    };
};

} // namespace Tarn_Library::Common
