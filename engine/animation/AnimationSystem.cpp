/*
 * Drives animators and clip players from two stage hooks, one per frame and one per physics step,
 * and caches parsed controllers by name. Each animator has an entry in one list, and both passes
 * walk that list, picking entries by update mode. Quiet entries advance right there; the others go
 * through Animator::Advance and may then offer to be quiet. Events run inside a pass and may add
 * or remove animators, so removal only blanks an entry and the list is compacted at the end of a
 * pass.
 */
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
    // Settle reads the entry through system_, so it must run before the pointer is cleared.
    for (const Entry& e : animators_) // animators that outlive the system keep their play heads
        if (e.animator)
        {
            e.animator->Settle();
            e.animator->system_ = nullptr;
        }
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
    // Only a parsed controller is cached, which is why a failed name is tried again on the next
    // call.
    if (controller) controllers_.emplace(std::string(name), controller);
    return controller;
}

void AnimationSystem::Add(Animator& animator)
{
    if (animator.system_) return;
    animator.system_ = this;
    animator.entry_ = static_cast<uint32_t>(animators_.size());
    // The entry starts out not quiet, so its first pass goes through Animator::Advance.
    animators_.push_back({&animator, 0, 0, 0, 0, animator.updateMode(), false});
    CountMode(animator.updateMode(), 1);
}

void AnimationSystem::CountMode(AnimatorUpdateMode mode, int change)
{
    // A change of -1 wraps to the largest size_t, and the unsigned addition wraps back to one
    // less.
    if (mode == AnimatorUpdateMode::AnimatePhysics) physicsAnimators_ += static_cast<size_t>(change);
}

void AnimationSystem::Remove(Animator& animator)
{
    if (animator.system_ != this) return;
    animator.Settle();
    Entry& e = animators_[animator.entry_];
    CountMode(e.mode, -1);
    // The slot stays until DropRemoved, because a pass may be walking the list by index and other
    // animators hold their own positions in it.
    e.animator = nullptr;
    animator.system_ = nullptr;
    removedAnimators_ = true;
}

void AnimationSystem::DropRemoved()
{
    if (!std::exchange(removedAnimators_, false)) return;
    std::erase_if(animators_, [](const Entry& e) { return !e.animator; });
    // Erasing shifts later entries down, so every animator learns its new position.
    for (size_t i = 0; i < animators_.size(); ++i)
        animators_[i].animator->entry_ = static_cast<uint32_t>(i);
}

void AnimationSystem::AdvanceEntries(bool physicsStep, float scaled, float unscaled)
{
    // Most frames have no AnimatePhysics animator, and a physics step seldom has any other.
    const size_t inPass = physicsStep ? physicsAnimators_ : animators_.size() - physicsAnimators_;
    // With removals pending the pass still runs, so that it reaches DropRemoved.
    if (inPass == 0 && !removedAnimators_) return;
    // By index: an event may enable further animators (appended, first advanced next pass).
    const size_t count = animators_.size();
    const auto deltaOf = [&](const Entry& e) { return e.mode == AnimatorUpdateMode::UnscaledTime ? unscaled : scaled; };
    for (size_t i = 0; i < count; ++i)
    {
        // A run of quiet entries, one comparison each, up to the first that needs the animator.
        for (Entry* const entries = animators_.data(); i < count; ++i)
        {
            // The data pointer is taken afresh on each entry to this inner loop, as an event since
            // the last one may have grown the vector.
            Entry& e = entries[i];
            if (!e.quiet) break;
            if ((e.mode == AnimatorUpdateMode::AnimatePhysics) != physicsStep) continue;
            // From 0.5 s, a delta of 0.02 at speed 1 and state speed 2 gives 0.54.
            const double t1 = e.time + static_cast<double>(deltaOf(e) * e.speed) * e.stateSpeed;
            // Standing still, going backwards or reaching `until` all leave the run, with the
            // entry's time unchanged.
            if (!(t1 > e.time && t1 < e.until)) break;
            e.time = t1;
        }
        if (i == count) break;
        Entry& e = animators_[i];
        // Removed entries were settled, so they are not quiet and end up here.
        if (!e.animator || (e.mode == AnimatorUpdateMode::AnimatePhysics) != physicsStep) continue;
        const float delta = deltaOf(e);
        // Advance would settle the entry for nothing. An animator that is not quiet still gets its
        // zero delta, which clears its root motion deltas.
        if (e.quiet && delta * e.speed == 0) continue; // the play head stands
        e.animator->Advance(delta);
        // Looked up again by index: `e` may dangle once an event has added an animator.
        if (Animator* a = animators_[i].animator) a->OfferQuiet(); // none when an event disabled it
    }
    DropRemoved();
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
    AdvanceEntries(false, scaled, engine_.time().unscaledDeltaTime);

    const size_t players = clipPlayers_.size();
    for (size_t i = 0; i < players; ++i)
        if (Animation* a = clipPlayers_[i].Get(); a && a->isActiveAndEnabled()) a->Advance(scaled);
    // A disabled player leaves the list; its next OnEnable adds it again.
    std::erase_if(clipPlayers_, [](const Ref<Animation>& a) { return !a || !a->isActiveAndEnabled(); });
}

void AnimationSystem::AdvancePhysicsStep()
{
    const float step = engine_.time().fixedDeltaTime;
    AdvanceEntries(true, step, step);
}

} // namespace engine
