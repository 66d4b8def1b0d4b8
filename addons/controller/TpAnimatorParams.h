#pragma once
// Presence checks of animator parameters and states, so the template drives only what a controller defines.

#include <string_view>

namespace engine
{
class Animator;
}

namespace addons::controller
{

bool HasAnimatorParameter(const engine::Animator& animator, std::string_view name);
bool HasAnimatorState(const engine::Animator& animator, std::string_view state, int layer = 0);

} // namespace addons::controller
