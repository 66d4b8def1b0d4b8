#pragma once
// The splash's funnel events: one analytics event per call, parameter values as text.

#include <string_view>

namespace _0::WexloLib::Scripts::Splash
{

class SplashTracking
{
public:
    static void FirstLoadingStart();                                   // "fn_loading_start"
    static void FirstLoadingEnd(std::string_view duration);            // "fn_loading_end", whole seconds
    static void FirstHomeShow(std::string_view duration);              // "fn_home_show", whole milliseconds
    static void FirstPolicyShow();                                     // "fn_policy_show"
    static void FirstPolicyEnd(std::string_view isAutoClose);          // "fn_policy_end", "1" when it closed by itself
    static void FirstOnboardingShow(int index);                        // "fn_onboarding_<index>_show"
    static void FirstOnboardingNext(int index);                        // "fn_onboarding_<index>_next"
    static void TrackingIntro(std::string_view value) { (void)value; } // sends nothing
};

} // namespace _0::WexloLib::Scripts::Splash
