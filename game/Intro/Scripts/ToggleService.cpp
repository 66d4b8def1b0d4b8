/*
 * On wake, subscribes to the toggle and forwards each change to one of two editor events. Off
 * changes raise isOff straight from the listener, with the same result as IsOffItem.
 */
#include "game/Intro/Scripts/ToggleService.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "game/Intro/Audio/AudioManager.h"
#include "game/Intro/Audio/PlayAudioChannelSO.h"

namespace _0::KelmiLib::Scripts::Common::ToggleBase
{

void ToggleService::Awake()
{
    if (toggle)
        toggle->onValueChanged.AddListener(*this, [this](bool on) { on ? IsOnItem() : isOff.Invoke(); });
    else
        engine::Log::Errorf("ToggleService on '{}': no toggle", gameObject().name());
    // Set last, and also without a toggle, so a later direct call of IsOnItem still clicks.
    isInitialized = true;
}

void ToggleService::IsOnItem()
{
    isOn.Invoke();
    // Before Awake has finished, the event is raised but no sound follows.
    if (!isInitialized) return;
    AudioManager* sounds = AudioManager::Instance();
    if (sounds && sounds->clickAud) sounds->clickAud->Play();
}

void ToggleService::IsOffItem()
{
    isOff.Invoke();
}

ZK_REFLECT(ToggleService, engine::Behaviour)
    .fullName("_0.KelmiLib.Scripts.Common.ToggleBase.ToggleService")
    .field("toggle", &ToggleService::toggle)
    .field("isOn", &ToggleService::isOn)
    .field("isOff", &ToggleService::isOff)
    .method("IsOnItem", &ToggleService::IsOnItem)
    .method("IsOffItem", &ToggleService::IsOffItem);

} // namespace _0::KelmiLib::Scripts::Common::ToggleBase
