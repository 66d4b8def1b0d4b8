#pragma once
// Scenes for the controller tests: static boxes, a capsule hero with the template's parts, held axes and keys.

#include "addons/controller/TpController.h"
#include "addons/controller/TpHooks.h"
#include "addons/controller/TpMelee.h"
#include "addons/controller/TpMeleeInput.h"
#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/testkit/TestWorld.h"

#include <string>

namespace addons::controller::test
{

class ControllerWorld : public zk::testkit::TestWorld
{
public:
    using TestWorld::Make;

    engine::SceneObject& Box(const std::string& name, const engine::Vector3& centre, const engine::Vector3& size,
                             int layer = 0)
    {
        engine::SceneObject& o = Make(name);
        o.SetLayer(layer);
        o.transform().SetPosition(centre);
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }
    // A 200 x 200 floor whose top is at y = 0.
    engine::SceneObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {200, 1, 200}); }

    static constexpr int kHeroLayer = 8; // out of the ground layers, as a character template is set up

    // A capsule hero standing at `feet`, facing +Z, with animator, controller and melee input.
    TpController& Hero(const engine::Vector3& feet = {0, 0, 0}, const std::string& name = "Hero")
    {
        engine::SceneObject& o = Make(name);
        o.SetTag("Player");
        o.SetLayer(kHeroLayer);
        o.transform().SetPosition(feet);
        o.AddComponent<engine::Rigidbody>();
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        capsule.SetCenter({0, 0.9f, 0});
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        o.AddComponent<engine::Animator>().SetController("tp_hero");
        auto& cc = o.AddComponent<TpController>();
        o.AddComponent<TpMeleeManager>();
        o.AddComponent<TpMeleeInput>();
        return cc;
    }

    engine::ScriptedInputSource& scripted() { return engine::Input::system()->scripted(); }
    void Axis(const char* name, float value) { scripted().SetAxis(name, value); }
    void Press(engine::KeyCode key) { scripted().KeyPress(key); }

    // Frames at the fixed step: one physics step each.
    void Steps(int n) { StepFrames(n, 0.02); }
    void Seconds(double s, double frame = 0.02) { StepSeconds(s, frame); }

    static float Speed(const TpController& cc)
    {
        engine::Vector3 v = cc.body()->velocity();
        v.y = 0;
        return v.magnitude();
    }
};

} // namespace addons::controller::test
