/*
 * Turns game moments into Firebase events and console echoes. Events with parameters mostly go
 * through Send, directly or by way of LocationEvent and RewardEvent, while plain ones use the
 * LogFirebaseEvent overload that echoes by itself. First-run steps pass through Funnel and
 * PassFunnel, which keep their state in PlayerPrefs under the launch counter and one flag per
 * step. LogFirstOpen has to run before the funnel steps of a launch, because it raises the counter
 * they test.
 */
#include "game/AdsScripts/Constant.h"

#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/AdsScripts/DebugHelper.h"
#include "game/gameplay/GameManager.h"

using sdk::firebase::FirebaseAnalytics;

namespace
{

// This string serves both as the stored launch counter's key and as the event name sent by
// LogFirstOpen. Renaming it would restart the count on installed games and reopen the funnel gate.
constexpr const char* LaunchCounterKey = "fo_game_start";
constexpr const char* BestGameKey = "best_game";
constexpr const char* ExpProgressKey = "exp_progress";

// The hub's current level; 0 outside the city scene.
std::int64_t HubLevel()
{
    // The hub is looked up on each call, so an event reports the level at the moment it is sent.
    const GameManager* hub = GameManager::Instance();
    return hub != nullptr ? hub->GetCurrentLevel() : 0;
}

std::int64_t ExpProgress()
{
    return engine::PlayerPrefs::GetInt(ExpProgressKey, 0);
}

} // namespace

// ---- Helpers ---------------------------------------------------------------------------------------------------

void Constant::SendUserProperty(const std::string& name, const std::string& value)
{
    FirebaseAnalytics::SetUserProperty(name, value);
}

Constant::Parameter Constant::MakeParam(const std::string& name, const std::string& value)
{
    return {name, value};
}

// Takes float and double values. The integer template excludes bool, so a bool argument would
// convert to double and arrive here as 1.0 or 0.0.
Constant::Parameter Constant::MakeParam(const std::string& name, double value)
{
    return {name, value};
}

// The echo is the bare event name, which is enough when there are no parameters to show.
void Constant::LogFirebaseEvent(const std::string& eventName)
{
    FirebaseAnalytics::LogEvent(eventName);
    DebugHelper::LogFirebaseEvent(eventName);
}

// Callers that want a console line write it themselves, as Send and the two mission events do,
// because the parameters are not turned into text here.
void Constant::LogFirebaseEvent(const std::string& eventName, const std::vector<Parameter>& parameters)
{
    FirebaseAnalytics::LogEvent(eventName, parameters);
}

// The echo is passed in ready-made and is independent of the parameters, so a parameter added to a
// call must be added to its echo text as well.
void Constant::Send(const std::string& eventName, const std::vector<Parameter>& parameters, const std::string& echo)
{
    LogFirebaseEvent(eventName, parameters);
    DebugHelper::LogFirebaseEvent(echo);
}

// ---- Launches and the first-run funnel -------------------------------------------------------------------------

bool Constant::PassFunnel(const char* flag, bool rememberStart)
{
    // 1.
    if (engine::PlayerPrefs::GetInt(LaunchCounterKey, 0) > 1) return false;
    // 2.
    if (rememberStart) gameStartTime = engine::Time::realtimeSinceStartup();
    // 3.
    if (engine::PlayerPrefs::GetInt(flag, 0) != 0) return false;
    // 4.
    engine::PlayerPrefs::SetInt(flag, 1);
    // The flag reaches storage before the caller sends anything. A crash in between loses the
    // event rather than sending it twice.
    engine::PlayerPrefs::Save();
    return true;
}

// The event name doubles as the PlayerPrefs flag, so renaming a funnel event also forgets that it
// was already sent.
void Constant::Funnel(const char* eventName, bool rememberStart)
{
    // 5.
    if (PassFunnel(eventName, rememberStart)) LogFirebaseEvent(eventName);
}

void Constant::LogFirstOpen()
{
    // In the first launch the counter goes from 0 to 1 and the gate, which closes above 1, stays
    // open; in the second it goes from 1 to 2 and closes. A funnel step called before this in the
    // second launch would still read 1 and could be sent if its flag was unset.
    engine::PlayerPrefs::SetInt(LaunchCounterKey, engine::PlayerPrefs::GetInt(LaunchCounterKey, 0) + 1);
    engine::PlayerPrefs::Save();
    LogFirebaseEvent(LaunchCounterKey);
}

void Constant::LogFirstLoadingStart()
{
    // The start time is taken before the flag is checked, so a repeated call in the first launch
    // moves gameStartTime even though it sends nothing.
    Funnel("fn_loading_start", true);
}

