#pragma once
// The attribution SDK's scene component: environment, app token and manual-start flag, read by the ad debug
// overlay. Unless it starts manually it starts the SDK when created. An empty token is taken from the keys file
// (the token never lives in scene data, the log or the trace).

#include "engine/core/Component.h"
#include "sdk/adjust/Adjust.h"

#include <string>

namespace sdk::adjust
{

class AdjustComponent : public engine::Behaviour
{
public:
    std::string appToken;
    AdjustEnvironment environment = AdjustEnvironment::Sandbox;
    bool startManually = false;

    // "Sandbox" or "Production".
    std::string EnvironmentName() const { return ToString(environment); }
    // Starts the SDK with this component's settings (the manual start).
    void InitSdk();

    void Awake() override;
};

} // namespace sdk::adjust
