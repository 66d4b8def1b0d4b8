/*
 * Ties two debug toggles to the ad facade's ignore switches, each during Awake and only if Admit()
 * succeeds.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/Debug/ToggleFA.h"

#include "engine/core/Reflection.h"
#include "game/TarnLib/NET/AdsManager.h"

namespace Tarn_Library::Debug
{
namespace
{

void Follow(DebugBehaviour& owner, engine::Toggle* toggle, void (*setIgnore)(bool))
{
    // The value is inverted: a toggle going to true calls setIgnore(false). An unassigned toggle
    // adds no listener.
    if (toggle != nullptr) toggle->onValueChanged.AddListener(owner, [setIgnore](bool on) { setIgnore(!on); });
}

} // namespace

void ToggleFA::Awake()
{
    if (Admit()) Follow(*this, t.Get(), &NET::AdsManager::SetIgnoreInterstitial);
}

void ToggleRW::Awake()
{
    if (Admit()) Follow(*this, t.Get(), &NET::AdsManager::SetIgnoreReward);
}

ZK_REFLECT(ToggleFA, engine::Behaviour).fullName("Tarn_Library.Debug.ToggleFA").field("t", &ToggleFA::t);
ZK_REFLECT(ToggleRW, engine::Behaviour).fullName("Tarn_Library.Debug.ToggleRW").field("t", &ToggleRW::t);

} // namespace Tarn_Library::Debug
#endif
