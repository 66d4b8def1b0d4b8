/*
 * Hides the arrow at start, then derives visibility and rotation from targetPoint in each Update.
 * Changing the target only changes the reference.
 */
#include "game/gameplay/ArrowController.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

void ArrowController::Start()
{
    if (view) view->SetActive(false);
}

void ArrowController::Update()
{
    if (!targetPoint)
    {
        if (view && view->activeSelf()) view->SetActive(false);
        return;
    }
    // The activeSelf test limits SetActive to actual changes; without a view the node still turns.
    if (view && !view->activeSelf()) view->SetActive(true);
    transform().LookAt(targetPoint->transform());
}

ZK_REFLECT(ArrowController, engine::Behaviour)
    .field("targetPoint", &ArrowController::targetPoint)
    .field("view", &ArrowController::view)
    .method("RemoveTarget", &ArrowController::RemoveTarget);
