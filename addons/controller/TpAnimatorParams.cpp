/*
 * Both checks hash the name and look it up in the animator's controller; a negative index means
 * absent, and without a controller nothing is present.
 */
#include "addons/controller/TpAnimatorParams.h"

#include "engine/animation/Animator.h"

namespace addons::controller
{

bool HasAnimatorParameter(const engine::Animator& animator, std::string_view name)
{
    const engine::AnimatorController* c = animator.controller();
    return c && c->FindParameter(engine::Animator::StringToHash(name)) >= 0;
}

bool HasAnimatorState(const engine::Animator& animator, std::string_view state, int layer)
{
    const engine::AnimatorController* c = animator.controller();
    // The layer must be checked before it indexes the list: with two layers, -1 and 2 both give
    // false.
    if (!c || layer < 0 || layer >= static_cast<int>(c->layers().size())) return false;
    return c->layers()[static_cast<size_t>(layer)].FindState(engine::Animator::StringToHash(state)) >= 0;
}

} // namespace addons::controller
