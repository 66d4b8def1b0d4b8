/*
 * Runs the death screen from Init to one of two exits, revive or replay, which both finish in
 * Hide. Hide only deactivates the object; OnDisable then restores the time scale, so any other way
 * of disabling the view restores it too. The delayed panel routine is kept in a handle so that a
 * new death can restart it.
 */
#include "game/gameplay/GameOver.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "addons/time/SlowMotion.h"
#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/CanvasLoading.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vPlayerController.h"

void GameOver::Init()
{
    // The panel waits for its pause on every death, also after an earlier revive left it shown.
    if (engine::SceneObject* panel = view.Get()) panel->SetActive(false);
    gameObject().SetActive(true);
    Constant::LogFirebaseEvent("player_dead");
    // A second death within the 3 s starts the wait afresh; otherwise the older routine would show
    // the panel and slow the world too early.
    StopRoutine(panel_);
    panel_ = StartRoutine(ShowPanel());
}

engine::Routine GameOver::ShowPanel()
{
    // Real time keeps the pause at 3 s whatever the time scale is at the moment of death.
    co_await engine::WaitRealSeconds(kPanelDelay);
    if (engine::SceneObject* panel = view.Get()) panel->SetActive(true);
    addons::time::SlowMotion::SetTimeScale(kSlowScale);
}

void GameOver::OnDisable()
{
    addons::time::SlowMotion::SetTimeScale(1);
}

void GameOver::Hide()
{
    gameObject().SetActive(false);
}

void GameOver::OnReviveClick()
{
    AdManager* ads = AdManager::instance();
    if (ads == nullptr)
    {
        OnAdsDone();
        return;
    }
    // The video's callback may come after this view is destroyed, so it holds a reference it can
    // test instead of a bare pointer.
    const engine::Ref<GameOver> self(this);
    ads->ShowRewardVideo(
        [self]
        {
            if (GameOver* alive = self.Get()) alive->OnAdsDone();
        },
        kRevivePlacement);
}

void GameOver::OnAdsDone()
{
    Constant::LogBestGame();
    const GameManager* hub = GameManager::Instance();
    // The hero may be gone (a hero change, a scene change during the video).
    if (vPlayerController* hero = hub != nullptr ? hub->player.Get() : nullptr)
    {
        // Controller, animator and input are checked one by one, so a missing part does not keep
        // the others from being revived.
        if (addons::controller::TpController* cc = hero->cc.Get()) cc->ResetHealth(kReviveHealth);
        if (auto* animator = hero->GetComponent<engine::Animator>())
        {
            animator->SetBool("isDead", false);
            animator->Play("Free Movement");
        }
        if (addons::controller::TpInput* input = hero->tpInput.Get()) input->SetLockAllInput(false);
    }
    // Runs even when no hero was found, so the view never stays up with the world slowed.
    Hide();
}

void GameOver::OnReplayClick()
{
    Constant::LogBestGame();
    if (CanvasLoading* loading = CanvasLoading::instance())
        loading->StartLoading("scene_night", 1);
    else
        engine::Log::Warning("GameOver: no loading canvas to replay the city");
    Hide();
}

ZK_REFLECT(GameOver, engine::Behaviour)
    .field("view", &GameOver::view)
    .method("Init", &GameOver::Init)
    .method("OnReviveClick", &GameOver::OnReviveClick)
    .method("OnReplayClick", &GameOver::OnReplayClick)
    .method("OnAdsDone", &GameOver::OnAdsDone);
