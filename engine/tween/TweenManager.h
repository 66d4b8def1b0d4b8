#pragma once
// Per-engine list of running tweens, advanced in step 6 (FrameStage::Tween) by the frame's scaled or unscaled
// time; their callbacks run there. Finished, killed and orphaned tweens are dropped at the end of the pass.

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"

#include <memory>
#include <vector>

namespace engine
{

class TweenManager final : public EngineService
{
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;

    // The running engine's manager.
    static TweenManager& Get();

    // Starts advancing the tween from the next frame on.
    void Add(const std::shared_ptr<Tween>& tween);
    // Capacity hint for the expected number of live tweens.
    void Reserve(size_t tweens) { tweens_.reserve(tweens); }

    // Kills every running tween; returns how many.
    int KillAll(bool complete = false);
    // Kills the running tweens whose target is `target` (with includeComponents, also those on a component of
    // that scene object); returns how many.
    int KillTarget(const Object& target, bool complete = false, bool includeComponents = false);
    // Tweens still running on their own (not finished, not inside a sequence).
    int activeCount() const;

    // One pass over the running tweens (the stage hook).
    void Update();

private:
    template <class Match> int KillWhere(Match match, bool complete);

    Engine& engine_;
    int hook_ = 0;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

} // namespace engine
