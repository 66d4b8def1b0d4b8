#pragma once
// The start-up kit's two ad overlays: the countdown panel that announces a timed break interstitial, and the popup
// shown when a rewarded ad is asked for and none is ready. Both drop their subscriptions when destroyed.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine
{
class CanvasGroup;
class SceneObject;
class Text;
} // namespace engine

namespace _0::WexloLib::Scripts::Ads
{

class BreakAdsUI : public engine::Behaviour
{
public:
    static constexpr const char* NotiFormat = "Get ready! An ad is coming in {} seconds.";

    engine::Ref<engine::CanvasGroup> cvg;
    engine::Ref<engine::Text> tmpNoti;

    // Restarts the countdown with `time` whole seconds.
    void Show(int time);

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Countdown(int time);
    engine::RoutineHandle countdown_;
    engine::EventToken token_ = 0;
};

class RewardNotReady : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> parent;
    engine::Ref<engine::SceneObject> content;

    void Show();
    void Hide();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::EventToken token_ = 0;
};

} // namespace _0::WexloLib::Scripts::Ads
