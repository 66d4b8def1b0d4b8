#pragma once
// The install attribution: asks the Adjust SDK which network brought the install, turns its name into a short
// identifier ("time_out" when no answer came within 7 s of game time), reports it as the user property
// "tarn_network" and derives the install-source index. In attribution mode (NetConfigsSO::SetupAdType MMP) it then
// swaps the remote ad rules and custom configuration for that source's variants, starts the ads and raises
// RemoteConfig::OnFetchComplete.
//
// Threads: the SDK answers on its worker; the answers are stored in a block shared with the worker (the attribution
// under a lock, then the atomic flag), so a late answer never touches a destroyed component. Every step runs on the
// main thread as a frame-stepped routine.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "sdk/adjust/Adjust.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace Tarn_Library::NET
{

class AdjustManager : public engine::Behaviour
{
public:
    static constexpr float DetectTimeoutSeconds = 7; // game time
    static constexpr const char* UserPropertyName = "tarn_network";

    // The first manager created, or none.
    static AdjustManager* Ins() { return ins.Get(); }
    // The attribution has arrived (also after the time-out). Main thread.
    static inline engine::Event<> OnNetworkReady;

    // The attribution as the SDK gave it; none until it arrived or when the SDK had none.
    std::optional<sdk::adjust::AdjustAttribution> AdjustAttri() const;
    bool AttributionFromAdjustReady() const { return answers->attributionReady.load(); }
    bool IsEnable() const { return answers->enabled.load(); }

    std::string NetworkName; // the install network as an identifier, "time_out", or the debug override
    int UserSourceOrder = -1;

    // The install-source index of an identifier: 0 google, 1 applovin, 2 mintegral or mtg, 3 unity, else -1.
    static int SourceIndex(std::string_view networkName);

    void Awake() override;
    void Start() override;

private:
    // What the SDK's worker answers; shared with its callbacks.
    struct Answers
    {
        std::atomic<bool> enabled{false};
        std::atomic<bool> attributionReady{false}; // set after `attribution` is stored
        mutable std::mutex mutex;                  // guards attribution
        std::optional<sdk::adjust::AdjustAttribution> attribution;
    };

    engine::Routine FirstFrame();
    engine::Routine WaitAdjustEnable();
    engine::Routine WaitDetectedNetwork();
    engine::Routine WaitAttribution();
    engine::Routine DetectScriptByUserSource();
    void CompleteDetected();
    void ChangeCustomConfigIfAble(const std::string& text);
    void ChangeAdsConfigIfAble(const std::string& text);

    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    static inline engine::Ref<AdjustManager> ins;
};

} // namespace Tarn_Library::NET
