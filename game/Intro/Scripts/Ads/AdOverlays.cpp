/*
 * Both overlays are driven by an event: Awake adds a listener and keeps its token, OnDestroy
 * removes the listener with that token, and in between the event calls Show. The break panel's
 * Show runs a countdown routine that hides the panel at its end, while the reward popup stays up
 * until Hide is called. Scene references are fetched with Get and tested for null, so a missing
 * panel or label skips only its own step.
 */
#include "game/Intro/Scripts/Ads/AdOverlays.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/Intro/Audio/AudioManager.h"
#include "game/Intro/Scripts/Ads/CallAdsManager.h"
#include "game/Intro/Scripts/AnimationCommon.h"
#include "game/TarnLib/Common/DDOL.h"
#include "game/TarnLib/NET/BreakAdsInterstitial.h"

#include <fmt/format.h>

namespace _0::WexloLib::Scripts::Ads
{

using _0::KelmiLib::Scripts::Common::AnimationCommon;
using Tarn_Library::NET::BreakAdsInterstitial;

void BreakAdsUI::Awake()
{
    if (Tarn_Library::Common::DDOL* host = Tarn_Library::Common::DDOL::Instance())
        transform().SetParent(&host->transform(), true);
    token_ = BreakAdsInterstitial::OnBreakAdsFAComing.Add(*this, [this](int time) { Show(time); });
}

void BreakAdsUI::OnDestroy()
{
    BreakAdsInterstitial::OnBreakAdsFAComing.Remove(token_);
}

void BreakAdsUI::Show(int time)
{
    // The running countdown is stopped first; otherwise two routines would write the same label
    // and the older one would hide the panel under the newer.
    StopRoutine(countdown_);
    countdown_ = StartRoutine(Countdown(time));
}

engine::Routine BreakAdsUI::Countdown(int time)
{
    engine::CanvasGroup* group = cvg.Get();
    if (group != nullptr)
    {
        group->gameObject().SetActive(true);
        AnimationCommon::FadeInPopup(*group, 0.3f);
    }
    // Waits in real time, so the count goes on while the game is paused. With zero or a negative
    // time the loop is skipped and the panel is hidden at once.
    while (time > 0)
    {
        --time;
        co_await engine::WaitRealSeconds(1);
        if (engine::Text* label = tmpNoti.Get()) label->SetText(fmt::format(NotiFormat, time));
    }
    // Fetched again because the panel may have been destroyed during the waits.
    if (engine::CanvasGroup* g = cvg.Get()) g->gameObject().SetActive(false);
}

void RewardNotReady::Awake()
{
    token_ = CallAdsManager::rewardNotReadyAction.Add(*this, [this] { Show(); });
}

void RewardNotReady::OnDestroy()
{
    CallAdsManager::rewardNotReadyAction.Remove(token_);
}

void RewardNotReady::Show()
{
    if (engine::SceneObject* root = parent.Get()) root->SetActive(true);
    if (engine::SceneObject* popup = content.Get()) AnimationCommon::ScaleInPopup(popup->transform());
}

void RewardNotReady::Hide()
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClickSound();
    if (engine::SceneObject* root = parent.Get()) root->SetActive(false);
}

ZK_REFLECT(BreakAdsUI, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Ads.BreakAdsUI")
    .field("cvg", &BreakAdsUI::cvg)
    .field("tmpNoti", &BreakAdsUI::tmpNoti);
ZK_REFLECT(RewardNotReady, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Ads.RewardNotReady")
    .field("parent", &RewardNotReady::parent)
    .field("content", &RewardNotReady::content)
    .method("Hide", &RewardNotReady::Hide);

} // namespace _0::WexloLib::Scripts::Ads
