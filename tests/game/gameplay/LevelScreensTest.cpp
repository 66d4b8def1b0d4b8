/*
 * Tests the level-up screen, the new-hero popup, an older mission panel and the saved tracking
 * list. The fixture builds the screens from bare inactive parts and hangs them on the hub, through
 * which they reach the countdown, the ad break and the hero. A test opens a screen with Init,
 * steps time past its staged reveal, then closes it and checks that what was held runs again. The
 * popup stops game time, so its animation is checked in real time, and ad results are played by
 * setting flags on the library after the click. Tracking data is static and is reloaded from the
 * prefs only after a Reset.
 */
#include "game/gameplay/LevelScreens.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/media/Texture2D.h"
#include "engine/media/VideoPlayer.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/AdsScripts/BreakTime.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/UIMissionPanel.h"
#include "game/gameplay/vPlayerController.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// Counts whole lines, so a test can also tell that an event was sent once and not twice.
int Count(const Strings& lines, const std::string& line)
{
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

class Screens : public game_ads_test::GameAdsWorld
{
protected:
    Screens()
    {
        BuildLibrary();
        BuildGame();
        engine::SceneObject& panelObject = Make("MissionPanel");
        panel = &panelObject.AddComponent<MissionPanel>();
        // The level-up screen reaches the countdown through the hub, so the panel has to be set
        // here to be paused.
        hub->missionPanel1 = &panelObject;
    }

    // Parts start hidden, so a part that is active later must have been shown by the screen under
    // test.
    engine::SceneObject& Part(const std::string& name)
    {
        engine::SceneObject& object = Make(name);
        object.SetActive(false);
        return object;
    }

    template <class T> T& UiPart(const std::string& name)
    {
        engine::SceneObject& object = Part(name);
        object.AddComponent<engine::RectTransform>();
        return object.AddComponent<T>();
    }

    engine::VideoClip* Clip(const std::string& name, double seconds)
    {
        // The engine takes ownership of the clip; the returned pointer only refers to it and must
        // not be deleted.
        return &static_cast<engine::VideoClip&>(engine().Adopt(std::make_unique<engine::VideoClip>(name, seconds)));
    }

    // The level-up screen with `videos` clips and as many guide texts.
    UILevelUp& MakeLevelUp(int videos)
    {
        engine::SceneObject& object = Part("LevelUp");
        UILevelUp& screen = object.AddComponent<UILevelUp>();
        player = &Make("Video").AddComponent<engine::VideoPlayer>();
        // The screen clears this texture before a clip plays, and the test counts the clears.
        player->SetTargetTexture(&engine::RenderTexture::Create(64, 64));
        screen.videoplayer = player;
        for (int i = 0; i < videos; ++i)
        {
            // Level 2 is the first to have a video, so names start at 2 while the index starts at
            // 0: level n plays clip n - 2. Three clips serve levels 2 to 4.
            screen.videos.emplace_back(Clip("LevelUp" + std::to_string(i + 2), 4));
            screen.textGuild.emplace_back(&Part("Guide"));
        }
        screen.textLevel = &UiPart<engine::Text>("Level");
        screen.background = &UiPart<engine::Image>("Background");
        screen.title = &Part("Title");
        screen.levelView = &Part("LevelView");
        screen.abilityText = &Part("AbilityText");
        screen.abilityRender = &Part("AbilityRender");
        screen.btClose = &Part("btClose");
        screen.btClose1 = &Part("btClose1");
        hub->levelUpView = &screen;
        return screen;
    }

    // Puts the rope hero into the scene as the hub's hero, so that the hub can change heroes.
    void PutHero()
    {
        CopyHeroData();
        ASSERT_TRUE(BuildFromJson(R"({"objects": [{"instance": "Heroes/spiderHero", "name": "Hero"}]})"));
        // A change of hero needs a current hero on the hub to replace.
        hub->player = engine::FindFirst<vPlayerController>();
        StepFrames(1);
    }

    UINewHero& MakeNewHero()
    {
        engine::SceneObject& object = Part("NewHero");
        UINewHero& popup = object.AddComponent<UINewHero>();
        popup.heroProcess = &UiPart<engine::Image>("Bar");
        popup.textProcess = &UiPart<engine::Text>("Percent");
        hub->uiNewHero = &popup;
        return popup;
    }

    MissionPanel* panel = nullptr;
    engine::VideoPlayer* player = nullptr;
};

TEST_F(Screens, LevelTwoPlaysTheFirstVideoWithItsGuideAndHoldsTheCountdownUntilClosed)
{
    UILevelUp& screen = MakeLevelUp(3);
    panel->InitMission("test", "Stop the criminal car!", 90, false, 0);
    StepSeconds(2.05);
    // Sampled after the countdown has run for a while, so the later comparison is with a moving
    // value and not with the starting time.
    const float before = panel->timeCount;

    screen.Init(2);
    EXPECT_TRUE(screen.gameObject().activeSelf());
    EXPECT_TRUE(panel->isPause);
    EXPECT_TRUE(breakTime->isPause);
    EXPECT_EQ(screen.textLevel->text(), "2");
    EXPECT_FLOAT_EQ(screen.background->color().a, 0);
    EXPECT_EQ(maxCore->Count("HiddenBanner"), 1);
    // The reveal comes in stages, and each wait adds to the last: the title by 1.2 s, the video by
    // 1.5 s and the close button by 1.9 s.
    StepSeconds(1.2);
    EXPECT_TRUE(screen.title->activeSelf());
    EXPECT_TRUE(screen.levelView->activeSelf());
    EXPECT_FLOAT_EQ(screen.background->color().a, 1);
    StepSeconds(0.3);
    EXPECT_TRUE(screen.abilityRender->activeSelf());
    ASSERT_NE(player->clip(), nullptr);
    EXPECT_EQ(player->clip()->name(), "LevelUp2");
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->targetTexture()->clearCount(), 1);
    // Only the guide with the clip's index may show.
    EXPECT_TRUE(screen.textGuild[0]->activeSelf());
    EXPECT_FALSE(screen.textGuild[1]->activeSelf());
    EXPECT_FALSE(screen.textGuild[2]->activeSelf());
    StepSeconds(0.4);
    EXPECT_TRUE(screen.btClose->activeSelf());
    EXPECT_FALSE(screen.btClose1->activeSelf());
    StepSeconds(3);
    // By now 4.9 s have passed since Init without a change.
    EXPECT_FLOAT_EQ(panel->timeCount, before); // the countdown is held

    screen.OnClose();
    EXPECT_FALSE(player->isPlaying());
    for (const auto* part :
         {&screen.btClose, &screen.abilityRender, &screen.abilityText, &screen.levelView, &screen.title})
        EXPECT_FALSE((*part)->activeSelf());
    EXPECT_FALSE(screen.background->gameObject().activeSelf());
    EXPECT_FALSE(screen.gameObject().activeSelf());
    EXPECT_FALSE(panel->isPause);
    EXPECT_FALSE(breakTime->isPause);
    EXPECT_EQ(maxCore->Count("ShowBanner"), 1);
    // The countdown must run on from the held value once the screen is closed.
    StepSeconds(2.05);
    EXPECT_LT(panel->timeCount, before);
}

