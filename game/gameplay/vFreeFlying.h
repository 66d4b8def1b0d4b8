#pragma once
// The armoured hero's flight: the state the iron panel reads and the sprint cancel of the boost button.

#include "engine/core/Component.h"

class vFreeFlying : public engine::Behaviour
{
public:
    int FlyingState = 0; // 0 none
    bool isSprint = false;

    void CancelSprint() { isSprint = false; }
};
