#pragma once
// The start-up kit's thin static facade over the ad library. Main thread only.

#include "engine/core/Event.h"

#include <functional>
#include <string_view>

namespace engine
{
class Camera;
class SceneObject;
} // namespace engine

namespace _0::WexloLib::Scripts::Ads
{

class CallAdsManager
{
public:
    using Action = std::function<void()>;

    // Raised when a rewarded ad is asked for and none is ready.
    static inline engine::Event<> rewardNotReadyAction;

    // Asks for an interstitial and runs actionDone at once: it does not wait for the ad to close.
    static void ShowInter(std::string_view pos, const Action& actionDone);
    static bool RewardedIsReady();
    static void ShowRewardVideo(std::string_view pos, Action actionDone);
    // The MREC centred on a target seen by `cam`; `position` becomes the MREC's placement label.
    static void ShowMRECApplovin(engine::SceneObject& target, engine::Camera* cam, std::string_view position);
    // The MREC centred on a screen-space target; the placement label is kept.
    static void ShowMRECApplovin(engine::SceneObject& target, std::string_view position);
    static void HideMRECApplovin();
    // Hides the MREC (it stays loaded).
    static void DestroyMRECApplovin();
    static bool CheckInternet();
    static void LogEventFirebase(std::string_view str);

    static void ShowBanner() {}
    static void HideBanner() {}
    static void ShowMRECAdmob(std::string_view) {}
    static void HideMRECAdmob() {}
    static void DestroyMRECAdmob() {}
    static void ShowNativeOverlay() {}
    static void ShowNativeOverlay(std::string_view) {}
    static void HideNativeOverlay() {}
};

} // namespace _0::WexloLib::Scripts::Ads
