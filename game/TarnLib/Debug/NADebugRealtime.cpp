/*
 * Shows the state of one chosen native-ad slot in a label, refreshed each frame. Enabling looks
 * the slot up by its position and keeps it in naUI; isAble then lets Update rewrite the text until
 * disabling turns it off. Readout and messages share the one label, so a message lasts only while
 * isAble is false.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/Debug/NADebugRealtime.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"

namespace Tarn_Library::Debug
{

using NET::NativeCustom::NativeUIManager;

void NADebugRealtime::Awake()
{
    if (!Admit()) return;
    SetText("Disable now!");
    isAble = false;
}

void NADebugRealtime::Callback_OnClickEnableDebugBtn()
{
    if (!admitted()) return;
    const std::string pos = nativePos.Get() != nullptr ? nativePos.Get()->text() : std::string();
    // The old slot is dropped before the search, so a failed search turns the readout off instead
    // of continuing with the previous slot.
    naUI.Reset();
    for (NativeUIManager* slot : engine::Engine::Current().FindAll<NativeUIManager>(true))
        if (slot->Pos() == pos)
        {
            naUI.Reset(slot);
            break;
        }
    isAble = naUI.Get() != nullptr;
    if (!isAble) SetText("Cannot find NA UI at pos: " + pos);
}

void NADebugRealtime::Callback_OnClickDisableDebugBtn()
{
    if (!admitted()) return;
    // With isAble left on, the next Update would overwrite the message set below.
    isAble = false;
    SetText("Disable now!");
}

void NADebugRealtime::Update()
{
    if (!admitted() || !isAble) return;
    // If the reference no longer yields a slot, the label keeps its last text.
    if (const NativeUIManager* slot = naUI.Get()) SetText(Readout(*slot));
}

std::string NADebugRealtime::Readout(const NativeUIManager& slot)
{
    using engine::ToText;
    return "RefreshTimer: " + ToText(slot.RefreshTimer()) + "\nRefreshFlag: " + ToText(slot.RefreshFlag()) +
           "\n\nCurrentRequestOrder: " + std::to_string(slot.CurrentRequestOrder()) +
           "\nCurrentId: " + slot.CurrentId() + "\n\nWaitingWhenRequestFail: " + ToText(slot.WaitingWhenRequestFail()) +
           "\nWatingWhenRequestFailTimer: " + ToText(slot.WatingWhenRequestFailTimer()) +
           "\n\nRequesting: " + ToText(slot.Requesting()) + "\nLoaded: " + ToText(slot.Loaded()) +
           "\n\nShowingAd: " + ToText(slot.ShowingAd()) + "\nShowingUI: " + ToText(slot.ShowingUI());
}

// Shared by the messages and the per-frame readout; without a label the text is dropped.
void NADebugRealtime::SetText(std::string text)
{
    if (engine::Text* t = debugText.Get()) t->SetText(std::move(text));
}

ZK_REFLECT(NADebugRealtime, engine::Behaviour)
    .fullName("Tarn_Library.Debug.NADebugRealtime")
    .field("nativePos", &NADebugRealtime::nativePos)
    .field("debugText", &NADebugRealtime::debugText)
    .field("naUI", &NADebugRealtime::naUI)
    .field("isAble", &NADebugRealtime::isAble)
    .method("Callback_OnClickEnableDebugBtn", &NADebugRealtime::Callback_OnClickEnableDebugBtn)
    .method("Callback_OnClickDisableDebugBtn", &NADebugRealtime::Callback_OnClickDisableDebugBtn);

} // namespace Tarn_Library::Debug
#endif
