/*
 * Keeps a running count and revenue sum for one ad unit and rewrites the matching labels from
 * those members after each recorded impression. Status and event texts pass straight through to
 * their labels and are not stored. Awake only passes the debug gate; the starting texts come from
 * a separate SetDefault call.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/Debug/AdUnitView.h"

#include "engine/core/Reflection.h"
#include "engine/core/Text.h"

namespace Tarn_Library::Debug
{
namespace
{

void Write(const engine::Ref<engine::Text>& label, std::string text)
{
    // A label that is not assigned is skipped, so a partly wired view still works.
    if (engine::Text* t = label.Get()) t->SetText(std::move(text));
}

} // namespace

void AdUnitView::Awake()
{
    Admit();
}

void AdUnitView::SetDefault()
{
    totalImpression = 0;
    totalRevenue = 0;
    Write(impressionText, engine::FormatComposite("Paid rev count: {0}", totalImpression));
    Write(revenueText, engine::FormatComposite("Total revenue: {0}$", totalRevenue));
    Write(statusText, "----");
    Write(eventNameText, "----");
    Write(eventInfoText, "----");
}

void AdUnitView::UpdateStatusText(Common::AdStatus status)
{
    Write(statusText, Common::ToString(status));
}

void AdUnitView::UpdateEventText(const std::string& eventType, const std::string& eventInfo)
{
    Write(eventNameText, eventType);
    Write(eventInfoText, eventInfo);
}

// Each call counts once, whatever the amount: after SetDefault, calls with 0.5 and 0.25 leave a
// count of 2 and a total of 0.75.
void AdUnitView::RecordRevAndImpression(double rev)
{
    totalImpression += 1;
    Write(impressionText, engine::FormatComposite("Paid rev count: {0}", totalImpression));
    totalRevenue += rev;
    Write(revenueText, engine::FormatComposite("Total revenue: {0}$", totalRevenue));
}

ZK_REFLECT(AdUnitView, engine::Behaviour)
    .fullName("Tarn_Library.Debug.AdUnitView")
    .field("impressionText", &AdUnitView::impressionText)
    .field("revenueText", &AdUnitView::revenueText)
    .field("statusText", &AdUnitView::statusText)
    .field("eventNameText", &AdUnitView::eventNameText)
    .field("eventInfoText", &AdUnitView::eventInfoText);

} // namespace Tarn_Library::Debug
#endif
