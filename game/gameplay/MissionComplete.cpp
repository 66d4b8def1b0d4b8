/*
 * Counts a finished mission, pays for it and sets the next one going. Active opens the panel and
 * hides the character UI; the plain and the rewarded claim then meet in Claim, which pays the hub,
 * calls the director and the unlock button, and brings the character UI back. The panel's active
 * flag doubles as the guard against paying twice, so Claim hides the panel before it does anything
 * else.
 */
#include "game/gameplay/MissionComplete.h"

#include "engine/animation/Animation.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/ButtonUnlockHero.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/HubLink.h"

int MissionComplete::ClaimAmount(bool isFail, bool rewarded)
{
    // A rewarded time-up gives 2 * 50 = 100, the same as a plain success; a rewarded success gives
    // 200.
    const int amount = isFail ? 50 : 100;
    return rewarded ? 2 * amount : amount;
}

void MissionComplete::Active(bool fail)
{
    isFail = fail;
    gameObject().SetActive(true);
    if (anim) anim->Play("MissionCompleted");
    if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->characterUI)
        hub->characterUI->SetActive(false);
    // Read from the store, not from the member, because the success and time-up panels are
    // separate objects sharing one key: with 4 stored, whichever opens next writes 5.
    missionCount = engine::PlayerPrefs::GetInt(CountKey) + 1;
    engine::PlayerPrefs::SetInt(CountKey, missionCount);
    engine::PlayerPrefs::Save();
    Constant::SendUserProperty("mission_count", engine::ToText(missionCount));
    Constant::SendUserProperty("best_mission", GameMisison::missionName);
}

void MissionComplete::OnClaim()
{
    // A second tap after the panel has closed neither pays nor shows another ad.
    if (!gameObject().activeSelf()) return;
    Claim(false);
    if (AdManager* ads = AdManager::instance()) ads->ShowAdUnit("mission");
}

void MissionComplete::OnClaimReward()
{
    AdManager* ads = AdManager::instance();
    if (ads == nullptr) return;
    ads->ShowRewardVideo(
        [self = engine::Ref<MissionComplete>(this)]
        {
            if (self) self->OnRewardDone();
        },
        "mission_reward");
}

void MissionComplete::OnRewardDone()
{
    // A reward arriving after the panel closed (a plain claim meanwhile, a second video) pays nothing more.
    if (!gameObject().activeSelf()) return;
    Claim(true);
}

void MissionComplete::Claim(bool rewarded)
{
    // Both claim paths test this flag, so it has to drop before the payment for a late claim to
    // find the panel closed.
    gameObject().SetActive(false);
    if (AdManager* ads = AdManager::instance()) ads->HideMREC();
    const int amount = ClaimAmount(isFail, rewarded);
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr)
    {
        // At level 3 the claim raises the hero a level and the experience amount is dropped.
        hub->AddExp(amount, hub->GetCurrentLevel() == 3);
        hub->AddMoney(amount);
    }
    if (GameMisison* director = GameMisison::instance()) director->StartMission();
    if (hub != nullptr && hub->btUnlockHero) hub->btUnlockHero->AddExp();
    if (hub != nullptr && hub->characterUI) hub->characterUI->SetActive(true);
}

void MissionComplete::OnImmerLoaded()
{
    if (immerView) immerView->SetActive(true);
    if (immerParent) immerParent->SetActive(true);
}

ZK_REFLECT(MissionComplete, engine::Behaviour)
    .field("anim", &MissionComplete::anim)
    .field("immerView", &MissionComplete::immerView)
    .field("immerParent", &MissionComplete::immerParent)
    .method("OnClaim", &MissionComplete::OnClaim)
    .method("OnClaimReward", &MissionComplete::OnClaimReward)
    .method("OnRewardDone", &MissionComplete::OnRewardDone)
    .method("OnImmerLoaded", &MissionComplete::OnImmerLoaded);
