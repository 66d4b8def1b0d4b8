/*
 * Starts the attribution SDK from a scene object, either in Awake or, with startManually set,
 * through a later InitSdk call.
 */
#include "sdk/adjust/AdjustComponent.h"

#include "engine/core/Reflection.h"
#include "sdk/sandbox/Sandbox.h"

namespace sdk::adjust
{

void AdjustComponent::Awake()
{
    // Done before the startManually test, so a later manual start has the token as well.
    if (appToken.empty())
        if (sandbox::Sandbox* sb = sandbox::Sandbox::Acquire("AdjustComponent.Awake"))
            appToken = sb->settings().adjustAppToken;
    if (!startManually) InitSdk();
}

void AdjustComponent::InitSdk()
{
    Adjust::InitSdk(AdjustConfig{appToken, environment});
}

ZK_REFLECT(AdjustComponent, engine::Behaviour)
    .field("appToken", &AdjustComponent::appToken)
    .field("environment", &AdjustComponent::environment)
    .field("startManually", &AdjustComponent::startManually)
    .method("InitSdk", &AdjustComponent::InitSdk);

} // namespace sdk::adjust
