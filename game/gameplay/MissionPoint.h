#pragma once
// A world zone that offers a mission: every entry of a collider tagged "Player" asks the director for one, whether
// or not a mission is running.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class Collider;
class ParticleSystem;
} // namespace engine

class MissionPoint : public engine::Behaviour
{
public:
    engine::ParticleSystem* particles() const { return particles_.Get(); }
    engine::Collider* zone() const { return zone_.Get(); }

protected:
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Ref<engine::ParticleSystem> particles_;
    engine::Ref<engine::Collider> zone_;
};
