#pragma once
// One network's column on a format page of the ad debug overlay: the unit's status, its last SDK event with the
// event's details, and the paid impressions counted with their summed revenue. The counters start at 0 when the
// overlay is created and only grow for the run.

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Common/AdStatus.h"
#include "game/TarnLib/Debug/DebugBehaviour.h"

#include <string>

namespace Tarn_Library::Debug
{

class AdUnitView : public DebugBehaviour
{
public:
    engine::Ref<engine::Text> impressionText, revenueText, statusText, eventNameText, eventInfoText;
    int totalImpression = 0;
    double totalRevenue = 0; // currency unit

    // Counters to 0 and every label to its empty form.
    void SetDefault();
    void UpdateStatusText(Common::AdStatus status);
    void UpdateEventText(const std::string& eventType, const std::string& eventInfo);
    // One more paid impression of `rev`.
    void RecordRevAndImpression(double rev);

    void Awake() override;
};

} // namespace Tarn_Library::Debug
