#include "game/gameplay/vPlayerController.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

void vPlayerController::Awake()
{
    if (!tpInput) tpInput = GetComponent<addons::controller::TpInput>();
    if (!cc) cc = GetComponent<addons::controller::TpController>();
}

ZK_REFLECT(vPlayerController, engine::Behaviour)
    .field("tpInput", &vPlayerController::tpInput)
    .field("cc", &vPlayerController::cc)
    .field("pevis", &vPlayerController::pevis);
