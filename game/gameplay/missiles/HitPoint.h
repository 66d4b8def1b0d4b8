#pragma once
// Hit points that missiles damage: a bar scaled to what is left, a floating number per hit, and the death of
// the object's Enemy once nothing is left (reported again on every later hit).

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class Image;
class SceneObject;
} // namespace engine

class HitPoint : public engine::Behaviour
{
public:
    float MaxHitPoint = 100;
    float CurrentPoint = 0;
    engine::Ref<engine::SceneObject> PopUpPrefab; // its first child shows the amount in a 3D text
    engine::Ref<engine::SceneObject> PointBars;
    engine::Ref<engine::Image> CurrentHitPoint; // the bar, scaled in width
    float hitRatio = 1;

    void ApplyDamage(float amount);

protected:
    void Start() override;
};
