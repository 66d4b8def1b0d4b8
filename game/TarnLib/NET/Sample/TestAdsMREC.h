#pragma once
// Test scene script: sizes its spot to the MREC, waits until an MREC is ready and shows it centred on the spot.

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "game/TarnLib/Debug/DebugBehaviour.h"

namespace Tarn_Library::NET::Sample
{

class TestAdsMREC : public Debug::DebugBehaviour
{
public:
    engine::Ref<engine::RectTransform> mrecPos;

    // Re-centres the shown MREC on the spot.
    void UpdatePos();

    void Awake() override;
    void Start() override;

private:
    engine::Routine ShowWhenReady();
};

} // namespace Tarn_Library::NET::Sample
