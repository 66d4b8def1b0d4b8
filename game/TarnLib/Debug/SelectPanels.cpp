/*
 * Switches the debug overlay between pages by comparing each child's index with the chosen one;
 * Select does nothing until Admit() has let the component in.
 */
#ifndef ZK_RELEASE
#include "game/TarnLib/Debug/SelectPanels.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace Tarn_Library::Debug
{

void SelectPanels::Awake()
{
    Admit();
}

void SelectPanels::Start()
{
    if (admitted()) Select(0);
}

void SelectPanels::Select(int order)
{
    if (!admitted()) return;
    if (const engine::Transform* buttons = BtnsParent.Get())
        for (int i = 0; i < buttons->childCount(); ++i)
        {
            // The index is not checked against the child count. With three tabs, Select(5) shrinks
            // all buttons to 0.8 and the loop below deactivates all pages.
            const float scale = i == order ? 1.0f : 0.8f;
            buttons->GetChild(i).SetLocalScale({scale, scale, scale});
        }
    if (const engine::Transform* pages = PanelsParent.Get())
        for (int i = 0; i < pages->childCount(); ++i)
            pages->GetChild(i).gameObject().SetActive(i == order);
}

ZK_REFLECT(SelectPanels, engine::Behaviour)
    .fullName("Tarn_Library.Debug.SelectPanels")
    .field("BtnsParent", &SelectPanels::BtnsParent)
    .field("PanelsParent", &SelectPanels::PanelsParent)
    .method("Select", &SelectPanels::Select);

} // namespace Tarn_Library::Debug
#endif
