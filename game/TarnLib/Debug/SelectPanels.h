#pragma once
// The overlay's tabs: the n-th button under BtnsParent belongs to the n-th page under PanelsParent. The chosen
// button shows at full scale and the others at 0.8; only the chosen page is active. Page 0 on the first frame.

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/TarnLib/Debug/DebugBehaviour.h"

namespace Tarn_Library::Debug
{

class SelectPanels : public DebugBehaviour
{
public:
    engine::Ref<engine::Transform> BtnsParent, PanelsParent;

    void Select(int order);

    void Awake() override;
    void Start() override;
};

} // namespace Tarn_Library::Debug
