#pragma once
// A state of a StateMachine: a component on the machine's own object.

#include "engine/core/Component.h"

namespace _0::WexloLib::Scripts::Common
{

class DTState : public engine::Behaviour
{
public:
    // Runs once when the machine adds the state.
    virtual void Init() = 0;
    virtual void Enter() { AddListeners(); }
    virtual void Exit() { RemoveListeners(); }
    void OnDestroy() override { RemoveListeners(); }
    virtual void AddListeners() {}
    virtual void RemoveListeners() {}
    virtual void Reload() {}
};

} // namespace _0::WexloLib::Scripts::Common
