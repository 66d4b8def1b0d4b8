#pragma once
// Base of every onboarding step panel: Enter shows the panel and starts the step, Next is its Next action, and
// Complete hides the panel and advances the splash.

#include "engine/core/Component.h"
#include "game/Intro/Splash/SplashRemoteConfig.h"

namespace _0::WexloLib::Scripts::Splash
{

class BaseStepSplash : public engine::Behaviour
{
public:
    SplashType splashType = SplashType::Age;

    virtual void Enter() = 0;
    virtual void Next() = 0;
    void Complete();
};

} // namespace _0::WexloLib::Scripts::Splash
