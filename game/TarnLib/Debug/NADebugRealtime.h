#pragma once
// The overlay's live readout of one native-ad slot: Enable finds the first slot (shown or hidden) bound to the
// position typed in nativePos, and each frame while enabled the slot's refresh, waterfall and show state is
// written into debugText.

#include "engine/core/Object.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Debug/DebugBehaviour.h"
#include "game/TarnLib/NET/NativeCustom/NativeUIManager.h"

#include <string>

namespace Tarn_Library::Debug
{

class NADebugRealtime : public DebugBehaviour
{
public:
    engine::Ref<engine::InputField> nativePos;
    engine::Ref<engine::Text> debugText;
    engine::Ref<NET::NativeCustom::NativeUIManager> naUI;
    bool isAble = false;

    void Callback_OnClickEnableDebugBtn();
    void Callback_OnClickDisableDebugBtn();
    // The readout of a slot.
    static std::string Readout(const NET::NativeCustom::NativeUIManager& slot);

    void Awake() override;
    void Update() override;

private:
    void SetText(std::string text);
};

} // namespace Tarn_Library::Debug
