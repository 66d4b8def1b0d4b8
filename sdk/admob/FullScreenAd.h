#pragma once
// AdMob's full-screen formats: interstitial, rewarded and app-open. Load is static and answers on the AdMob worker
// thread with the ad or a load error; a loaded ad shows once (CanShowAd is false afterwards). Every event below is
// raised on the AdMob worker thread; handlers may call Load or Destroy re-entrantly.

#include "sdk/admob/AdTypes.h"
#include "sdk/sandbox/CallbackList.h"
#include "sdk/sandbox/SandboxConfig.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk::admob
{

enum class FullScreenFormat
{
    Interstitial,
    Rewarded,
    AppOpen,
};

class FullScreenAd : public std::enable_shared_from_this<FullScreenAd>
{
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    // True while the ad is loaded, not yet shown and not destroyed.
    bool CanShowAd() const;
    // Frees the ad; it raises nothing more.
    void Destroy();
    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }
    const std::string& GetAdUnitID() const { return unitId_; }
    FullScreenFormat format() const { return format_; }

    // ---- Events (AdMob worker thread) ---------------------------------------------------------------------
    sandbox::CallbackList<const AdValue&> OnAdPaid;
    sandbox::CallbackList<> OnAdImpressionRecorded;
    sandbox::CallbackList<> OnAdClicked;
    sandbox::CallbackList<> OnAdFullScreenContentOpened;
    sandbox::CallbackList<> OnAdFullScreenContentClosed;
    sandbox::CallbackList<const AdError&> OnAdFullScreenContentFailed;

protected:
    FullScreenAd(FullScreenFormat format, std::string unitId, ResponseInfo info);
    using Made = std::function<std::shared_ptr<FullScreenAd>(ResponseInfo, const sandbox::UnitSettings&)>;
    using Answer = std::function<void(std::shared_ptr<FullScreenAd>, std::optional<LoadAdError>)>;
    static void LoadFormat(FullScreenFormat format, const std::string& unitId, const AdRequest& request, Made make,
                           Answer answer);
    // Shows the ad; onReward (rewarded only) runs on the worker when the user has earned the reward.
    void ShowFormat(std::function<void(const Reward&)> onReward);

private:
    const FullScreenFormat format_;
    const std::string unitId_;
    const ResponseInfo responseInfo_;
    std::atomic<bool> shown_{false};     // set by Show (main thread), read anywhere
    std::atomic<bool> destroyed_{false}; // set by Destroy (any thread)
};

class InterstitialAd final : public FullScreenAd
{
public:
    using LoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<LoadAdError>)>;
    // Loads an ad for the unit; `callback` runs on the AdMob worker with the ad or the error.
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    void Show() { ShowFormat(nullptr); }

    InterstitialAd(std::string unitId, ResponseInfo info)
        : FullScreenAd(FullScreenFormat::Interstitial, std::move(unitId), std::move(info))
    {
    }
};

class RewardedAd final : public FullScreenAd
{
public:
    using LoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    // `onReward` runs on the AdMob worker once the ad has been watched, before the closed event.
    void Show(std::function<void(const Reward&)> onReward) { ShowFormat(std::move(onReward)); }
    const Reward& GetRewardItem() const { return reward_; }

    RewardedAd(std::string unitId, ResponseInfo info, Reward reward)
        : FullScreenAd(FullScreenFormat::Rewarded, std::move(unitId), std::move(info)), reward_(std::move(reward))
    {
    }

private:
    const Reward reward_;
};

class AppOpenAd final : public FullScreenAd
{
public:
    using LoadCallback = std::function<void(std::shared_ptr<AppOpenAd>, std::optional<LoadAdError>)>;
    static void Load(const std::string& unitId, const AdRequest& request, LoadCallback callback);
    void Show() { ShowFormat(nullptr); }

    AppOpenAd(std::string unitId, ResponseInfo info)
        : FullScreenAd(FullScreenFormat::AppOpen, std::move(unitId), std::move(info))
    {
    }
};

} // namespace sdk::admob
