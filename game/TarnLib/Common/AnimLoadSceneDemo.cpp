/*
 * Shows a panel with the scene name while a scene loads, then holds it, fades it out and reports
 * completion. EndLoad stores the caller's callback and chains a delay tween into a fade tween, and
 * CompleteEnd hands the callback back. The stored callback also marks an end in progress, which
 * StartLoad checks before it shows the panel again.
 */
#include "game/TarnLib/Common/AnimLoadSceneDemo.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Common/MotiqManager.h"

namespace Tarn_Library::Common
{

namespace
{
constexpr float kHoldSeconds = 1.0f;
constexpr float kFadeSeconds = 0.5f;
} // namespace

void AnimLoadSceneDemo::StartLoad(const std::string& sceneName)
{
    // The running end may be in its hold or its fade, so both tweens are killed before its
    // callback is delivered; otherwise the old fade could hide the new panel.
    if (pendingComplete)
    {
        endDelay.Kill(false);
        endFade.Kill(false);
        CompleteEnd();
    }
    if (!panelCanvas)
    {
        engine::Log::Errorf("AnimLoadSceneDemo on '{}': no panelCanvas", gameObject().name());
        return;
    }
    panelCanvas->gameObject().SetActive(true);
    if (sceneText) sceneText->SetText(sceneName);
    panelCanvas->SetAlpha(1);
}

void AnimLoadSceneDemo::EndLoad(const std::string& /*sceneName*/, std::function<void()> onComplete)
{
    pendingComplete = std::move(onComplete);
    if (!panelCanvas)
    {
        CompleteEnd();
        return;
    }
    // The tweens fire later, so their callbacks hold a Ref and test it when they run.
    const engine::Ref<AnimLoadSceneDemo> self(this);
    endDelay = MotiqManager::Ins().TweenDelay(
        kHoldSeconds,
        [self]
        {
            if (!self || !self->panelCanvas) return;
            self->endFade = MotiqManager::Ins()
                                .TweenChangeAlphaCanvasGroup(*self->panelCanvas, 1, 0, kFadeSeconds, false)
                                .OnComplete(
                                    [self]
                                    {
                                        if (!self) return;
                                        if (self->panelCanvas) self->panelCanvas->gameObject().SetActive(false);
                                        self->CompleteEnd();
                                    });
        },
        false);
}

void AnimLoadSceneDemo::CompleteEnd()
{
    // Emptied before the call, so a callback that starts another load finds no end pending and
    // cannot run twice.
    const std::function<void()> complete = std::move(pendingComplete);
    pendingComplete = nullptr;
    if (complete) complete();
}

ZK_REFLECT(AnimLoadSceneDemo, AnimLoadSceneBase)
    .fullName("Tarn_Library.Common.AnimLoadSceneDemo")
    .field("panelCanvas", &AnimLoadSceneDemo::panelCanvas)
    .field("sceneText", &AnimLoadSceneDemo::sceneText);

} // namespace Tarn_Library::Common
