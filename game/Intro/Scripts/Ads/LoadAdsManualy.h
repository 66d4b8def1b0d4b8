#pragma once
// Persistent scene components that wait a bounded time for the MREC and then start the manually initialised ad
// formats one after another, each stage waiting (without limit) until its format is ready. Two variants: the second
// also starts and shows the banner and waits longer for the MREC.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace _0::WexloLib::Scripts::Ads
{

class LoadAdsManualy : public engine::Behaviour
{
public:
    static constexpr float MrecTimeout = 15; // s

    void Awake() override;
    void Start() override;

private:
    engine::Routine Run();
};

} // namespace _0::WexloLib::Scripts::Ads

namespace _0::WexloLib::Scripts::Ads1
{

class LoadAdsManualy : public engine::Behaviour
{
public:
    static constexpr float MrecTimeout = 20; // s

    void Awake() override;
    void Start() override;

private:
    engine::Routine Run();
};

} // namespace _0::WexloLib::Scripts::Ads1
