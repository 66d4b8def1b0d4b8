/*
 * Registers the state base class and four of its lifecycle methods, so that they can be found by
 * name through reflection.
 */
#include "game/Intro/Scripts/DTState.h"

#include "engine/core/Reflection.h"

namespace _0::WexloLib::Scripts::Common
{

ZK_REFLECT(DTState, engine::Behaviour)
    .fullName("_0.WexloLib.Scripts.Common.DTState")
    .method("Init", &DTState::Init)
    .method("Enter", &DTState::Enter)
    .method("Exit", &DTState::Exit)
    .method("Reload", &DTState::Reload);

} // namespace _0::WexloLib::Scripts::Common
