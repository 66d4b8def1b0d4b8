/*
 * Counts unpaused real time towards the next break interstitial and requests it on demand. Update
 * adds to breakAds on the ad facade, so the total is shared with whatever else uses that facade,
 * and nothing here resets it.
 */
#include "game/AdsScripts/BreakTime.h"

#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/AdsScripts/AdManager.h"
#include "game/AdsScripts/Constant.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "game/TarnLib/Common/Tarn_ConstValue.h"

void BreakTime::Update()
{
    // 1.
    if (engine::PlayerPrefs::GetInt("FirstTut", 0) != 1) return;
    // 2.
    AdManager& ads = *AdManager::GetInstance();
    // Unscaled time keeps the count running when the game is slowed or stopped through the time
    // scale. A pause stops only the adding; isReady is still refreshed below.
    if (!isPause) ads.breakAds += engine::Time::unscaledDeltaTime();
    // 3.
    isReady = ads.breakAds > static_cast<float>(RemoteConfigControl::GetInstance()->break_time);
}

void BreakTime::ShowBreakAds()
{
    Constant::LogBreakTimeShow("");
    AdManager::GetInstance()->ShowAdUnit(Tarn_Library::Common::Tarn_ConstValue::Firebase_Tracking::break_ads);
    Constant::LogBreakTimeClose("");
}

ZK_REFLECT(BreakTime, engine::Behaviour)
    .method("Pause", &BreakTime::Pause)
    .method("Resume", &BreakTime::Resume)
    .method("ShowBreakAds", &BreakTime::ShowBreakAds);