void Constant::LogFirstLoadingEnd()
{
    Funnel("fn_loading_end");
}

void Constant::LogFirstAppOpenShow()
{
    Funnel("fn_oaa_show");
}

void Constant::LogFirstHomeShow()
{
    // Calls the gate directly instead of Funnel, so the flag is used up and the answer is dropped.
    PassFunnel("fn_home_show");
}

void Constant::LogFirstTapToStart()
{
    Funnel("fn_tap_to_start");
}

void Constant::LogFirstActionOneSuccess()
{
    Funnel("fn_action_1_success");
}

void Constant::LogFirstActionTwoSuccess()
{
    Funnel("fn_action_2_success");
}

void Constant::LogFirstMissionZeroStart()
{
    Funnel("fn_mission_0_start");
}

void Constant::LogFirstMissionZeroCompleted()
{
    Funnel("fn_mission_0_completed");
}

void Constant::LogFirstMissionZeroTimeUp()
{
    Funnel("fn_mission_0_timeup");
}

// ---- Missions, heroes, break time, levels ----------------------------------------------------------------------

void Constant::LogMissionStart(const std::string& /*level_progress*/, const std::string& mission_id)
{
    // The level and progress are 64-bit integers and pick the integer MakeParam, while the mission
    // id goes out as text.
    LogFirebaseEvent("mission_start", {MakeParam("level_id", HubLevel()), MakeParam("level_progress", ExpProgress()),
                                       MakeParam("mission_id", mission_id)});
    // The parameter overload does not echo, so the line is built here. Placeholders are filled by
    // position: {0} is the level, {1} the progress and {2} the mission.
    DebugHelper::LogFirebaseEvent(engine::FormatComposite(
        "mission_start Level Id: {0},Level Progress: {1}, Mission: {2}", HubLevel(), ExpProgress(), mission_id));
}

void Constant::LogMissionEnd(const std::string& mission_id, const std::string& mission_result,
                             const std::string& duration)
{
    // The duration is forwarded as the caller's text, so its unit and format are decided at the
    // call site.
    LogFirebaseEvent("mission_end", {MakeParam("level_id", HubLevel()), MakeParam("level_progress", ExpProgress()),
                                     MakeParam("mission_id", mission_id), MakeParam("mission_result", mission_result),
                                     MakeParam("duration", duration)});
    DebugHelper::LogFirebaseEvent(engine::FormatComposite(
        "mission_end Level Id: {0},Level Progress: {1}, Mission: {2}, Mission Result: {3}, Duration: {4}", HubLevel(),
        ExpProgress(), mission_id, mission_result, duration));
}

void Constant::LogLevelUp(const std::string& levelId)
{
    Send("level_up", {MakeParam("level_id", levelId)}, engine::FormatComposite("level_up Level Id: {0}", HubLevel()));
}

void Constant::LogReachTargetLocation(const std::string& mission_id, const std::string& duration)
{
    Send("reach_target_location", {MakeParam("mission_id", mission_id), MakeParam("duration", duration)},
         "reach_target_location Mission Id: " + mission_id + ", Duration: " + duration);
}

void Constant::LogBreakTimeShow(const std::string& break_time_id)
{
    Send("break_time_show", {MakeParam("break_time_id", break_time_id)},
         "break_time_show Break Time Id: " + break_time_id);
}

void Constant::LogBreakTimeClose(const std::string& break_time_id)
{
    Send("break_time_close", {MakeParam("break_time_id", break_time_id)},
         "break_time_close Break Time Id: " + break_time_id);
}

void Constant::LogHeroUsageStart(const std::string& hero_name, const std::string& duration)
{
    Send("hero_usage_start", {MakeParam("hero_name", hero_name), MakeParam("duration", duration)},
         "hero_usage_start Hero Name: " + hero_name + ", Duration: " + duration);
}

void Constant::LogHeroUsageEnd(const std::string& hero_name, const std::string& duration)
{
    Send("hero_usage_end", {MakeParam("hero_name", hero_name), MakeParam("duration", duration)},
         "hero_usage_end Hero Name: " + hero_name + ", Duration: " + duration);
}

void Constant::LogHeroUnlock(const std::string& hero_name, const std::string& unlock_type)
{
    Send("hero_unlocked", {MakeParam("hero_name", hero_name), MakeParam("unlock_type", unlock_type)},
         "hero_unlocked Hero Name: " + hero_name + ", Unlock Type: " + unlock_type);
}

