#pragma once
// Test scene script: once the AdMob SDK has started, requests a native ad for "test" on its slot and shows it as
// soon as it has loaded. Without AdMob it waits for ever and requests nothing.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/TarnLib/Debug/DebugBehaviour.h"
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"

namespace Tarn_Library::NET::Sample
{

class TestNA : public Debug::DebugBehaviour
{
public:
    engine::Ref<NativeCustom::NativeUIManager> naUI;

    void Show();
    void Refresh();
    void FinishNA();

    void Awake() override;
    void Start() override;

private:
    engine::Routine LoadAndShow();
};

} // namespace Tarn_Library::NET::Sample
