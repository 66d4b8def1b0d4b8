/*
 * Drives the mission flow frame by frame through the hub: the director draws a mission, the HUD
 * counts it down and ends it, a reward panel pays the claim, and the director is asked for the
 * next mission. The fixture builds these objects from JSON and links them to the hub, and the
 * tests then step game time and compare objects, stored preferences and analytics lines. The
 * mission id, the stored counters and the analytics log carry over from one step to the next
 * within a test, so loops reset or subtract them. Waits are chosen just before and just after a
 * deadline to pin down its timing.
 */
#include "engine/animation/Animation.h"
#include "engine/assets/Catalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionComplete.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/MissionPoint.h"
#include "game/gameplay/ReachPointMission.h"
#include "game/gameplay/vPlayerController.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// The hub with the director, the mission HUD, both reward panels, the arrow and three mission templates.
class Missions : public game_ads_test::GameAdsWorld
{
protected:
    Missions()
    {
        BuildLibrary();
        BuildGame();
        // The templates must exist before the scene is built, because the director's missionPrefab
        // list refers to them by path. Each holds a single object bearing the template's name, so
        // a drawn mission can be recognised as "A(Clone)", "B(Clone)" or "C(Clone)".
        for (const char* name : {"A", "B", "C"})
            WriteFile(std::string("templates/Missions/") + name + ".json",
                      std::string(R"({"objects": [{"name": ")") + name + R"("}]})");
        // Clip lengths matter to the timing checks: DoneMission lasts 2 seconds, the same wait the
        // tests expect between a mission's end and its reward panel. The HUD and both reward
        // panels start inactive, so a test can tell when the game opens them.
        EXPECT_TRUE(BuildFromJson(R"({"objects": [
            {"name": "MissionPanel", "active": false, "components": [
              {"type": "Animation", "fields": {"clips": [{"name": "OpenMission", "length": 1},
                                                         {"name": "DoneMission", "length": 2}]}},
              {"type": "MissionPanel", "fields": {"anim": {"ref": "MissionPanel", "component": "Animation"},
                 "textMission": {"ref": "MissionPanel/Title", "component": "Text"},
                 "textTimeCount": {"ref": "MissionPanel/Time", "component": "Text"}}}],
             "children": [{"name": "Title", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
                          {"name": "Time", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
            {"name": "MissionComplete", "active": false, "components": [
              {"type": "Animation", "fields": {"clips": [{"name": "MissionCompleted", "length": 1}]}},
              {"type": "MissionComplete", "fields": {"anim": {"ref": "MissionComplete", "component": "Animation"}}}]},
            {"name": "MissionFailed", "active": false, "components": [
              {"type": "Animation", "fields": {"clips": [{"name": "MissionCompleted", "length": 1}]}},
              {"type": "MissionComplete", "fields": {"anim": {"ref": "MissionFailed", "component": "Animation"}}}]},
            {"name": "Director", "components": [{"type": "GameMisison", "fields": {
              "missionPrefab": [{"template": "Missions/A"}, {"template": "Missions/B"}, {"template": "Missions/C"}],
              "bankPoint": {"ref": "BankPoint"}}}]},
            {"name": "BankPoint", "active": false},
            {"name": "Arrow", "components": [{"type": "ArrowController", "fields": {"view": {"ref": "Arrow/View"}}}],
             "children": [{"name": "View"}]},
            {"name": "CharacterUI"}]})"));
        // The HUD is inactive at this point, so the search has to be told to include inactive
        // objects; the same goes for the reward panels below.
        panel = engine::FindFirst<MissionPanel>(true);
        panelObject = &panel->gameObject();
        director = GameMisison::instance();
        // Both reward panels have the same component type, so only the object's name tells success
        // from failure.
        for (MissionComplete* reward : engine::FindAll<MissionComplete>(true))
            (reward->name() == "MissionComplete" ? complete : failed) = reward;
        hub->missionPanel1 = panelObject;
        hub->missionComplete = &complete->gameObject();
        hub->missionFailed = &failed->gameObject();
        hub->gameMission = &director->gameObject();
        arrow = engine::FindFirst<ArrowController>();
        hub->arrowController = &arrow->gameObject();
        hub->characterUI = hub->uiSpider = Named("CharacterUI");
        bankPoint = Named("BankPoint");
        StepFrames(1); // the hub's first frame loads the stored stats
        // The id is static and would otherwise leak from one test into the next.
        GameMisison::missionName.clear();
    }

    // Finds the first object of that name, active or not, or returns null. The callback returns
    // true to keep looking and false to stop at the match.
    static engine::SceneObject* Named(const std::string& name)
    {
        engine::SceneObject* found = nullptr;
        engine::Engine::Current().ForEachObject(
            [&](engine::SceneObject& o)
            {
                if (o.name() == name) found = &o;
                return found == nullptr;
            });
        return found;
    }
    std::string TimeText() const { return panel->textTimeCount->text(); }
    std::string Title() const { return panel->textMission->text(); }

    // Analytics lines whose event or property name starts with `prefix`.
    Strings Events(const std::string& prefix)
    {
        // Unlike an exact name match, a prefix gathers related lines in their logged order:
        // "mission_" returns both the start and the end event, and "property:" returns every user
        // property.
        Strings lines;
        for (const std::string& line : Analytics())
            if (line.starts_with(prefix)) lines.push_back(line);
        return lines;
    }

    engine::SceneObject* panelObject = nullptr;
    MissionPanel* panel = nullptr;
    MissionComplete* complete = nullptr;
    MissionComplete* failed = nullptr;
    GameMisison* director = nullptr;
    ArrowController* arrow = nullptr;
    engine::SceneObject* bankPoint = nullptr;
};

// Seeded draws: every template once before any repeats; at level 1 the bag's last template only once it is alone;
// the same seed draws the same order; at level 3 the bank point shows and nothing is drawn.
TEST_F(Missions, BagDrawsByLevel)
{
    // Emptying the bag makes each run start from a full set of templates, so the result depends
    // only on the level and the seed. Three draws use up the three templates, and the fourth shows
    // that a new round can start.
    const auto draw = [&](int level, uint64_t seed)
    {
        engine::Random::Seed(seed);
        hub->level = level;
        director->tmpPrefabs.clear();
        Strings order;
        for (int i = 0; i < 4; ++i)
        {
            director->StartNewMission();
            order.push_back(director->currentMission->name());
        }
        return order;
    };
    std::set<std::string> firstDraws;
    for (int level : {1, 2})
        for (uint64_t seed = 0; seed < 12; ++seed)
        {
            // Only the first three draws are compared as a set; the fourth belongs to the next
            // round and may be any template that round allows.
            const Strings order = draw(level, seed);
            EXPECT_EQ(std::set<std::string>(order.begin(), order.begin() + 3),
                      (std::set<std::string>{"A(Clone)", "B(Clone)", "C(Clone)"}))
                << "level " << level << " seed " << seed;
            if (level == 1)
            {
                // C is last in missionPrefab, so at level 1 it has to wait until A and B are gone,
                // which makes it the third draw for every seed.
                EXPECT_EQ(order[2], "C(Clone)") << "seed " << seed;
            }
            // The level is put in front of the name so one set can hold both levels, for example
            // "1A(Clone)" and "2A(Clone)".
            firstDraws.insert(std::to_string(level) + order[0]);
        }
    // Twelve seeds per level are enough to see each allowed first draw. "1C(Clone)" is absent
    // because level 1 holds C back, while level 2 may open with it.
    EXPECT_EQ(firstDraws, (std::set<std::string>{"1A(Clone)", "1B(Clone)", "2A(Clone)", "2B(Clone)", "2C(Clone)"}));
    EXPECT_EQ(draw(2, 7), draw(2, 7));

    // The running mission and the bag size are kept from before the level 3 call, to show that
    // offering the bank point touches neither.
    engine::SceneObject* running = director->currentMission.Get();
    const size_t bag = director->tmpPrefabs.size();
    hub->level = 3;
    director->StartNewMission();
    EXPECT_TRUE(bankPoint->activeSelf());
    EXPECT_EQ(director->currentMission.Get(), running);
    EXPECT_EQ(director->tmpPrefabs.size(), bag);
}

// A 90 s countdown: 01:29 after a second, 00:00 at the end, the time-up panel 2 s later; both mission events carry
// the id given to the panel.
TEST_F(Missions, CountdownRunsToTheTimeUpPanel)
{
    panel->InitMission("crime_bus", "Stop the criminal car!", 90, false, 0);
    EXPECT_TRUE(panelObject->activeSelf());
    EXPECT_EQ(Title(), "Stop the criminal car!");
    EXPECT_TRUE(panel->anim->IsPlaying("OpenMission"));
    GameMisison::missionName = "bank"; // another mission's id must not reach this mission's end
    // The extra 0.05 seconds carries the check past the one-second tick, so frame rounding cannot
    // leave the label at 01:30. It also stays in the total: 1.05 + 88 is 89.05 seconds, which
    // leaves 00:01.
    StepSeconds(1.05);
    EXPECT_EQ(TimeText(), "01:29");
    StepSeconds(88);
    EXPECT_EQ(TimeText(), "00:01");
    EXPECT_TRUE(Events("mission_end").empty());
    StepSeconds(1);
    EXPECT_EQ(TimeText(), "00:00");
    EXPECT_FALSE(panel->hasCountDown);
    EXPECT_TRUE(panel->anim->IsPlaying("DoneMission"));
    // The countdown ended at most about 0.05 seconds earlier, so 1.8 seconds stays under the 2
    // second wait and the next 0.3 goes past it.
    StepSeconds(1.8);
    EXPECT_FALSE(failed->gameObject().activeSelf());
    StepSeconds(0.3);
    EXPECT_TRUE(failed->gameObject().activeSelf());
    EXPECT_FALSE(complete->gameObject().activeSelf());
    EXPECT_FALSE(panelObject->activeSelf());
    EXPECT_TRUE(failed->isFail);
    // The end event still says crime_bus although missionName was changed to bank, so the panel
    // reports the id it was given at the start. The duration of 90 is the full limit, since no
    // time was left.
    EXPECT_EQ(Events("mission_"),
              (Strings{"mission_start|level_id:int=1|level_progress:int=0|mission_id:text=crime_bus",
                       "mission_end|level_id:int=1|level_progress:int=0|mission_id:text=crime_bus|"
                       "mission_result:text=timeup|duration:text=90"}));
}

// Pause and time scale 0 hold the countdown; clearing hasCountDown stops it within a second without a time-up; a second
// InitMission replaces the running countdown.
TEST_F(Missions, CountdownPausesStopsAndRestarts)
{
    panel->InitMission("Bomb", "Destroy all bombs in the city", 90, false, 0);
    // Two whole seconds have been counted and half of a third has passed, so 90 becomes 88, and
    // the pause starts between two ticks.
    StepSeconds(2.5);
    EXPECT_EQ(TimeText(), "01:28");
    panel->Pause();
    StepSeconds(3);
    EXPECT_EQ(panel->timeCount, 88);
    panel->Resume();
    StepSeconds(1);
    EXPECT_EQ(TimeText(), "01:27");
    engine::Time::SetTimeScale(0); // the countdown counts game time
    StepSeconds(5);
    EXPECT_EQ(panel->timeCount, 87);
    engine::Time::SetTimeScale(1);
    // Only running time counts: the 2.5 seconds before the pause, 1 after it and 1.05 here make
    // 4.55 seconds, so four ticks have taken 90 down to 86.
    StepSeconds(1.05);
    EXPECT_EQ(TimeText(), "01:26");

    panel->InitMission("police", "Help the police", 120, false, 0);
    StepSeconds(1);
    EXPECT_EQ(TimeText(), "01:59");
    // Eleven seconds into the new countdown, 120 must be down to exactly 109. If the first
    // countdown were still ticking as well, the value would be lower.
    StepSeconds(10);
    EXPECT_EQ(panel->timeCount, 109);

    panel->hasCountDown = false;
    StepSeconds(1.05);
    EXPECT_EQ(panel->timeCount, 109);
    // Longer than the 109 seconds left, so a countdown that was still alive would reach its
    // time-up within this wait.
    StepSeconds(120);
    EXPECT_EQ(TimeText(), "01:49");
    EXPECT_TRUE(Events("mission_end").empty());
    EXPECT_FALSE(failed->gameObject().activeSelf());

    // Restarted, the replaced countdown's tick never comes back: one time-up, at 120 s.
    panel->InitMission("police", "Help the police", 120, false, 0);
    // Half a second leaves the first countdown waiting for its first tick when the second
    // InitMission replaces it.
    StepSeconds(0.5);
    panel->InitMission("police", "Help the police", 120, false, 0);
    // Covers the 120 second limit and the 2 second wait before the panel. A surviving first
    // countdown would show up as a second mission_end line.
    StepSeconds(123);
    EXPECT_EQ(Events("mission_end").size(), 1u);
    EXPECT_TRUE(failed->gameObject().activeSelf());
}

// Success 37 s into 120: "completed" with duration 37, then after 2 s the next step and the success panel, counted.
// A success in the last seconds ends the countdown there: no time-up, one panel.
TEST_F(Missions, SuccessEndsOnceWithTheSecondsUsed)
{
    for (const float successAt : {37.5f, 88.5f})
    {
        // With 88.5 seconds used of 90, only 1.5 remain, less than the 2 second ending. A
        // countdown left running would reach zero before the success panel opens, which is the
        // case the second round checks.
        const float limit = successAt < 50 ? 120.0f : 90.0f;
        panel->InitMission("crime_bus", "Stop the criminal car!", limit, false, 0);
        // The panel already has its id from InitMission; missionName is set as well because the
        // best_mission property is taken from it.
        GameMisison::missionName = "crime_bus";
        StepSeconds(successAt);
        int nextSteps = 0;
        panel->DoneMission(true, [&] { ++nextSteps; });
        // The second call asks for a failure and passes the same step, so if it were accepted
        // nextSteps would reach 2 or the failure panel would open.
        panel->DoneMission(false, [&] { ++nextSteps; }); // one ending per mission
        EXPECT_FALSE(panel->hasCountDown);
        StepSeconds(1.9);
        EXPECT_EQ(nextSteps, 0);
        EXPECT_FALSE(complete->gameObject().activeSelf());
        // Brings the total to 5.9 seconds, well beyond both the ending and the original time
        // limit, so a late second ending would be seen here.
        StepSeconds(4);
        EXPECT_EQ(nextSteps, 1);
        EXPECT_TRUE(complete->gameObject().activeSelf());
        EXPECT_FALSE(failed->gameObject().activeSelf());
        EXPECT_FALSE(panelObject->activeSelf());
        // Closed by hand, because the next round expects to find the panel inactive until its own
        // ending is over.
        complete->gameObject().SetActive(false);
    }
    // The duration is the whole seconds counted, not the exact time: 37.5 gives 37 and 88.5 gives
    // 88.
    EXPECT_EQ(Events("mission_end"),
              (Strings{"mission_end|level_id:int=1|level_progress:int=0|mission_id:text=crime_bus|"
                       "mission_result:text=completed|duration:text=37",
                       "mission_end|level_id:int=1|level_progress:int=0|mission_id:text=crime_bus|"
                       "mission_result:text=completed|duration:text=88"}));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("mission_count"), 2);
    EXPECT_EQ(Events("property:mission_count"), (Strings{"property:mission_count=1", "property:mission_count=2"}));
    EXPECT_EQ(Events("property:best_mission"),
              (Strings{"property:best_mission=crime_bus", "property:best_mission=crime_bus"}));
}

// The counter shows in the title only for a mission with one; every mission starts it again.
TEST_F(Missions, CounterTitle)
{
    panel->InitMission("", "Deliver pizza to customers", 120, true, 3);
    EXPECT_EQ(Title(), "Deliver pizza to customers (0/3)");
    panel->UpdateProcess();
    EXPECT_EQ(Title(), "Deliver pizza to customers (1/3)");
    panel->InitMission("Bomb", "Destroy all bombs in the city", 120, false, 0);
    EXPECT_EQ(panel->currentProcess, 0);
    // Without a counter the call must leave the title alone, so no "(1/0)" is added.
    panel->UpdateProcess();
    EXPECT_EQ(Title(), "Destroy all bombs in the city");
    // The new target is 2 and the progress made in earlier missions is dropped, so one step shows
    // (1/2).
    panel->InitMission("", "Deliver pizza to customers", 120, true, 2);
    panel->UpdateProcess();
    EXPECT_EQ(Title(), "Deliver pizza to customers (1/2)");
}

// One claim to play through: the first four fields set up the hub and pick the ending and the way
// of claiming, and the rest are the values expected afterwards.
struct ClaimCase
{
    bool isFail;
    bool rewarded;
    int level;
    int firstTut;
    int money;      // paid
    int levelAfter; // 4 after any claim at level 3; 3 after 200 experience at level 2
    int expAfter;
    int interstitials;
    // True when either a mission or the bank point is offered, since the level after the claim
    // decides which.
    bool nextMission;
};

// Claims: pay by ending and video, the forced level-up at level 3, the interstitial only after a plain claim, the
// next mission 5 s later only once the tutorial is done.
TEST_F(Missions, ClaimsPayAndOfferTheNextMission)
{
    // A success pays 100 and a failure 50, and the video doubles either. At level 2 experience
    // grows by the same amount, so 50 leaves 50, while 200 fills the level and leads to level 3
    // with 0. At level 3 the claim gives level 4 whatever was paid. The last row repeats the first
    // with the tutorial unfinished and expects no next mission.
    const ClaimCase cases[] = {
        {false, false, 2, 1, 100, 2, 100, 1, true},  {false, true, 2, 1, 200, 3, 0, 0, true},
        {true, false, 2, 1, 50, 2, 50, 1, true},     {true, true, 2, 1, 100, 2, 100, 0, true},
        {false, false, 3, 1, 100, 4, 0, 1, true},    {true, true, 3, 1, 100, 4, 0, 0, true},
        {false, false, 2, 0, 100, 2, 100, 1, false},
    };
    Tarn_Library::NET::AdsManager& library = *Tarn_Library::NET::AdsManager::Ins();
    int count = 0;
    for (const ClaimCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "fail " << c.isFail << " rewarded " << c.rewarded << " level " << c.level
                                        << " FirstTut " << c.firstTut);
        engine::PlayerPrefs::SetInt("FirstTut", c.firstTut);
        hub->level = c.level;
        hub->exp = 0;
        hub->money = 0;
        // The previous case's offer is removed, otherwise the check at the end would pass without
        // a new one.
        director->currentMission = nullptr;
        bankPoint->SetActive(false);
        GameMisison::missionName = "pizza";
        // The analytics log keeps growing over all cases, so each case compares the number of
        // lines before and after.
        const size_t interBefore = Events("inter_mission").size();
        MissionComplete& reward = c.isFail ? *failed : *complete;
        reward.Active(c.isFail);
        ++count;
        // The count goes on across both panels and includes failures, so it matches the number of
        // cases played so far.
        EXPECT_EQ(reward.missionCount, count);
        EXPECT_FALSE(hub->characterUI->activeSelf());
        EXPECT_EQ(Events("property:").back(), "property:best_mission=pizza");
        if (c.rewarded)
        {
            reward.OnClaimReward();
            // Setting the flag reports the reward as earned; it is acted on during a later frame,
            // which is why one frame has to pass before the payment is checked.
            library.isGetReward = true;
            StepFrames(1);
        }
        else
            reward.OnClaim();
        EXPECT_FALSE(reward.gameObject().activeSelf());
        EXPECT_TRUE(hub->characterUI->activeSelf());
        EXPECT_EQ(hub->money, c.money);
        EXPECT_EQ(hub->level, c.levelAfter);
        EXPECT_EQ(hub->exp, c.expAfter);
        EXPECT_EQ(Events("inter_mission").size() - interBefore, static_cast<size_t>(c.interstitials));
        // The two waits of 4.9 and 0.2 seconds lie on either side of the 5 second delay.
        StepSeconds(4.9);
        EXPECT_EQ(director->currentMission.Get(), nullptr);
        StepSeconds(0.2);
        // Both outcomes count as an offer: the rewarded success ends at level 3, where the
        // director shows the bank point and creates no mission.
        EXPECT_EQ(director->currentMission.Get() != nullptr || bankPoint->activeSelf(), c.nextMission);
    }
    EXPECT_EQ(engine::PlayerPrefs::GetInt("mission_count"), count);
}

// A video closed without its reward leaves the panel open; a reward arriving after the panel closed pays nothing.
TEST_F(Missions, UnrewardedVideoLeavesThePanelOpen)
{
    Tarn_Library::NET::AdsManager& library = *Tarn_Library::NET::AdsManager::Ins();
    hub->level = 2;
    complete->Active(false);
    complete->OnClaimReward();
    // Reports the video as closed while isGetReward stays unset, which is the path without a
    // payment.
    library.isFAHidden = true;
    StepFrames(3);
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 1);
    EXPECT_EQ(Tarn_Library::NET::AdsManager::LastRewardedPos, "mission_reward");
    EXPECT_TRUE(complete->gameObject().activeSelf());
    EXPECT_EQ(hub->money, 0);

    // A second video is requested and the plain claim then closes the panel before the reward
    // arrives. The plain claim pays 100; a late video reward would add 200 and make it 300.
    complete->OnClaimReward();
    complete->OnClaim();
    library.isGetReward = true;
    StepFrames(3);
    EXPECT_EQ(hub->money, 100);
}

// The arrow shows and turns while it has a target and hides the frame after it loses it.
TEST_F(Missions, ArrowFollowsItsTarget)
{
    engine::SceneObject& view = *arrow->view;
    EXPECT_FALSE(view.activeSelf());
    engine::SceneObject& goal = Make("Goal");
    goal.transform().SetPosition({10, 0, 0});
    MissionGuide::Point(goal);
    StepFrames(1);
    EXPECT_TRUE(view.activeSelf());
    // The goal lies along the x axis from the arrow, so a forward direction with x close to 1
    // means the arrow has turned fully towards it.
    EXPECT_NEAR(arrow->transform().forward().x, 1, 1e-4);
    // Ending the mission clears the target at once, but the view is still visible until the
    // arrow's own next frame hides it.
    director->ForceEndMission();
    EXPECT_TRUE(view.activeSelf());
    StepFrames(1);
    EXPECT_FALSE(view.activeSelf());
}

// The stand-in mission follows the contract: begins on its first frame, succeeds once on reaching its point, goes
// after its delay; a time-up destroys it at once.
TEST_F(Missions, ReachPointMissionFollowsTheContract)
{
    WriteFile("templates/Missions/Reach.json", R"({"objects": [{"name": "Reach",
        "transform": {"position": {"x": 0, "y": 0, "z": 0}},
        "components": [{"type": "ReachPointMission", "fields": {"missionTime": 60, "targetPoint": {"ref": "Reach/Point"}}}],
        "children": [{"name": "Point", "transform": {"position": {"x": 20, "y": 0, "z": 0}}}]}]})");
    engine::SceneObject& hero = Make("Hero");
    hub->player = &hero.AddComponent<vPlayerController>();
    director->missionPrefab = {engine::Catalogue::LoadTemplate("Missions/Reach")};
    // The bag may still hold A, B and C, so it is emptied to make the director refill it from the
    // new list, whose only entry is Reach.
    director->tmpPrefabs.clear();
    // Level 3 would show the bank point and start no mission.
    hub->level = 2;

    director->StartNewMission();
    StepFrames(1);
    EXPECT_EQ(GameMisison::missionName, "reach_point");
    EXPECT_EQ(panel->missionId(), "reach_point");
    EXPECT_EQ(arrow->targetPoint->name(), "Point");
    StepSeconds(12);
    // The point is at (20, 0, 0), so the hero is now about 2.2 units away, the square root of 2
    // squared plus 1 squared. Near is enough; the exact position is not needed.
    hero.transform().SetPosition({18, 0, 1});
    StepFrames(2);
    auto* mission = director->currentMission->GetComponent<ReachPointMission>();
    // The lines below use the pointer, so the test has to stop here if the mission has already
    // gone.
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->isDone());
    EXPECT_EQ(arrow->targetPoint.Get(), nullptr);
    EXPECT_EQ(Events("reach_target_location"),
              (Strings{"reach_target_location|mission_id:text=reach_point|duration:text=12"}));
    // Long enough for both the reward panel's 2 second wait and the mission's own removal delay.
    StepSeconds(3.1);
    EXPECT_EQ(director->currentMission.Get(), nullptr);
    EXPECT_TRUE(complete->gameObject().activeSelf());
    EXPECT_EQ(Events("mission_end").size(), 1u);

    // Time-up: gone at once.
    hero.transform().SetPosition({-50, 0, 0});
    director->StartNewMission();
    // One second more than the mission's 60 second limit. The second mission_end line belongs to
    // this time-up, the first to the earlier success.
    StepSeconds(61);
    EXPECT_EQ(director->currentMission.Get(), nullptr);
    EXPECT_EQ(Events("mission_end").size(), 2u);
}

