/*
 * Shows unlock progress for whichever hero is not being played. Half a second after start, Init
 * picks that hero and sets the picture and bar from the stored percentage. AddExp stores new
 * progress at once and plays the effect, while OnParticleFinish slides the bar from currentValue
 * to targetValue, so the stored number is ahead of the bar until the slide completes.
 */
#include "game/gameplay/ButtonUnlockHero.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/ParticleSystem.h"
#include "engine/tween/GameTween.h"
#include "engine/ui/Image.h"
#include "game/AdsScripts/RemoteConfigControl.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelScreens.h"

#include <algorithm>

void ButtonUnlockHero::OnEnable()
{
    if (RemoteConfigControl::GetInstance()->preview == 1) gameObject().SetActive(false);
}

void ButtonUnlockHero::Start()
{
    StartRoutine(InitLater());
}

engine::Routine ButtonUnlockHero::InitLater()
{
    co_await engine::WaitSeconds(0.5f);
    Init();
}

void ButtonUnlockHero::Init()
{
    const GameManager* hub = GameManager::Instance();
    // Without a hub the spider hero counts as the one in play, so the button offers iron.
    const bool spiderPlays = hub == nullptr || hub->heroName == "spider";
    currentHeroName = spiderPlays ? "iron" : "spider";
    index = spiderPlays ? 1 : 0;
    for (std::size_t i = 0; i < imageHeros.size(); ++i)
        if (imageHeros[i]) imageHeros[i]->SetActive(static_cast<int>(i) == index);
    targetValue = currentValue = GameManager::GetHeroProcess(currentHeroName);
    // Cleared first, so that a missing picture or child leaves no bar from an earlier Init.
    currentHeroProcess = nullptr;
    const auto shown = static_cast<std::size_t>(index);
    if (shown < imageHeros.size() && imageHeros[shown] && imageHeros[shown]->transform().childCount() > 0)
        currentHeroProcess = imageHeros[shown]->transform().GetChild(0).GetComponent<engine::Image>();
    // The fill runs from 0 to 1: a stored 45 gives 0.45, and values above 100 show as full.
    if (currentHeroProcess) currentHeroProcess->SetFillAmount(std::min(static_cast<float>(targetValue) / 100, 1.0f));
}

void ButtonUnlockHero::OnHeroClick()
{
    if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->uiNewHero)
        hub->uiNewHero->Init(currentHeroName);
}

void ButtonUnlockHero::AddExp()
{
    const int progress = GameManager::GetHeroProcess(currentHeroName);
    targetValue = progress;
    if (progress >= 100) return;
    // The last step is cut short: 90 + 15 is stored as 100. From 0 it takes seven calls to fill.
    targetValue = std::min(progress + kStep, 100);
    GameManager::SetHeroProcess(currentHeroName, targetValue);
    if (effect) effect->Play();
}

void ButtonUnlockHero::OnParticleFinish()
{
    // Going from 30 to 45 moves the fill from 0.30 to 0.45; currentValue catches up only on
    // completion.
    engine::GameTween::Value(gameObject(), static_cast<float>(currentValue), static_cast<float>(targetValue), 2)
        .SetOnUpdate(
            [this](float value)
            {
                if (currentHeroProcess) currentHeroProcess->SetFillAmount(value / 100);
            })
        .SetOnComplete([this] { currentValue = targetValue; });
}

ZK_REFLECT(ButtonUnlockHero, engine::Behaviour)
    .field("imageHeros", &ButtonUnlockHero::imageHeros)
    .field("effect", &ButtonUnlockHero::effect)
    .field("currentHeroName", &ButtonUnlockHero::currentHeroName)
    .field("index", &ButtonUnlockHero::index)
    .method("Init", &ButtonUnlockHero::Init)
    .method("OnHeroClick", &ButtonUnlockHero::OnHeroClick)
    .method("AddExp", &ButtonUnlockHero::AddExp)
    .method("OnParticleFinish", &ButtonUnlockHero::OnParticleFinish);
