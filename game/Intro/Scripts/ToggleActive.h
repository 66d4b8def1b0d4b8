#pragma once
// Shows or hides a list of objects, in order.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

#include <vector>

namespace _0::KelmiLib::Scripts::Common::ToggleBase
{

class ToggleActive : public engine::Behaviour
{
public:
    std::vector<engine::Ref<engine::SceneObject>> gameObjects;

    void Show();
    void Hide();
};

} // namespace _0::KelmiLib::Scripts::Common::ToggleBase
