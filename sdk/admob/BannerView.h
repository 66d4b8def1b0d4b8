#pragma once
// AdMob banner view (also the MREC at AdSize::MediumRectangle). An explicit LoadAd completes with the view
// visible; automatic refresh (sandbox refreshSeconds, 0 = off) loads again and keeps the visibility. A loaded ad
// records one impression and one paid event once it is visible. Every event is raised on the AdMob worker thread.

#include "sdk/admob/AdTypes.h"
#include "sdk/sandbox/CallbackList.h"
#include "sdk/sandbox/Sandbox.h"
#include "sdk/sandbox/ViewLayout.h"

#include <memory>
#include <mutex>
#include <string>

namespace sdk::admob
{

class BannerView : public std::enable_shared_from_this<BannerView>
{
public:
    // A view at a preset position, or with its top-left corner at (x, y) units from the screen's top-left.
    static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, AdPosition position);
    static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, int x, int y);

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Frees the view; it raises nothing more.
    void Destroy();
    void SetPosition(AdPosition position);
    void SetPosition(int x, int y);

    ResponseInfo GetResponseInfo() const;
    float GetWidthInPixels() const;
    float GetHeightInPixels() const;
    const std::string& GetAdUnitID() const { return unitId_; }
    // Where the view is (units from the top-left), whether it shows and whether it holds an ad.
    sandbox::ViewLayout Layout() const;

    // ---- Events (AdMob worker thread) ---------------------------------------------------------------------
    sandbox::CallbackList<> OnBannerAdLoaded;
    sandbox::CallbackList<const LoadAdError&> OnBannerAdLoadFailed;
    sandbox::CallbackList<const AdValue&> OnAdPaid;
    sandbox::CallbackList<> OnAdImpressionRecorded;
    sandbox::CallbackList<> OnAdClicked;
    sandbox::CallbackList<> OnAdFullScreenContentOpened;
    sandbox::CallbackList<> OnAdFullScreenContentClosed;

    BannerView(std::string unitId, AdSize size);

private:
    void Place(sandbox::Anchor anchor, float x, float y);
    void RequestLoad(bool isExplicit);
    void Answer(unsigned loadGeneration, bool isExplicit, const sandbox::LoadPlan& plan, const ResponseInfo& info);
    void ArmRefresh();
    void Impress(); // impression, paid and perhaps a click for the current ad

    const std::string unitId_;
    const AdSize size_;
    mutable std::mutex mutex_; // guards the fields below (main-thread calls, worker deliveries)
    sandbox::ViewLayout layout_;
    ResponseInfo responseInfo_;
    bool destroyed_ = false;
    bool impressed_ = false;      // the current ad has recorded its impression
    unsigned loadGeneration_ = 0; // answers of older requests are dropped
    unsigned refreshGeneration_ = 0;
};

} // namespace sdk::admob
