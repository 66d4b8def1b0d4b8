/*
 * Pins the analytics catalogue: which event name, parameters and log line each Constant function
 * produces. One table test runs through the functions row by row, and the others cover behaviour
 * that depends on stored state. That state is the hub's level, the saved progress, and the flags
 * and counters in PlayerPrefs, which survive Restart and so let a test play a second launch. Sent
 * events are compared as text of the form name|key:type=value, and echoes as the logged lines.
 */
#include "game/AdsScripts/Constant.h"

#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/gameplay/GameManager.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"

#include <functional>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// Without a call to Hub there is no GameManager in the scene, and mission events then report level
// 0.
class AnalyticsCatalogue : public game_ads_test::GameAdsWorld
{
protected:
    // A city scene whose hub is at `level`.
    void Hub(int level)
    {
        GameManager& made = Make("GameManager").AddComponent<GameManager>();
        made.level = level;
    }
    // Both records are emptied together, since the table test compares complete lists of events
    // and echoes for each row.
    void Clear()
    {
        sandbox().trace().Clear();
        log().Clear();
    }
};

TEST_F(AnalyticsCatalogue, EveryOperationSendsItsEventAndEchoesItsLine)
{
    // Level 7 and progress 45 are chosen to differ from the arguments in the rows.
    // LogMissionStart("99", "Bank") must send level_id 7, which shows that the level comes from
    // the hub and not from the first argument.
    Hub(7);
    engine::PlayerPrefs::SetInt("exp_progress", 45);
    // Row order matters, because the rows share one store. LogFirstOpen raises "fo_game_start" to
    // 1 and the first-launch events after it still go out; in the funnel test a count of 2 goes
    // with a closed funnel, so a second LogFirstOpen row could silence later ones.
    // LogFirstHomeShow sends and echoes nothing, and its only trace is the flag checked after the
    // loop. LogFirebaseEvent echoes its name when called without parameters and stays silent with
    // them.
    const struct
    {
        // std::function lets a row hold either a plain function or a lambda that supplies
        // arguments.
        std::function<void()> call;
        Strings sent;
        Strings echo;
    } rows[] = {
        {Constant::LogFirstOpen, {"fo_game_start"}, {"fo_game_start"}},
        {Constant::LogFirstLoadingStart, {"fn_loading_start"}, {"fn_loading_start"}},
        {Constant::LogFirstLoadingEnd, {"fn_loading_end"}, {"fn_loading_end"}},
        {Constant::LogFirstAppOpenShow, {"fn_oaa_show"}, {"fn_oaa_show"}},
        {Constant::LogFirstHomeShow, {}, {}},
        {Constant::LogFirstTapToStart, {"fn_tap_to_start"}, {"fn_tap_to_start"}},
        {Constant::LogFirstActionOneSuccess, {"fn_action_1_success"}, {"fn_action_1_success"}},
        {Constant::LogFirstActionTwoSuccess, {"fn_action_2_success"}, {"fn_action_2_success"}},
        {Constant::LogFirstMissionZeroStart, {"fn_mission_0_start"}, {"fn_mission_0_start"}},
        {Constant::LogFirstMissionZeroCompleted, {"fn_mission_0_completed"}, {"fn_mission_0_completed"}},
        {Constant::LogFirstMissionZeroTimeUp, {"fn_mission_0_timeup"}, {"fn_mission_0_timeup"}},
        {[] { Constant::LogMissionStart("99", "Bank"); },
         {"mission_start|level_id:int=7|level_progress:int=45|mission_id:text=Bank"},
         {"mission_start Level Id: 7,Level Progress: 45, Mission: Bank"}},
        {[] { Constant::LogMissionEnd("Bank", "completed", "38"); },
         {"mission_end|level_id:int=7|level_progress:int=45|mission_id:text=Bank|mission_result:text=completed|"
          "duration:text=38"},
         {"mission_end Level Id: 7,Level Progress: 45, Mission: Bank, Mission Result: completed, Duration: 38"}},
        {[] { Constant::LogLevelUp("3"); }, {"level_up|level_id:text=3"}, {"level_up Level Id: 7"}},
        {[] { Constant::LogReachTargetLocation("Pizza", "12"); },
         {"reach_target_location|mission_id:text=Pizza|duration:text=12"},
         {"reach_target_location Mission Id: Pizza, Duration: 12"}},
        {[] { Constant::LogBreakTimeShow("b1"); },
         {"break_time_show|break_time_id:text=b1"},
         {"break_time_show Break Time Id: b1"}},
        {[] { Constant::LogBreakTimeClose("b1"); },
         {"break_time_close|break_time_id:text=b1"},
         {"break_time_close Break Time Id: b1"}},
        {[] { Constant::LogHeroUsageStart("iron", "0"); },
         {"hero_usage_start|hero_name:text=iron|duration:text=0"},
         {"hero_usage_start Hero Name: iron, Duration: 0"}},
        {[] { Constant::LogHeroUsageEnd("spider", "65"); },
         {"hero_usage_end|hero_name:text=spider|duration:text=65"},
         {"hero_usage_end Hero Name: spider, Duration: 65"}},
        {[] { Constant::LogHeroUnlock("iron", "ads"); },
         {"hero_unlocked|hero_name:text=iron|unlock_type:text=ads"},
         {"hero_unlocked Hero Name: iron, Unlock Type: ads"}},
        {[] { Constant::InterShowReady("menu"); },
         {"tarn_inter_show_ready|location:text=menu"},
         {"tarn_inter_show_ready|menu"}},
        {[] { Constant::InterShow("menu"); }, {"tarn_inter_show|location:text=menu"}, {"tarn_inter_show|menu"}},
        {[] { Constant::InterClick("menu"); }, {"tarn_inter_click|location:text=menu"}, {"tarn_inter_click|menu"}},
        {[] { Constant::InterFinish("menu"); }, {"tarn_inter_finish|location:text=menu"}, {"tarn_inter_finish|menu"}},
        {[] { Constant::InterFailed("menu"); }, {"tarn_inter_failed|location:text=menu"}, {"tarn_inter_failed|menu"}},
        {[] { Constant::RewardShowReady("shop", "b"); },
         {"tarn_rw_show_ready|location:text=shop|button_name:text=b"},
         {"tarn_rw_show_ready|shop|b"}},
        {[] { Constant::RewardShow("shop", "b"); },
         {"tarn_rw_show|location:text=shop|button_name:text=b"},
         {"tarn_rw_show|shop|b"}},
        {[] { Constant::RewardClick("shop", "b"); },
         {"tarn_rw_click|location:text=shop|button_name:text=b"},
         {"tarn_rw_click|shop|b"}},
        {[] { Constant::RewardFinish("shop", "b"); },
         {"tarn_rw_finish|location:text=shop|button_name:text=b"},
         {"tarn_rw_finish|shop|b"}},
        {[] { Constant::RewardFailed("shop", "b"); },
         {"tarn_rw_failed|location:text=shop|button_name:text=b"},
         {"tarn_rw_failed|shop|b"}},
        {Constant::BannerShowReady, {"ad_banner_show_ready"}, {"ad_banner_show_ready"}},
        {Constant::BannerShowNotReady, {"ad_banner_show_notready"}, {"ad_banner_show_notready"}},
        {Constant::BannerShow, {"ad_banner_show"}, {"ad_banner_show"}},
        {Constant::BannerClick, {"ad_banner_click"}, {"ad_banner_click"}},
        {Constant::OpenAppShowReady, {"ad_oaa_show_ready"}, {"ad_oaa_show_ready"}},
        {Constant::OpenAppShowNotReady, {"ad_oaa_show_notready"}, {"ad_oaa_show_notready"}},
        {Constant::OpenAppShow, {"ad_oaa_show"}, {"ad_oaa_show"}},
        {Constant::OpenAppClick, {"ad_oaa_click"}, {"ad_oaa_click"}},
        {Constant::ImmersiveShow, {"tarn_immersive_show"}, {"tarn_immersive_show"}},
        {Constant::ImmersiveClick, {"tarn_immersive_click"}, {"tarn_immersive_click"}},
        {Constant::ImmersiveFinish, {"tarn_immersive_finish"}, {"tarn_immersive_finish"}},
        {Constant::ImmersiveFailed, {"tarn_immersive_failed"}, {"tarn_immersive_failed"}},
        {Constant::MRECShow, {"tarn_mrec_show"}, {"tarn_mrec_show"}},
        {Constant::MRECHide, {"tarn_mrec_hide"}, {"tarn_mrec_hide"}},
        {Constant::MRECClick, {"tarn_mrec_click"}, {"tarn_mrec_click"}},
        {Constant::MRECFinish, {"tarn_mrec_finish"}, {"tarn_mrec_finish"}},
        {Constant::MRECFailed, {"tarn_mrec_failed"}, {"tarn_mrec_failed"}},
        {Constant::LogBestGame, {"property:best_game=1"}, {"best_game1"}},
        {[] { Constant::SendUserProperty("best_mission", "Bank"); }, {"property:best_mission=Bank"}, {}},
        {[] { Constant::LogFirebaseEvent("player_dead"); }, {"player_dead"}, {"player_dead"}},
        {[] { Constant::LogFirebaseEvent("level_up", {Constant::MakeParam("level_id", 2)}); },
         {"level_up|level_id:int=2"},
         {}},
        {[]
         {
             // The C++ type of the argument picks the tag: std::string gives text, std::int64_t
             // gives int and a floating-point value gives double. 0.25 is exact in binary, so its
             // text form has no rounding tail.
             Constant::LogFirebaseEvent("typed",
                                        {Constant::MakeParam("t", std::string("x")),
                                         Constant::MakeParam("i", std::int64_t{-3}), Constant::MakeParam("r", 0.25)});
         },
         {"typed|t:text=x|i:int=-3|r:double=0.25"},
         {}},
    };
    for (size_t i = 0; i < std::size(rows); ++i)
    {
        // Rows carry no name, so the zero-based index is what identifies one in a failure message.
        SCOPED_TRACE(testing::Message() << "row " << i);
        Clear();
        rows[i].call();
        EXPECT_EQ(Analytics(), rows[i].sent);
        EXPECT_EQ(Echoes(), rows[i].echo);
    }
    // Checked after the whole table: the silent home event has still set its flag, and the single
    // LogFirstOpen has left its counter at 1.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("fn_home_show"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("fo_game_start"), 1);
}