TEST_F(Screens, ALevelPastTheVideoListOffersOnlyTheSecondCloseButton)
{
    UILevelUp& screen = MakeLevelUp(2);
    // Level 4 asks for clip 4 - 2 = 2, but two clips end at index 1, so there is no video and the
    // other close button is offered.
    screen.Init(4);
    StepSeconds(2);
    EXPECT_TRUE(screen.btClose1->activeSelf());
    EXPECT_FALSE(screen.btClose->activeSelf());
    EXPECT_FALSE(screen.abilityRender->activeSelf());
    EXPECT_EQ(player->clip(), nullptr);

    // The last level of the list still plays its video; a short guide list logs and shows none.
    screen.OnClose();
    // Leaves one guide for two clips. Level 3 uses index 1, which is still a valid clip but no
    // longer a valid guide.
    screen.textGuild.pop_back();
    screen.Init(3);
    StepSeconds(2);
    ASSERT_NE(player->clip(), nullptr);
    EXPECT_EQ(player->clip()->name(), "LevelUp3");
    EXPECT_FALSE(screen.textGuild[0]->activeSelf());
    EXPECT_TRUE(log().Contains("no guide text 1 of 1"));
}

TEST_F(Screens, UnlockWithoutAHubOrPanelStillOpensAndCloses)
{
    // The hub itself stays; only its mission panel and ad break are null, so the screen has
    // nothing to pause or resume.
    hub->missionPanel1 = nullptr;
    hub->breakAds = nullptr;
    UILevelUp& screen = MakeLevelUp(1);
    screen.Init(2);
    StepSeconds(2);
    EXPECT_TRUE(screen.btClose->activeSelf());
    screen.OnClose();
    EXPECT_FALSE(screen.gameObject().activeSelf());
}

