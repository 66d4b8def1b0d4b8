/*
 * Turns scene button presses into single ad calls. Awake runs Admit, and the button handlers test
 * admitted() before anything else, so a press on an instance that was not admitted has no effect.
 * Banner and MREC presses go to the static facade, app-open presses to one adapter's instance, and
 * native presses to the slot the scene refers to. The whole unit, registration included, is left
 * out when ZK_RELEASE is defined.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/NET/Sample/TestAdCommon.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/media/Camera.h"
#include "game/TarnLib/NET/AdmobMediation.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "game/TarnLib/NET/MaxMediation.h"

namespace Tarn_Library::NET::Sample
{

void TestAdCommon::Awake()
{
    Admit();
}

// Reaches the adapter directly, not through the facade. The local shared pointer keeps the adapter
// alive between the null check and the call.
void TestAdCommon::ShowAOMax()
{
    if (!admitted()) return;
    const std::shared_ptr<MaxMediation> max = MaxMediation::Ins();
    if (max == nullptr)
    {
        engine::Log::Info("[TEST AD] No Max Mediation");
        return;
    }
    max->ShowAppOpen();
}

void TestAdCommon::ShowAOAdmob()
{
    if (!admitted()) return;
    const std::shared_ptr<AdmobMediation> admob = AdmobMediation::Ins();
    if (admob == nullptr)
    {
        engine::Log::Info("[TEST AD] No Admob Mediation");
        return;
    }
    admob->ShowAppOpen();
}

void TestAdCommon::RequestBanner()
{
    if (admitted()) AdsManager::InitBannerManually();
}

void TestAdCommon::ShowBanner()
{
    if (admitted()) AdsManager::ShowBanner();
}

void TestAdCommon::HideBanner()
{
    if (admitted()) AdsManager::HideBanner();
}

void TestAdCommon::DestroyBanner()
{
    if (admitted()) AdsManager::DestroyBanner();
}

void TestAdCommon::ShowMrec()
{
    if (!admitted()) return;
    if (engine::SceneObject* target = mrecPos.Get()) AdsManager::ShowMrec(*target, engine::Camera::main());
}

void TestAdCommon::HideMrec()
{
    if (admitted()) AdsManager::HideMrec();
}

void TestAdCommon::DestroyMrec()
{
    if (admitted()) AdsManager::DestroyMrec();
}

void TestAdCommon::RequestNA()
{
    if (!admitted()) return;
    NativeCustom::NativeUIManager* slot = nativeAdvance.Get();
    if (slot == nullptr) return;
    // A missing input field does not stop the request: it goes out with an empty string. Only a
    // missing slot does.
    slot->Request(nativePosInput.Get() != nullptr ? nativePosInput.Get()->text() : std::string());
}

void TestAdCommon::ShowNA()
{
    if (!admitted()) return;
    // The result of Show is dropped here, so this handler logs nothing when the slot has nothing
    // to show.
    if (NativeCustom::NativeUIManager* slot = nativeAdvance.Get()) slot->Show();
}

void TestAdCommon::RefreshNA()
{
    if (!admitted()) return;
    if (NativeCustom::NativeUIManager* slot = nativeAdvance.Get()) slot->RefreshAd();
}

void TestAdCommon::FinishNA()
{
    if (!admitted()) return;
    if (NativeCustom::NativeUIManager* slot = nativeAdvance.Get()) slot->FinishNative(true, {});
}

// Each string is independent of the C++ name beside it; a new handler needs its own entry to be
// reachable by name.
ZK_REFLECT(TestAdCommon, engine::Behaviour)
    .fullName("Tarn_Library.NET.Sample.TestAdCommon")
    .field("mrecPos", &TestAdCommon::mrecPos)
    .field("nativeAdvance", &TestAdCommon::nativeAdvance)
    .field("nativePosInput", &TestAdCommon::nativePosInput)
    .method("ShowAOMax", &TestAdCommon::ShowAOMax)
    .method("ShowAOAdmob", &TestAdCommon::ShowAOAdmob)
    .method("RequestBanner", &TestAdCommon::RequestBanner)
    .method("ShowBanner", &TestAdCommon::ShowBanner)
    .method("HideBanner", &TestAdCommon::HideBanner)
    .method("DestroyBanner", &TestAdCommon::DestroyBanner)
    .method("ShowMrec", &TestAdCommon::ShowMrec)
    .method("HideMrec", &TestAdCommon::HideMrec)
    .method("DestroyMrec", &TestAdCommon::DestroyMrec)
    .method("RequestNA", &TestAdCommon::RequestNA)
    .method("ShowNA", &TestAdCommon::ShowNA)
    .method("RefreshNA", &TestAdCommon::RefreshNA)
    .method("FinishNA", &TestAdCommon::FinishNA);

} // namespace Tarn_Library::NET::Sample
#endif