void Constant::LogBestGame()
{
    // A stored count of 4 is written back as 5, and the user property becomes the text "5".
    const int count = engine::PlayerPrefs::GetInt(BestGameKey, 0) + 1;
    engine::PlayerPrefs::SetInt(BestGameKey, count);
    const std::string text = engine::ToText(count);
    SendUserProperty(BestGameKey, text);
    // SendUserProperty does not echo, so this does; for a count of 5 the line reads "best_game5".
    DebugHelper::LogFirebaseEvent(BestGameKey + text);
}

// ---- Game-side ad events ---------------------------------------------------------------------------------------

void Constant::LocationEvent(const char* eventName, const std::string& location)
{
    // For "tarn_inter_show" at a location "shop" the echo is "tarn_inter_show|shop". The
    // std::string wrapper is needed because two C strings cannot be joined with +.
    Send(eventName, {MakeParam("location", location)}, std::string(eventName) + "|" + location);
}

void Constant::RewardEvent(const char* eventName, const std::string& location, const std::string& button)
{
    // Extends the location form with the button, as in "tarn_rw_show|shop|double". The order in
    // the echo follows the order of the parameters.
    Send(eventName, {MakeParam("location", location), MakeParam("button_name", button)},
         std::string(eventName) + "|" + location + "|" + button);
}

// The interstitial events differ only in name, so a change to their parameters belongs in
// LocationEvent.
void Constant::InterShowReady(const std::string& location)
{
    LocationEvent("tarn_inter_show_ready", location);
}
void Constant::InterShow(const std::string& location)
{
    LocationEvent("tarn_inter_show", location);
}
void Constant::InterClick(const std::string& location)
{
    LocationEvent("tarn_inter_click", location);
}
void Constant::InterFinish(const std::string& location)
{
    LocationEvent("tarn_inter_finish", location);
}
void Constant::InterFailed(const std::string& location)
{
    LocationEvent("tarn_inter_failed", location);
}

// The rewarded events share RewardEvent in the same way and add the button name to the location.
void Constant::RewardShowReady(const std::string& location, const std::string& button)
{
    RewardEvent("tarn_rw_show_ready", location, button);
}
void Constant::RewardShow(const std::string& location, const std::string& button)
{
    RewardEvent("tarn_rw_show", location, button);
}
void Constant::RewardClick(const std::string& location, const std::string& button)
{
    RewardEvent("tarn_rw_click", location, button);
}
void Constant::RewardFinish(const std::string& location, const std::string& button)
{
    RewardEvent("tarn_rw_finish", location, button);
}
void Constant::RewardFailed(const std::string& location, const std::string& button)
{
    RewardEvent("tarn_rw_failed", location, button);
}

// From here on the events carry no parameters and go through the overload that echoes the name
// itself.
void Constant::BannerShowReady()
{
    LogFirebaseEvent("ad_banner_show_ready");
}
void Constant::BannerShowNotReady()
{
    LogFirebaseEvent("ad_banner_show_notready");
}
void Constant::BannerShow()
{
    LogFirebaseEvent("ad_banner_show");
}
void Constant::BannerClick()
{
    LogFirebaseEvent("ad_banner_click");
}
void Constant::OpenAppShowReady()
{
    LogFirebaseEvent("ad_oaa_show_ready");
}
void Constant::OpenAppShowNotReady()
{
    LogFirebaseEvent("ad_oaa_show_notready");
}
void Constant::OpenAppShow()
{
    LogFirebaseEvent("ad_oaa_show");
}
void Constant::OpenAppClick()
{
    LogFirebaseEvent("ad_oaa_click");
}
// The immersive and MREC names start with "tarn_", whereas the banner and app-open names start
// with "ad_".
void Constant::ImmersiveShow()
{
    LogFirebaseEvent("tarn_immersive_show");
}
void Constant::ImmersiveClick()
{
    LogFirebaseEvent("tarn_immersive_click");
}
void Constant::ImmersiveFinish()
{
    LogFirebaseEvent("tarn_immersive_finish");
}
void Constant::ImmersiveFailed()
{
    LogFirebaseEvent("tarn_immersive_failed");
}
void Constant::MRECShow()
{
    LogFirebaseEvent("tarn_mrec_show");
}
void Constant::MRECHide()
{
    LogFirebaseEvent("tarn_mrec_hide");
}
void Constant::MRECClick()
{
    LogFirebaseEvent("tarn_mrec_click");
}
void Constant::MRECFinish()
{
    LogFirebaseEvent("tarn_mrec_finish");
}
void Constant::MRECFailed()
{
    LogFirebaseEvent("tarn_mrec_failed");
}
