#pragma once
// Sits on a rewarded-ad button and fires its editor-bound events when the rewarded ad becomes ready or stops being
// ready, polling every `refreshTime` seconds of real time (so also while the game's time scale is 0) while enabled.
// Main thread only.

#include "engine/core/Component.h"
#include "engine/core/EditorEvent.h"
#include "engine/core/Routine.h"

namespace Tarn_Library::NET
{

class CheckReadyRewardBtn : public engine::Behaviour
{
public:
    engine::EditorEvent<> onReadyAds;
    engine::EditorEvent<> onNotReadyAds;
    float refreshTime = 0.5f; // s of real time
    bool debuggable = false;  // log each change

    void OnEnable() override;
    void OnDisable() override;

private:
    void ReadyAds();
    void NotReadyAds();
    // Polls until the readiness differs from `ready`, then switches.
    engine::Routine Watch(bool ready);

    engine::RoutineHandle readyWatcher, notReadyWatcher;
};

} // namespace Tarn_Library::NET