// Every entry of a "Player" collider asks the director for a mission, running or not; other colliders do nothing.
TEST_F(Missions, MissionPointOffersOnEveryPlayerEntry)
{
    engine::SceneObject& point = Make("MissionPoint");
    point.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
    point.AddComponent<MissionPoint>();
    // Makes a body that differs only in name and tag, placed 10 units away from the trigger at the
    // origin. The kinematic rigidbody lets it be moved by position and still cause trigger events.
    const auto body = [&](const std::string& name, const std::string& tag) -> engine::SceneObject&
    {
        engine::SceneObject& object = Make(name);
        object.SetTag(tag);
        object.transform().SetPosition({10, 0, 0});
        object.AddComponent<engine::SphereCollider>();
        object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
        return object;
    };
    engine::SceneObject& hero = body("Hero", "Player");
    engine::SceneObject& citizen = body("Citizen", "Untagged");
    hub->level = 2;
    // Lets physics register both bodies outside the trigger, so that moving one in afterwards
    // counts as an entry.
    StepFrames(2);
    EXPECT_EQ(director->currentMission.Get(), nullptr);

    citizen.transform().SetPosition({0, 0, 0});
    StepFrames(3);
    EXPECT_EQ(director->currentMission.Get(), nullptr);
    Strings offered;
    for (int entry = 0; entry < 2; ++entry)
    {
        hero.transform().SetPosition({0, 0, 0});
        StepFrames(3);
        // The next line reads the mission's name, so a missing mission must stop the test here.
        ASSERT_NE(director->currentMission.Get(), nullptr);
        offered.push_back(director->currentMission->name());
        // The hero has to leave and be seen outside, because staying in the trigger would not
        // count as a second entry.
        hero.transform().SetPosition({10, 0, 0});
        StepFrames(3);
    }
    EXPECT_EQ(offered.size(), 2u);
    // The second entry came while the first mission was still set, and it drew a different
    // template because the bag does not repeat within a round.
    EXPECT_NE(offered[0], offered[1]);
    // Three templates less two entries leaves one, so each entry drew exactly once and the citizen
    // drew nothing.
    EXPECT_EQ(director->tmpPrefabs.size(), 1u);
}

} // namespace
