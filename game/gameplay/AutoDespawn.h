#pragma once
// A pooled one-shot effect: Init plays its particles and hands the node back to the pool "Citizen" after
// timeDestroy seconds of scaled time.

#include "engine/core/Component.h"

namespace engine
{
class Transform;
}

class AutoDespawn : public engine::Behaviour
{
public:
    float timeDestroy = 2;

    void Init();
    void Despawn();

    // Starts a pooled effect, giving it an AutoDespawn with the default time when its template has none.
    static void Play(engine::Transform& effect);
};
