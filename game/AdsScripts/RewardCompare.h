#pragma once
// The rewarded unit (MAX).

#include "game/AdsScripts/AdCompare.h"

#include <functional>

class RewardCompare : public AdCompare
{
public:
    int retryAttempt = 0;             // load failures since the last load
    std::function<void()> actionDone; // the callback of the current show
};