TEST_F(AnalyticsCatalogue, TheFunnelSendsEachEventOnceAndOnlyInTheFirstLaunch)
{
    // First launch, before the remote configuration completes: the gate is open.
    Constant::LogFirstTapToStart();
    // Moves the clock off zero, so that the 2.5 expected below cannot be confused with an unset
    // start time.
    StepSeconds(2.5);
    Constant::LogFirstOpen(); // "fo_game_start" 1
    Constant::LogFirstLoadingStart();
    EXPECT_FLOAT_EQ(Constant::gameStartTime, 2.5f);
    // A repeat of the call made before LogFirstOpen. Its flag is already stored, so the list below
    // holds "fn_tap_to_start" once.
    Constant::LogFirstTapToStart();
    // The two calls are paired and repeated to show the contrast: the funnel event goes out once,
    // while the ordinary mission_start goes out both times.
    Constant::LogFirstMissionZeroStart();
    Constant::LogMissionStart("0", "Bus");
    Constant::LogFirstMissionZeroStart();
    Constant::LogMissionStart("0", "Bus");
    EXPECT_EQ(Analytics(), (Strings{"fn_tap_to_start", "fo_game_start", "fn_loading_start", "fn_mission_0_start",
                                    "mission_start|level_id:int=0|level_progress:int=0|mission_id:text=Bus",
                                    "mission_start|level_id:int=0|level_progress:int=0|mission_id:text=Bus"}));

    // Second launch on the same store: closed for good, even for flags never set.
    Restart();
    // PlayerPrefs outlive the restart, so the counter moves from 1 to 2, and that closes the
    // funnel for the calls that follow. This event itself is still sent.
    Constant::LogFirstOpen(); // "fo_game_start" 2
    Constant::LogFirstLoadingStart();
    Constant::LogFirstLoadingEnd();
    Constant::LogFirstAppOpenShow();
    Constant::LogFirstHomeShow();
    Constant::LogFirstMissionZeroCompleted();
    // The list holds nothing from the first launch, as Restart also starts a new analytics record.
    EXPECT_EQ(Analytics(), Strings{"fo_game_start"});
    EXPECT_EQ(engine::PlayerPrefs::GetInt("fo_game_start"), 2);
    // A closed funnel returns without storing anything: these flags were not set in the first
    // launch, and the second must not create them.
    for (const char* neverSet : {"fn_loading_end", "fn_oaa_show", "fn_home_show", "fn_mission_0_completed"})
        EXPECT_FALSE(engine::PlayerPrefs::HasKey(neverSet)) << neverSet;
}

