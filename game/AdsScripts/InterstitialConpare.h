#pragma once
// The interstitial unit (MAX).

#include "game/AdsScripts/AdCompare.h"

class InterstitialConpare : public AdCompare
{
public:
    int retryAttempt = 0; // load failures since the last load
};
