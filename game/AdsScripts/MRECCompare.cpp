/*
 * Keeps one MAX MREC and turns its SDK events into two flags and calls on Constant. Init
 * subscribes and then creates the ad; the load event sets isLoadedMrecMax, the flag Show depends
 * on, so a show asked for before a load does nothing. ShowMrec goes through Show first and then
 * moves the ad onto its target.
 */
#include "game/AdsScripts/MRECCompare.h"

#include "engine/core/Math.h"
#include "engine/media/Screen.h"
#include "game/AdsScripts/Constant.h"
#include "game/AdsScripts/UnitEvents.h"
#include "game/TarnLib/NET/MediationHelper.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"

using sdk::max::AdInfo;
using sdk::max::MaxSdk;
using Events = sdk::max::MaxSdkCallbacks::MRec;
using unit_events::On;

void MRECCompare::Init(const std::string& unitId)
{
    AdCompare::Init(unitId);
    if (!IsMAXInit() || maxID.empty()) return;
    // A fresh creation starts unloaded, so Show stays blocked until the next load event.
    isLoadedMrecMax = false;
    // Init may run again; a second subscription would handle each event twice.
    if (!subscribed)
    {
        subscribed = true;
        const auto weak = WeakSelf<MRECCompare>();
        On(Events::OnAdLoadedEvent, weak, maxID,
           [](MRECCompare& u, const AdInfo&)
           {
               u.isLoadedMrecMax = true;
               // A load that arrives while the MREC is on screen counts as another show.
               if (u.isShowingMrecMax) Constant::MRECShow();
           });
        On(Events::OnAdLoadFailedEvent, weak, maxID,
           [](MRECCompare& u, const sdk::max::ErrorInfo&)
           {
               u.isLoadedMrecMax = false;
               ++u.mrecRetryAttempt;
               // The counter is raised first, so the first failure passes 1. RetryLater hands back
               // the base type, hence the cast.
               u.RetryLater(u.mrecRetryAttempt, [](AdCompare& self) { static_cast<MRECCompare&>(self).Create(); });
               Constant::MRECFailed();
           });
        On(Events::OnAdClickedEvent, weak, maxID, [](MRECCompare&, const AdInfo&) { Constant::MRECClick(); });
        On(Events::OnAdRevenuePaidEvent, weak, maxID,
           [](MRECCompare&, const AdInfo& info) { unit_events::SendMaxRevenue(info); });
    }
    Create();
}

void MRECCompare::Create()
{
    MaxSdk::CreateMRec(maxID, sdk::max::AdViewPosition::Centered);
}

void MRECCompare::Show()
{
    if (!CanShowAds()) return;
    MaxSdk::ShowMRec(maxID);
    isShowingMrecMax = true;
    Constant::MRECShow();
}

engine::Vector2 MRECCompare::PlacementFor(const engine::Vector2& screenPoint, float density, float safeAreaHeight)
{
    // The screen point counts y from the bottom and the result from the top, so y is subtracted
    // from the height. Point (540, 960), density 3 and height 1920 give left 180 - 150 = 30 and
    // top 640 - 320 - 125 = 195.
    const float left = engine::Mathf::Round(screenPoint.x / density - Width / 2);
    const float top = engine::Mathf::Round(safeAreaHeight / density - screenPoint.y / density - Height / 2);
    return {left, top};
}

void MRECCompare::ShowMrec(engine::SceneObject* target, engine::Camera* camera)
{
    Show();
    // With no target the MREC keeps its current position.
    if (target == nullptr) return;
    const engine::Vector2 point = Tarn_Library::NET::MediationHelper::ScreenPointOf(*target, camera);
    const engine::Vector2 place =
        PlacementFor(point, sdk::max::MaxSdkUtils::GetScreenDensity(), engine::Screen::safeArea().height);
    MaxSdk::UpdateMRecPosition(maxID, place.x, place.y);
}

void MRECCompare::ShowMrec(engine::SceneObject* target)
{
    ShowMrec(target, nullptr);
}

void MRECCompare::HideMrec()
{
    MaxSdk::HideMRec(maxID);
    // Cleared so that a later load of the hidden MREC is not reported as a show.
    isShowingMrecMax = false;
    Constant::MRECHide();
}

void MRECCompare::DestroyMrec()
{
    MaxSdk::DestroyMRec(maxID);
    isShowingMrecMax = false;
    Constant::MRECHide();
}
