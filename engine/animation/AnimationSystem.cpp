#include "engine/animation/AnimationSystem.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Animator.h"
#include "engine/assets/DataLoader.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <utility>

namespace engine
{

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine)
{
    hook_ = engine_.AddStageHook(FrameStage::Animation, [this] { Advance(); });
    // Before the physics world (order 0), so root motion applied to the transform is simulated in the same step.
    physicsHook_ = engine_.AddStageHook(
        FrameStage::Physics, [this] { AdvancePhysicsStep(); }, -100);
}

AnimationSystem::~AnimationSystem()
{
    engine_.RemoveStageHook(hook_);
    engine_.RemoveStageHook(physicsHook_);
}

std::shared_ptr<const AnimatorController> AnimationSystem::Controller(std::string_view name)
{
    if (const auto it = controllers_.find(name); it != controllers_.end()) return it->second;
    const std::string relative = "animators/" + std::string(name) + ".json";
    if (!DataLoader::Exists(relative))
    {
        Log::Errorf("Animator controller '{}': no file {}", name, relative);
        return nullptr;
    }
    const auto data = DataLoader::ReadJson(relative); // logs a malformed file itself
    if (!data) return nullptr;
    auto controller = AnimatorController::Parse(*data, relative);
    if (controller) controllers_.emplace(std::string(name), controller);
    return controller;
}

void AnimationSystem::Add(Animator& animator)
{
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) animators_.push_back(&animator);
}

void AnimationSystem::Remove(Animator& animator)
{
    if (const auto it = std::find(animators_.begin(), animators_.end(), &animator); it != animators_.end())
    {
        *it = nullptr;
        removedAnimators_ = true;
    }
}

void AnimationSystem::Add(Animation& animation)
{
    if (std::none_of(clipPlayers_.begin(), clipPlayers_.end(),
                     [&](const Ref<Animation>& a) { return a == &animation; }))
        clipPlayers_.emplace_back(animation);
}

void AnimationSystem::Advance()
{
    const float scaled = engine_.time().deltaTime;
    const float unscaled = engine_.time().unscaledDeltaTime;
    // By index: an event may enable further animators (appended, first advanced next frame).
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]; a && a->updateMode() != AnimatorUpdateMode::AnimatePhysics)
            a->Advance(a->updateMode() == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled);
    if (std::exchange(removedAnimators_, false)) std::erase(animators_, nullptr);

    const size_t players = clipPlayers_.size();
    for (size_t i = 0; i < players; ++i)
        if (Animation* a = clipPlayers_[i].Get(); a && a->isActiveAndEnabled()) a->Advance(scaled);
    std::erase_if(clipPlayers_, [](const Ref<Animation>& a) { return !a || !a->isActiveAndEnabled(); });
}

void AnimationSystem::AdvancePhysicsStep()
{
    const float step = engine_.time().fixedDeltaTime;
    const size_t count = animators_.size();
    for (size_t i = 0; i < count; ++i)
        if (Animator* a = animators_[i]; a && a->updateMode() == AnimatorUpdateMode::AnimatePhysics) a->Advance(step);
    if (std::exchange(removedAnimators_, false)) std::erase(animators_, nullptr);
}

} // namespace engine
