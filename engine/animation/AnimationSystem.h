#pragma once
// Per-engine animation state: the parsed controllers by name and the live animators and clip players, which it
// advances in step 6 of every frame (FrameStage::Animation), in the order they were enabled; animators in
// AnimatePhysics mode advance in each physics step instead, before the physics world.

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

class Animator;
class Animation;
enum class AnimatorUpdateMode;
class AnimatorController;

class AnimationSystem final : public EngineService
{
public:
    explicit AnimationSystem(Engine& engine);
    ~AnimationSystem() override;

    // The controller of data/animators/NAME.json, parsed on first use; none when missing or unusable (the error
    // is logged once, and the next call tries again).
    std::shared_ptr<const AnimatorController> Controller(std::string_view name);

    // Advances every live animator and clip player by its frame time (scaled or unscaled as it asks).
    void Advance();
    // Advances the AnimatePhysics animators by one fixed step.
    void AdvancePhysicsStep();

    // Used by the components as they are enabled, disabled and destroyed.
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void Add(Animation& animation);

private:
    friend class Animator;
    // An animator in the pass, with a copy of its quiet playback: while `quiet`, a single-layer animator whose
    // state has no root motion and whose transitions wait on parameters alone advances here, by one comparison,
    // until the clip time of its next event; the play head is then this entry's (Animator::Settle takes it back).
    struct Entry
    {
        Animator* animator = nullptr; // none once removed, until the pass ends
        double time = 0;
        double until = 0;
        float speed = 0;           // the animator's
        float stateSpeed = 0;      // the state's
        AnimatorUpdateMode mode{}; // Normal
        bool quiet = false;
    };
    void AdvanceEntries(bool physicsStep, float scaled, float unscaled);
    void DropRemoved();
    // Keeps the count of entries in AnimatePhysics mode as an entry joins (+1) or leaves (-1) with `mode`.
    void CountMode(AnimatorUpdateMode mode, int change);

    Engine& engine_;
    int hook_ = 0;
    int physicsHook_ = 0;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::vector<Entry> animators_;
    bool removedAnimators_ = false;
    size_t physicsAnimators_ = 0; // live entries advanced by the physics step; the other pass takes the rest
    std::vector<Ref<Animation>> clipPlayers_;
};

} // namespace engine
