#pragma once
// AdMob native ads drawn by the game's own UI. An AdLoader per unit loads them; its loaded and failed events are
// raised on the main thread (the game's slot changes its UI in them). The ad's assets are empty (0 for the star
// rating) when the ad has none. Registering the game's widgets records the ad's impression; the paid event is
// raised on the AdMob worker thread.

#include "sdk/admob/AdTypes.h"
#include "sdk/sandbox/CallbackList.h"
#include "sdk/sandbox/SandboxConfig.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine
{
class SceneObject;
}

namespace sdk::admob
{

// An image asset of an ad (the sandbox's stand-in for a downloaded texture).
struct AdTexture
{
    std::string name;
    int width = 0;
    int height = 0;
};

class NativeAd : public std::enable_shared_from_this<NativeAd>
{
public:
    NativeAd(std::string unitId, ResponseInfo info, sandbox::NativeSettings assets, AdValue value);

    const std::string& GetHeadlineText() const { return assets_.headline; }
    const std::string& GetBodyText() const { return assets_.body; }
    const std::string& GetCallToActionText() const { return assets_.callToAction; }
    const std::string& GetAdvertiserText() const { return assets_.advertiser; }
    const std::string& GetPrice() const { return assets_.price; }
    const std::string& GetStore() const { return assets_.store; }
    double GetStarRating() const { return assets_.starRating; }
    std::optional<AdTexture> GetIconTexture() const;
    std::optional<AdTexture> GetAdChoicesLogoTexture() const;
    std::vector<AdTexture> GetImageTextures() const;
    const ResponseInfo& GetResponseInfo() const { return responseInfo_; }

    // Registers one of the game's objects as the view of an asset; false for no object, a destroyed ad or a
    // missing asset. The first registration records the impression and raises the paid event.
    bool RegisterHeadlineTextGameObject(engine::SceneObject* object);
    bool RegisterBodyTextGameObject(engine::SceneObject* object);
    bool RegisterCallToActionGameObject(engine::SceneObject* object);
    bool RegisterAdvertiserTextGameObject(engine::SceneObject* object);
    bool RegisterPriceGameObject(engine::SceneObject* object);
    bool RegisterStoreGameObject(engine::SceneObject* object);
    bool RegisterIconImageGameObject(engine::SceneObject* object);
    bool RegisterAdChoicesLogoGameObject(engine::SceneObject* object);
    bool RegisterImageGameObjects(const std::vector<engine::SceneObject*>& objects);

    void Destroy();

    // ---- Events (AdMob worker thread) ---------------------------------------------------------------------
    sandbox::CallbackList<const AdValue&> OnPaidEvent;

private:
    bool Register(const char* asset, bool present, const std::vector<engine::SceneObject*>& objects);

    const std::string unitId_;
    const ResponseInfo responseInfo_;
    const sandbox::NativeSettings assets_;
    const AdValue value_;
    std::atomic<bool> destroyed_{false};
    std::atomic<bool> impressed_{false};
};

class AdLoader : public std::enable_shared_from_this<AdLoader>
{
public:
    class Builder
    {
    public:
        explicit Builder(std::string unitId) : unitId_(std::move(unitId)) {}
        Builder& ForNativeAd()
        {
            native_ = true;
            return *this;
        }
        std::shared_ptr<AdLoader> Build() const;

    private:
        std::string unitId_;
        bool native_ = false;
    };

    // Requests one native ad; the answer comes as one of the two events below.
    void LoadAd(const AdRequest& request);
    const std::string& GetAdUnitID() const { return unitId_; }

    // ---- Events (main thread) -----------------------------------------------------------------------------
    sandbox::CallbackList<const std::shared_ptr<NativeAd>&> OnNativeAdLoaded;
    sandbox::CallbackList<const LoadAdError&> OnAdFailedToLoad;

    AdLoader(std::string unitId, bool native) : unitId_(std::move(unitId)), native_(native) {}

private:
    const std::string unitId_;
    const bool native_;
};

} // namespace sdk::admob
