#pragma once
// The banner unit: a MAX banner (unless the remote switch preview is set), or an AdMob banner when MAX has none to
// show. Banner failures do not retry.

#include "game/AdsScripts/AdCompare.h"

#include <memory>

namespace sdk::admob
{
class BannerView;
}

class BannerCompare : public AdCompare
{
public:
    bool AutoShow = false; // editor data: show as soon as a banner has loaded
    std::shared_ptr<sdk::admob::BannerView> bannerView;
    bool isAdmobLoaded = false;
    bool isMaxLoaded = false;

    // Stores the id; with preview 0 creates the adaptive MAX banner at the bottom centre.
    void Init(const std::string& unitId) override;
    // The MAX banner when it has loaded and preview is 0 (dropping a loaded AdMob banner), else a loaded AdMob one.
    void Show() override;
    void Hide();
    // A new standard AdMob banner at the bottom for the settings' "admobBanner" unit, loading.
    void RequestAdmob();

private:
    static bool Preview();
    void DestroyAdmobBanner();
    bool maxSubscribed = false;
};
