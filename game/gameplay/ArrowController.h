#pragma once
// The target arrow missions point at their goals: shown and turned toward the target while there is one, hidden
// (from the next frame) when there is none.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class SceneObject;
}

class ArrowController : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> targetPoint;
    engine::Ref<engine::SceneObject> view; // the arrow's visible object

    void SetTarget(engine::SceneObject& target) { targetPoint = target; }
    void RemoveTarget() { targetPoint = nullptr; }

protected:
    void Start() override;
    void Update() override;
};
