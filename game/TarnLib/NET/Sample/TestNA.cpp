/*
 * Takes one native-ad slot from request through loading to its first show, then leaves it to
 * button presses. The routine and the button share Show. Left out when ZK_RELEASE is defined.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/NET/Sample/TestNA.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "game/TarnLib/NET/AdmobMediation.h"

namespace Tarn_Library::NET::Sample
{

void TestNA::Awake()
{
    Admit();
}

void TestNA::Start()
{
    if (admitted()) StartRoutine(LoadAndShow());
}

engine::Routine TestNA::LoadAndShow()
{
    co_await engine::WaitUntil([] { return AdmobMediation::IsInitComplete(); });
    // Tested after the wait, since the slot may disappear while the routine is suspended.
    if (naUI.Get() == nullptr) co_return;
    naUI.Get()->Request("test");
    // The routine ends with this component, so the condition may read its field.
    co_await engine::WaitUntil([this] { return naUI.Get() == nullptr || naUI.Get()->Loaded(); });
    // Also reached when the slot vanished during loading; Show looks it up again and then returns
    // without logging.
    Show();
}

void TestNA::Show()
{
    if (!admitted()) return;
    NativeCustom::NativeUIManager* slot = naUI.Get();
    if (slot == nullptr) return;
    // The ad is shown while the message is being built, so removing this log line would also
    // remove the show.
    engine::Log::Info(engine::FormatComposite("Show NA success: {0}", slot->Show()));
}

void TestNA::Refresh()
{
    if (!admitted()) return;
    if (NativeCustom::NativeUIManager* slot = naUI.Get()) slot->RefreshAd();
}

void TestNA::FinishNA()
{
    if (!admitted()) return;
    if (NativeCustom::NativeUIManager* slot = naUI.Get()) slot->FinishNative(true, {});
}

ZK_REFLECT(TestNA, engine::Behaviour)
    .fullName("Tarn_Library.NET.Sample.TestNA")
    .field("naUI", &TestNA::naUI)
    .method("Show", &TestNA::Show)
    .method("Refresh", &TestNA::Refresh)
    .method("FinishNA", &TestNA::FinishNA);

} // namespace Tarn_Library::NET::Sample
#endif
