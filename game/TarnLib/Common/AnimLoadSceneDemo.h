#pragma once
// The sample transition: a full-screen panel that shows the scene's name, then fades out 1 s after the load.
// The panel's canvas group sits on the transition's own object, which the loader keeps inactive between loads.

#include "engine/core/Object.h"
#include "engine/tween/TweenHandle.h"
#include "game/TarnLib/Common/AnimLoadSceneBase.h"

namespace engine
{
class CanvasGroup;
class Text;
} // namespace engine

namespace Tarn_Library::Common
{

class AnimLoadSceneDemo : public AnimLoadSceneBase
{
public:
    engine::Ref<engine::CanvasGroup> panelCanvas;
    engine::Ref<engine::Text> sceneText;

    // Activates the panel, shows the scene name and sets the alpha to 1. An end still running is completed first.
    void StartLoad(const std::string& sceneName) override;
    // After 1 s of game time fades the panel from 1 to 0 over 0.5 s, deactivates it and calls onComplete.
    void EndLoad(const std::string& sceneName, std::function<void()> onComplete) override;

private:
    void CompleteEnd();

    engine::TweenHandle endDelay;
    engine::TweenHandle endFade;
    std::function<void()> pendingComplete;
};

} // namespace Tarn_Library::Common
