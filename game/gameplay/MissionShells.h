#pragma once
// The mission component the rope hero's abilities call, with only those members: the crime bus.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class ParticleSystem;
class SceneObject;
class Transform;
} // namespace engine

// The bus the stop-the-bus ability stops.
class CrimeBus : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> busCam; // carries a LookAtPlayer
    engine::Ref<engine::Transform> webL, webR;
    engine::Ref<engine::SceneObject> trailView;
    engine::Ref<engine::ParticleSystem> smokeView;

    void Stop();
    void CrashDoor();
};
