#pragma once
// A target of the missile demo: it moves and dies in its own way.

#include "engine/core/Component.h"

class Enemy : public engine::Behaviour
{
public:
    float speed = 10;
    bool dead = false;

    virtual void Move() {}
    virtual void Dead() {}

protected:
    Enemy() = default;
};
