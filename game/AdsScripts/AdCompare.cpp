#include "game/AdsScripts/AdCompare.h"

#include "sdk/max/MaxSdk.h"

bool AdCompare::IsMAXInit()
{
    return sdk::max::MaxSdk::IsInitialized();
}
