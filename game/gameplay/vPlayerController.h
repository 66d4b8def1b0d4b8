#pragma once
// The hero root's glue component: the hub reaches the hero's template input, character controller and pelvis
// bone through it; it carries the missions' objects and the jet flames and relays ground and flight events.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine
{
class ParticleSystem;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class TpController;
class TpInput;
} // namespace addons::controller

class vPlayerController : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> pizzaBox, girl;
    engine::Ref<engine::Transform> pevis; // pelvis bone
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<addons::controller::TpController> cc;
    engine::Ref<engine::ParticleSystem> jetFlame, jetFlame1;
    bool canReleaseGirl = false;

    void OnEnterGround();
    void OnExitGround();
    // The hero's death: opens the hub's game-over view.
    void OnDead(engine::SceneObject& hero);
    void ActiveGirl();
    void OnStartFly();
    void OnStartSprint();
    void OnFinishSprint();
    void OnFinishAction();

    void Awake() override;
    // The carried girl is set down once the hero stands in free movement, out of the fire point or low enough.
    void Update() override;

private:
    template <class F> void Flames(F&& each);
    void TraceGround(const char* change) const; // a trace line with the hero's position
    static void ShowWind(bool shown);
};
