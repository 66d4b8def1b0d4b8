/*
 * Forwards creation, display and moves of one MREC to MAX under the stored _id. Both
 * InitializeMRecAds overloads end in Subscribe, which routes revenue events through the facade's
 * callback queue to the revenue sender.
 */
#include "game/AdsScripts/MRECManager.h"

#include "game/AdsScripts/UnitEvents.h"
#include "game/TarnLib/NET/AdsManager.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"

using sdk::max::MaxSdk;

void MRECManager::Subscribe()
{
    if (subscribed) return;
    subscribed = true;
    // Load, failure, click, expand and collapse have no effect; revenue goes to the facade's senders.
    const std::weak_ptr<MRECManager> weak = weak_from_this();
    // The handler holds only a weak pointer, which is empty unless a shared_ptr owns this object;
    // without such an owner no revenue is reported.
    sdk::max::MaxSdkCallbacks::MRec::OnAdRevenuePaidEvent.Add(
        [weak](const std::string& unit, const sdk::max::AdInfo& info)
        {
            Tarn_Library::NET::AdsManager::AdsEnqueueCallback(
                [weak, unit, info]
                {
                    // Checked when the queued callback runs, so the unit is compared with the _id
                    // held at that moment.
                    const auto self = weak.lock();
                    if (self && unit == self->_id) unit_events::SendMaxRevenue(info);
                });
        });
}

void MRECManager::InitializeMRecAds(const std::string& id, float x, float y)
{
    _id = id;
    MaxSdk::CreateMRec(_id, x, y);
    Subscribe();
}

void MRECManager::InitializeMRecAds(const std::string& id, sdk::max::AdViewPosition position)
{
    _id = id;
    MaxSdk::CreateMRec(_id, position);
    Subscribe();
}

void MRECManager::Show()
{
    MaxSdk::ShowMRec(_id);
}

void MRECManager::Hide()
{
    MaxSdk::HideMRec(_id);
}

void MRECManager::UpdatePosition(float x, float y)
{
    MaxSdk::UpdateMRecPosition(_id, x, y);
}

void MRECManager::UpdatePosition(sdk::max::AdViewPosition position)
{
    MaxSdk::UpdateMRecPosition(_id, position);
}
