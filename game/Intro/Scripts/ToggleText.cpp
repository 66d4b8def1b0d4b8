/*
 * Writes one of two stored texts into a label; the list record forwards Show or Hide to its
 * entries in order, so a whole group switches together.
 */
#include "game/Intro/Scripts/ToggleText.h"

#include "engine/core/Reflection.h"

namespace _0::KelmiLib::Scripts::Common::ToggleBase
{

void ChangeTxtToggle::Show()
{
    // A record with no label does nothing.
    if (tmp) tmp->SetText(txtOn);
}

void ChangeTxtToggle::Hide()
{
    if (tmp) tmp->SetText(txtOff);
}

void ToggleText::Show()
{
    // Each entry checks its own label, so one without a label does not hold up the rest.
    for (auto& entry : toggles)
        entry.Show();
}

void ToggleText::Hide()
{
    for (auto& entry : toggles)
        entry.Hide();
}

ZK_REFLECT(ChangeTxtToggle)
    .fullName("_0.KelmiLib.Scripts.Common.ToggleBase.ChangeTxtToggle")
    .field("tmp", &ChangeTxtToggle::tmp)
    .field("txtOn", &ChangeTxtToggle::txtOn)
    .field("txtOff", &ChangeTxtToggle::txtOff)
    .method("Show", &ChangeTxtToggle::Show)
    .method("Hide", &ChangeTxtToggle::Hide);

ZK_REFLECT(ToggleText)
    .fullName("_0.KelmiLib.Scripts.Common.ToggleBase.ToggleText")
    .field("toggles", &ToggleText::toggles)
    .method("Show", &ToggleText::Show)
    .method("Hide", &ToggleText::Hide);

} // namespace _0::KelmiLib::Scripts::Common::ToggleBase