TEST_F(AnalyticsCatalogue, MissionEventsReadTheHubLevelAndStoredProgressAtTheCall)
{
    // Called before a hub or saved progress exists, so both numbers fall back to 0 instead of the
    // call failing.
    Constant::LogMissionEnd("Fire", "timeup", "60");
    Hub(3);
    engine::PlayerPrefs::SetInt("exp_progress", 80);
    // Hub and progress were set after the first event, and this one reports 3 and 80, so the
    // values are read at the call and not cached. The argument "12" does not appear in the event.
    Constant::LogMissionStart("12", "Fire");
    EXPECT_EQ(
        Analytics(),
        (Strings{"mission_end|level_id:int=0|level_progress:int=0|mission_id:text=Fire|mission_result:text=timeup|"
                 "duration:text=60",
                 "mission_start|level_id:int=3|level_progress:int=80|mission_id:text=Fire"}));
}

TEST_F(AnalyticsCatalogue, BestGameCountsGamesAcrossLaunches)
{
    Constant::LogBestGame();
    // The stored count survives, so the next game is number 2 and not 1.
    Restart();
    Constant::LogBestGame();
    Constant::LogBestGame();
    // Only the second launch's properties are left in the analytics record, while the log, which
    // Restart does not empty, still has the echoes of all three games.
    EXPECT_EQ(Analytics(), (Strings{"property:best_game=2", "property:best_game=3"}));
    EXPECT_EQ(Echoes(), (Strings{"best_game1", "best_game2", "best_game3"}));
}

} // namespace