TEST_F(Screens, TheRopeHeroAndAFullUnlockChangeHeroAtOnce)
{
    PutHero();
    UINewHero& popup = MakeNewHero();
    // Starts from another hero, so that the change to "spider" can be seen.
    hub->heroName = "iron";
    // No progress is stored for this hero here; he is given without any.
    popup.Init("spider");
    StepFrames(2);
    EXPECT_EQ(hub->heroName, "spider");
    EXPECT_FALSE(popup.gameObject().activeSelf());
    EXPECT_EQ(Count(Analytics(), "inter_changehero"), 1);

    // 100 percent is a full unlock, so the popup has nothing to fill and the hero changes at once.
    GameManager::SetHeroProcess("iron", 100);
    popup.Init("iron");
    StepFrames(2);
    EXPECT_EQ(hub->heroName, "iron");
    EXPECT_FALSE(popup.gameObject().activeSelf());
    EXPECT_EQ(Count(Analytics(), "hero_unlocked|hero_name:text=iron|unlock_type:text=free"), 1);
    // The trace is not cleared in between, so this count includes the first change.
    EXPECT_EQ(Count(Analytics(), "inter_changehero"), 2);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(Screens, TheBarFillsInRealTimeWhileTheGameIsStoppedAndTheNextPopupStartsWhereItStood)
{
    UINewHero& popup = MakeNewHero();
    GameManager::SetHeroProcess("iron", 40);
    popup.Init("iron");
    EXPECT_TRUE(popup.gameObject().activeSelf());
    // Stopping time is the popup's hold on the game; both the scale and the step must come back
    // when it closes.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0); // no physics steps
    EXPECT_EQ(popup.textProcess->text(), "0%");
    StepSeconds(2);
    // The fill starts after a pause of about 1 s, so two seconds in, half of the way to 0.4 is
    // done.
    EXPECT_NEAR(popup.heroProcess->fillAmount(), 0.2f, 0.02f); // halfway through the 2 s fill
    // The total is now 3.1 s, just past the end of the fill at about 3 s.
    StepSeconds(1.1);
    EXPECT_EQ(popup.currentProcess, 40);
    EXPECT_EQ(popup.textProcess->text(), "40%");
    EXPECT_FLOAT_EQ(popup.heroProcess->fillAmount(), 0.4f);
    EXPECT_EQ(engine::Time::time(), 0.0f); // game time stood still

    popup.OnClose();
    EXPECT_FALSE(popup.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);

    // The popup remembers the 40 it reached. As the stored progress is also 40, the text must
    // neither drop to zero nor move.
    popup.Init("iron");
    EXPECT_EQ(popup.textProcess->text(), "40%");
    StepSeconds(3.1);
    EXPECT_EQ(popup.textProcess->text(), "40%");
}

TEST_F(Screens, TryingByAdSwitchesHeroWithoutProgressAndANeverRewardingVideoKeepsTheGameStopped)
{
    PutHero();
    UINewHero& popup = MakeNewHero();
    GameManager::SetHeroProcess("iron", 40);
    popup.Init("iron");
    auto& library = *Tarn_Library::NET::AdsManager::Ins();

    // The first try ends without a reward: the hero, the open popup and the stopped clock must all
    // stay, so that the player can choose again.
    popup.OnTry(); // shown and closed without the reward
    library.isFAHidden = true;
    StepFrames(3);
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 1);
    EXPECT_EQ(hub->heroName, "spider");
    EXPECT_TRUE(popup.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);

    popup.OnTry();
    // The reward has to be picked up while the time scale is still 0, so the waiting cannot depend
    // on game time.
    library.isGetReward = true;
    StepFrames(2);
    EXPECT_EQ(hub->heroName, "iron");
    EXPECT_EQ(Count(Analytics(), "hero_unlocked|hero_name:text=iron|unlock_type:text=ads"), 1);
    EXPECT_FALSE(popup.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    // The hero was lent for the ad, so the stored progress must not jump to 100.
    EXPECT_EQ(GameManager::GetHeroProcess("iron"), 40);
}

TEST_F(Screens, PreviewTogglesPlayTheirClipByCheckedIndex)
{
    UINewHero& popup = MakeNewHero();
    // The fixture's pointer and the popup share one player, so the checks see what the popup
    // plays.
    popup.videoPlayer = player = &Make("Video").AddComponent<engine::VideoPlayer>();
    for (const char* name : {"Flight", "Boost", "Rocket"})
        popup.listVideos.emplace_back(Clip(name, 2));
    popup.OnBoostClick(true);
    ASSERT_NE(player->clip(), nullptr);
    EXPECT_EQ(player->clip()->name(), "Boost");
    // A toggle also reports being switched off; false must leave the current clip alone.
    popup.OnRoketClick(false);
    EXPECT_EQ(player->clip()->name(), "Boost");
    // This toggle asks for index 3, while three clips end at index 2. The request is logged and
    // the playing clip is kept.
    popup.OnLaserClick(true); // no fourth clip
    EXPECT_EQ(player->clip()->name(), "Boost");
    EXPECT_TRUE(log().Contains("UINewHero: no video 3 of 3"));
}

TEST_F(Screens, OldMissionPanelCountsDownFromItsTimeAndRunsTheNextStepTwoSecondsAfterDone)
{
    engine::SceneObject& object = Make("Panel");
    UIMissionPanel& old = object.AddComponent<UIMissionPanel>();
    old.textMission = &UiPart<engine::Text>("Title");
    old.textProcess = &UiPart<engine::Text>("Process");
    old.textTimeCount = &UiPart<engine::Text>("Time");
    old.missionIcon = &UiPart<engine::Image>("Icon");
    StepSeconds(1);
    // One second after the start 998 s are left, and 998 = 16 * 60 + 38.
    EXPECT_EQ(old.textTimeCount->text(), "16:38"); // a panel left in the scene counts down from 999 s

    old.InitMisison("Kill them all", MISSION_TYPE::KILL, true, "Enemies", 3);
    // The icon list is empty here; the missing icon is only logged, and the rest of the panel is
    // still filled in.
    EXPECT_TRUE(log().Contains("UIMissionPanel: no icon 3 of 0"));
    // This call passes no time, so the mission gets 120 s.
    EXPECT_EQ(old.timeCount, 120);
    EXPECT_TRUE(old.textProcess->gameObject().activeSelf());
    EXPECT_EQ(old.textProcess->text(), "Enemies:0/3");
    old.UpdateProcess();
    EXPECT_EQ(old.textProcess->text(), "Enemies:1/3");

    old.InitMission("Go", 65.5f, false, "", 0);
    EXPECT_FALSE(old.textProcess->gameObject().activeSelf());
    StepSeconds(0.4);
    // 65.1 s are left: one minute and five whole seconds, written without a leading zero.
    EXPECT_EQ(old.textTimeCount->text(), "1:5");
    EXPECT_EQ(UIMissionPanel::TimeText(0), "0:0");

    int steps = 0;
    // The next step is handed over as a callback. 1.9 s and then 0.2 s more bracket the two-second
    // delay, and the count shows that it runs once.
    old.DoneMission(true, [&] { ++steps; });
    StepSeconds(1.9);
    EXPECT_EQ(steps, 0);
    StepSeconds(0.2);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(Count(Analytics(), "inter_misison"), 1);
}

TEST_F(Screens, UserTrackingKeepsItsListAsJsonAndStartsEmptyFromBadText)
{
    // Text that cannot be used gives an empty list and a log line. One bad element spoils the
    // whole list: "a" is not kept when a number stands beside it.
    const struct
    {
        const char* stored;
        Strings want;
        bool logged;
    } cases[] = {
        {"", {}, false},
        {R"({"trackings": ["a", "b"]})", {"a", "b"}, false},
        {"{not json", {}, true},
        {R"({"trackings": "a"})", {}, true},
        {R"({"trackings": ["a", 3]})", {}, true},
        {"[]", {}, true},
    };
    for (const auto& c : cases)
    {
        engine::PlayerPrefs::SetString(UserTracking::Key, c.stored);
        // The list is cached in memory, so it must be dropped before the new stored text is read.
        UserTracking::Reset();
        log().Clear();
        EXPECT_EQ(UserTracking::GetData().trackings, c.want) << c.stored;
        EXPECT_EQ(log().Contains("UserTracking: stored"), c.logged) << c.stored;
    }

    UserTracking::Tracking("x");
    // The same id again is not merged; the list keeps both entries through the save.
    UserTracking::Tracking("x");
    EXPECT_TRUE(UserTracking::IsTracking("x"));
    EXPECT_FALSE(UserTracking::IsTracking("y"));
    // This is still the text stored by the last case above.
    EXPECT_EQ(engine::PlayerPrefs::GetString(UserTracking::Key), "[]"); // not saved until Save
    UserTracking::Save();
    // Drops the cached list, so that the next read proves what was really saved.
    UserTracking::Reset();
    EXPECT_EQ(UserTracking::GetData().trackings, (Strings{"x", "x"}));

    // An id that is not UTF-8 is saved with a replacement character, not thrown on.
    UserTracking::Tracking("bad\xff");
    UserTracking::Save();
    UserTracking::Reset();
    // The single bad byte comes back as the three bytes EF BF BD, the UTF-8 form of the
    // replacement character.
    EXPECT_EQ(UserTracking::GetData().trackings, (Strings{"x", "x", "bad\xef\xbf\xbd"}));
    // The cache is static and would otherwise outlive this test.
    UserTracking::Reset();
}

} // namespace
