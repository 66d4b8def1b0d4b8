#pragma once
// A component state machine over DTState components of its own object. A transition to the current state, or one
// requested while another runs (from Enter or Exit), is dropped.

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "game/Intro/Scripts/DTState.h"

namespace _0::WexloLib::Scripts::Common
{

class StateMachine : public engine::Behaviour
{
public:
    virtual DTState* CurrentState() const { return _currentState.Get(); }
    // Writing the current state runs Transition.
    virtual void SetCurrentState(DTState* value) { Transition(value); }

    // The state component of type T on this object; added (and its Init run) when there is none.
    template <class T> T* GetState()
    {
        if (T* state = GetComponent<T>()) return state;
        T& added = gameObject().AddComponent<T>();
        added.Init();
        return &added;
    }
    template <class T> void ChangeState() { SetCurrentState(GetState<T>()); }
    // The current state is a T (or derives from it).
    template <class T> bool IsInState() const { return dynamic_cast<T*>(_currentState.Get()) != nullptr; }

protected:
    virtual void Transition(DTState* value);

private:
    engine::Ref<DTState> _currentState;
    bool _inTransition = false;
};

} // namespace _0::WexloLib::Scripts::Common
