#pragma once
// The game's analytics vocabulary: one operation per event, each sending one analytics event (or user property)
// with fixed names and parameters and echoing a line through DebugHelper. The first-run funnel ("fn_" events) is
// sent at most once per install and only in the first launch. Static; main thread.

#include "sdk/firebase/FirebaseAnalytics.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <vector>

class Constant
{
public:
    using Parameter = sdk::firebase::Parameter;

    // Real s since start-up when the first launch began loading (LogFirstLoadingStart).
    static inline float gameStartTime = 0;

    // ---- Helpers --------------------------------------------------------------------------------------------
    static void SendUserProperty(const std::string& name, const std::string& value); // no echo
    static Parameter MakeParam(const std::string& name, const std::string& value);
    // Any integer type, sent as a 64-bit integer.
    template <class Integer>
    requires(std::integral<Integer> && !std::same_as<Integer, bool>) static Parameter
        MakeParam(const std::string& name, Integer value)
    {
        return {name, static_cast<std::int64_t>(value)};
    }
    static Parameter MakeParam(const std::string& name, double value);
    // The event without parameters, echoed.
    static void LogFirebaseEvent(const std::string& eventName);
    // The event with its parameters, not echoed.
    static void LogFirebaseEvent(const std::string& eventName, const std::vector<Parameter>& parameters);

    // ---- Launches and the first-run funnel ------------------------------------------------------------------
    // "fo_game_start": counts the launch (saved), then sends.
    static void LogFirstOpen();
    static void LogFirstLoadingStart(); // "fn_loading_start"; remembers gameStartTime in the first launch
    static void LogFirstLoadingEnd();   // "fn_loading_end"
    static void LogFirstAppOpenShow();  // "fn_oaa_show"
    // Sets the once-flag "fn_home_show" and sends nothing: the splash sends the home-show event itself.
    static void LogFirstHomeShow();
    static void LogFirstTapToStart();           // "fn_tap_to_start"
    static void LogFirstActionOneSuccess();     // "fn_action_1_success"
    static void LogFirstActionTwoSuccess();     // "fn_action_2_success"
    static void LogFirstMissionZeroStart();     // "fn_mission_0_start"
    static void LogFirstMissionZeroCompleted(); // "fn_mission_0_completed"
    static void LogFirstMissionZeroTimeUp();    // "fn_mission_0_timeup"

    // ---- Missions, heroes, break time, levels ---------------------------------------------------------------
    // "level_id" is the hub's level (0 without a hub), "level_progress" the stored "exp_progress"; the first
    // argument of LogMissionStart is not sent.
    static void LogMissionStart(const std::string& level_progress, const std::string& mission_id);
    static void LogMissionEnd(const std::string& mission_id, const std::string& mission_result,
                              const std::string& duration);
    static void LogLevelUp(const std::string& levelId);
    static void LogReachTargetLocation(const std::string& mission_id, const std::string& duration);
    static void LogBreakTimeShow(const std::string& break_time_id);
    static void LogBreakTimeClose(const std::string& break_time_id);
    static void LogHeroUsageStart(const std::string& hero_name, const std::string& duration);
    static void LogHeroUsageEnd(const std::string& hero_name, const std::string& duration);
    static void LogHeroUnlock(const std::string& hero_name, const std::string& unlock_type);
    // User property "best_game": the games-played counter plus one (written, not saved).
    static void LogBestGame();

    // ---- Game-side ad events --------------------------------------------------------------------------------
    static void InterShowReady(const std::string& location);
    static void InterShow(const std::string& location);
    static void InterClick(const std::string& location);
    static void InterFinish(const std::string& location);
    static void InterFailed(const std::string& location);
    static void RewardShowReady(const std::string& location, const std::string& button);
    static void RewardShow(const std::string& location, const std::string& button);
    static void RewardClick(const std::string& location, const std::string& button);
    static void RewardFinish(const std::string& location, const std::string& button);
    static void RewardFailed(const std::string& location, const std::string& button);
    static void BannerShowReady();
    static void BannerShowNotReady();
    static void BannerShow();
    static void BannerClick();
    static void OpenAppShowReady();
    static void OpenAppShowNotReady();
    static void OpenAppShow();
    static void OpenAppClick();
    static void ImmersiveShow();
    static void ImmersiveClick();
    static void ImmersiveFinish();
    static void ImmersiveFailed();
    static void MRECShow();
    static void MRECHide();
    static void MRECClick();
    static void MRECFinish();
    static void MRECFailed();

private:
    // The funnel's gate: closed from the second launch, then once per flag (set and saved before sending).
    static bool PassFunnel(const char* flag, bool rememberStart = false);
    static void Funnel(const char* eventName, bool rememberStart = false);
    // Sends the event with its parameters and echoes `echo`.
    static void Send(const std::string& eventName, const std::vector<Parameter>& parameters, const std::string& echo);
    static void LocationEvent(const char* eventName, const std::string& location);
    static void RewardEvent(const char* eventName, const std::string& location, const std::string& button);
};
