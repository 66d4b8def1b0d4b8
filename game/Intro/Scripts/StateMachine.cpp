/*
 * Carries out a state change in a fixed order.
 */
#include "game/Intro/Scripts/StateMachine.h"

#include "engine/core/Reflection.h"

namespace _0::WexloLib::Scripts::Common
{

void StateMachine::Transition(DTState* value)
{
    if (_currentState.Get() == value || _inTransition) return;
    _inTransition = true;
    if (DTState* current = _currentState.Get()) current->Exit();
    // Stored between the two calls, so Exit still finds the old state current and Enter finds the
    // new one.
    _currentState = value;
    if (DTState* next = _currentState.Get()) next->Enter();
    _inTransition = false;
}

ZK_REFLECT(StateMachine, engine::Behaviour).fullName("_0.WexloLib.Scripts.Common.StateMachine");

} // namespace _0::WexloLib::Scripts::Common
