#pragma once
// The banner unit: a MAX banner, or an AdMob banner when MAX has none to show.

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
};
