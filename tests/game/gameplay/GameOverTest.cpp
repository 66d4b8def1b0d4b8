/*
 * Takes the hero through death, the game-over panel and a revive, and checks health, animator,
 * input locks, clock and analytics on the way. The fixture builds the ad library, the hub, a hero
 * and an inactive view; a test then kills the hero, steps past the three-second wait and clicks
 * revive. The tests play the ad's part themselves by setting flags on the AdsManager singleton
 * after the click, and the view reacts in a later frame. The time scale is global, so what one
 * step does to it is seen by the next.
 */
#include "game/gameplay/GameOver.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/AdsScripts/AdManager.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vPlayerController.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Tarn_Library::NET::AdsManager;

class GameOverView : public game_ads_test::GameAdsWorld
{
protected:
    GameOverView()
    {
        BuildLibrary();
        BuildGame();
        CopyRepositoryData({"templates/Heroes/spiderHero.json", "animators/spider_hero.json"});
        EXPECT_TRUE(BuildFromJson(R"({"objects": [
            {"instance": "Heroes/spiderHero", "name": "Hero"},
            {"name": "GameOver", "active": false, "components": [{"type": "GameOver",
             "fields": {"view": {"ref": "GameOver/Panel"}}}], "children": [{"name": "Panel", "active": false}]}]})"));
        hero = engine::FindFirst<vPlayerController>();
        hub->player = hero;
        // The view is built inactive, so the search is told to take inactive objects too.
        gameOver = engine::FindFirst<GameOver>(true);
        hub->gameoverView = gameOver->gameObject();
        panel = gameOver->view.Get();
        StepFrames(2);
    }

    addons::controller::TpController& cc() const { return *hero->cc; }
    engine::Animator& animator() const { return *hero->GetComponent<engine::Animator>(); }

    // Builds the death by hand. The damage of 1000 is far over the 100 health, and the animator
    // flag and the input lock are set here so that ExpectRevived can see the revive undo them.
    void Kill()
    {
        cc().ChangeHealth(-1000);
        animator().SetBool("isDead", true);
        hero->tpInput->SetLockAllInput(true);
    }

    // Matches a whole analytics line, not a part of one. Trace() is not const, hence the cast.
    bool Has(const std::string& line) const
    {
        const std::vector<std::string> all = game_ads_test::AnalyticsLines(const_cast<GameOverView*>(this)->Trace());
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    void ExpectRevived()
    {
        EXPECT_FALSE(cc().isDead());
        EXPECT_EQ(cc().currentHealth, 100);
        EXPECT_FALSE(animator().GetBool("isDead"));
        // The cleared flag moves the animator to another state only when it updates, so one frame
        // must pass before the state is read.
        StepFrames(1);
        EXPECT_TRUE(animator().GetCurrentAnimatorStateInfo(0).IsName("Free Movement"));
        EXPECT_FALSE(hero->tpInput->lockInput);
        EXPECT_FALSE(hero->tpInput->lockMoveInput);
        EXPECT_FALSE(hero->tpInput->lockCameraInput);
        EXPECT_FALSE(gameOver->gameObject().activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
        EXPECT_TRUE(Has("property:best_game=1"));
    }

    vPlayerController* hero = nullptr;
    GameOver* gameOver = nullptr;
    engine::SceneObject* panel = nullptr;
};

TEST_F(GameOverView, TheHerosDeathShowsThePanelThreeRealSecondsLaterAtAnyTimeScale)
{
    // Scale 0 is the hard case: a wait in game time would never end. At 0.3 three real seconds are
    // only 0.9 game seconds.
    for (const float scale : {1.0f, 0.3f, 0.0f})
    {
        SCOPED_TRACE(scale);
        engine::Time::SetTimeScale(scale);
        // Without this, the "player_dead" line of an earlier pass would satisfy the check below.
        sandbox().trace().Clear();
        cc().ResetHealth(100);
        Kill();
        EXPECT_TRUE(gameOver->gameObject().activeSelf());
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(Has("player_dead"));
        // 2.95 s and then 0.1 s more bracket the three-second mark from both sides.
        StepSeconds(2.95);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(engine::Time::timeScale(), scale);
        StepSeconds(0.1);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.02f);
        // The physics step shrinks with the time scale: 0.02 * 0.02 = 0.0004.
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0004f);

        // Hidden by whatever means: back to normal speed.
        gameOver->gameObject().SetActive(false);
        EXPECT_EQ(engine::Time::timeScale(), 1);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    }
}

TEST_F(GameOverView, ReviveAfterARewardedVideoStandsTheHeroUp)
{
    Kill();
    StepSeconds(3.1);
    gameOver->OnReviveClick();
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 1);
    EXPECT_EQ(AdsManager::LastRewardedPos, "Revice");
    StepFrames(2);
    EXPECT_TRUE(cc().isDead()) << "nothing before the reward";
    // Stands for the library's report of a reward; the revive follows in the next frame.
    AdsManager::Ins()->isGetReward = true;
    StepFrames(1);
    ExpectRevived();
}

TEST_F(GameOverView, AVideoWithoutARewardLeavesTheViewOpen)
{
    Kill();
    StepSeconds(3.1);
    gameOver->OnReviveClick();
    // The ad is hidden with no reward flag, so the hero must stay dead and the slowed clock must
    // stay.
    AdsManager::Ins()->isFAHidden = true;
    StepFrames(3);
    EXPECT_TRUE(cc().isDead());
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.02f);
    EXPECT_FALSE(Has("property:best_game=1"));

    // Another choice is still open.
    gameOver->OnReviveClick();
    AdsManager::Ins()->isGetReward = true;
    StepFrames(1);
    ExpectRevived();
}

TEST_F(GameOverView, WithoutAnAdFacadeTheReviveRunsAtOnce)
{
    engine::Destroy(&ads->gameObject());
    // Lets the destruction take effect before the singleton is checked for null.
    StepFrames(1);
    ASSERT_EQ(AdManager::instance(), nullptr);
    Kill();
    StepSeconds(3.1);
    gameOver->OnReviveClick();
    // No frame runs between the click and the first checks, so the revive has to happen inside the
    // click.
    ExpectRevived();
    EXPECT_EQ(maxCore->Count("ShowRewarded"), 0);
}

TEST_F(GameOverView, AReviveWithTheHeroGoneOnlyClosesTheView)
{
    Kill();
    StepSeconds(3.1);
    gameOver->OnReviveClick();
    // The hero goes while the reward is still pending. The fixture's pointer is dead from here on,
    // so cc() and animator() must not be used.
    engine::Destroy(&hero->gameObject());
    StepFrames(1);
    AdsManager::Ins()->isGetReward = true;
    StepFrames(1);
    EXPECT_FALSE(gameOver->gameObject().activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    EXPECT_TRUE(Has("property:best_game=1"));
}

TEST_F(GameOverView, ASecondDeathWaitsForThePanelAgain)
{
    Kill();
    StepSeconds(3.1);
    gameOver->OnReviveClick();
    AdsManager::Ins()->isGetReward = true;
    StepFrames(1);
    ASSERT_FALSE(cc().isDead());

    Kill();
    // ExpectRevived looks only at the view's own object; this shows that the panel under it was
    // hidden too and does not reappear with the second death.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1);
    StepSeconds(3.1);
    EXPECT_TRUE(panel->activeSelf());
}

} // namespace
