#pragma once
// The hero root's glue component: the hub reaches the hero's template input, character controller and pelvis
// bone through it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class Transform;
}
namespace addons::controller
{
class TpController;
class TpInput;
} // namespace addons::controller

class vPlayerController : public engine::Behaviour
{
public:
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<addons::controller::TpController> cc;
    engine::Ref<engine::Transform> pevis; // pelvis bone

    void Awake() override;
};
