/*
 * Builds event names and parameters and passes them straight to FirebaseEvent. No state is kept,
 * so calling a method twice logs its event twice; order and repetition are up to the caller.
 */
#include "game/Intro/Splash/SplashTracking.h"

#include "game/TarnLib/NET/FirebaseEvent.h"

#include <string>

namespace _0::WexloLib::Scripts::Splash
{

using Tarn_Library::NET::FirebaseEvent;

void SplashTracking::FirstLoadingStart()
{
    FirebaseEvent::LogEvent("fn_loading_start");
}

void SplashTracking::FirstLoadingEnd(std::string_view duration)
{
    // The view is copied into an owned string for the parameter.
    FirebaseEvent::LogEvent("fn_loading_end", {{"duration", std::string(duration)}});
}

void SplashTracking::FirstHomeShow(std::string_view duration)
{
    FirebaseEvent::LogEvent("fn_home_show", {{"duration", std::string(duration)}});
}

void SplashTracking::FirstPolicyShow()
{
    FirebaseEvent::LogEvent("fn_policy_show");
}

void SplashTracking::FirstPolicyEnd(std::string_view isAutoClose)
{
    FirebaseEvent::LogEvent("fn_policy_end", {{"is_auto_close", std::string(isAutoClose)}});
}

void SplashTracking::FirstOnboardingShow(int index)
{
    // The index is part of the event name, not a parameter, so index 2 logs "fn_onboarding_2_show"
    // as an event of its own.
    FirebaseEvent::LogEvent("fn_onboarding_" + std::to_string(index) + "_show");
}

void SplashTracking::FirstOnboardingNext(int index)
{
    FirebaseEvent::LogEvent("fn_onboarding_" + std::to_string(index) + "_next");
}

} // namespace _0::WexloLib::Scripts::Splash
