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
    Engine& engine_;
    int hook_ = 0;
    int physicsHook_ = 0;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::vector<Animator*> animators_; // a removed one leaves a null until the pass ends
    bool removedAnimators_ = false;
    std::vector<Ref<Animation>> clipPlayers_;
};

} // namespace engine
