#pragma once
// Test scene script: one button action per ad operation of the facade, the two adapters' app-open shows and one
// native-ad slot. These are the only callers of AdsManager::DestroyBanner and AdsManager::DestroyMrec.

#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "game/TarnLib/Debug/DebugBehaviour.h"
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"

namespace engine
{
class SceneObject;
}

namespace Tarn_Library::NET::Sample
{

class TestAdCommon : public Debug::DebugBehaviour
{
public:
    engine::Ref<engine::SceneObject> mrecPos; // what the MREC is centred on
    engine::Ref<NativeCustom::NativeUIManager> nativeAdvance;
    engine::Ref<engine::InputField> nativePosInput;

    void ShowAOMax();
    void ShowAOAdmob();
    void RequestBanner();
    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowMrec();
    void HideMrec();
    void DestroyMrec();
    void RequestNA();
    void ShowNA();
    void RefreshNA();
    void FinishNA();

    void Awake() override;
};

} // namespace Tarn_Library::NET::Sample
