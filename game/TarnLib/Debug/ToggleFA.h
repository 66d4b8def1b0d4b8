#pragma once
// The overlay's skip switches. A toggle that is on lets ads show; turned off, interstitial requests only run their
// done-callbacks (ToggleFA) or rewarded requests grant the reward at once (ToggleRW). Neither writes the facade's
// switch before its toggle first changes.

#include "engine/core/Object.h"
#include "engine/ui/Toggle.h"
#include "game/TarnLib/Debug/DebugBehaviour.h"

namespace Tarn_Library::Debug
{

class ToggleFA : public DebugBehaviour
{
public:
    engine::Ref<engine::Toggle> t;

    void Awake() override;
};

class ToggleRW : public DebugBehaviour
{
public:
    engine::Ref<engine::Toggle> t;

    void Awake() override;
};

} // namespace Tarn_Library::Debug
