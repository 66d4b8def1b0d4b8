/*
 * Drives the controller parts one by one in a small physics world and checks the numbers they
 * report: range tests, ground and forward casts, input bindings, health, ragdoll, use zones and
 * trigger events. The fixture aliases all name ControllerWorld, whose helpers build the floor,
 * boxes and hero and advance time. A typical test places objects, runs some steps so that the
 * world takes in the new positions or input, then reads the part's public fields. Event listeners
 * write into locals of the test, so the counts show how often something was raised as well as
 * whether it was.
 */
#include "addons/controller/Cast.h"
#include "addons/controller/TpMeleeAI.h"
#include "addons/controller/TpRagdoll.h"
#include "engine/physics/SphereCollider.h"
#include "tests/addons/controller/ControllerWorld.h"

namespace addons::controller::test
{
namespace
{

using engine::KeyCode;
using engine::Vector3;

using Casts = ControllerWorld;

TEST(FloatRange, InRangeIsInclusive)
{
    // The third value is the current one, which InRange() without an argument tests; 0 lies below
    // 40, so that call is false.
    const FloatRange r{40, 90, 0};
    for (const auto& [v, in] :
         std::vector<std::pair<float, bool>>{{39.99f, false}, {40, true}, {65, true}, {90, true}, {90.01f, false}})
        EXPECT_EQ(r.InRange(v), in) << v;
    EXPECT_FALSE(r.InRange()); // now = 0
}

// Skips everything on one object.
struct SkipObject final : IColliderFilter
{
    // While this is null no collider matches, because the address of a real object is never null,
    // and the filter lets everything through.
    const engine::SceneObject* skip = nullptr;
    bool FilterCollider(const engine::Collider& c) const override { return &c.gameObject() == skip; }
};

TEST_F(Casts, GroundCastMeasuresTheOriginsHeightAboveTheHit)
{
    Floor();
    engine::SceneObject& probe = Make("Probe");
    GroundSphereCast cast;
    for (const float height : {0.0f, 0.05f, 1.0f, 37.5f})
    {
        // The origin is moved and one step run before casting. Height 0 puts the origin exactly on
        // the surface, the edge case in which a cast could start in contact and miss.
        probe.transform().SetPosition({2, height, 1});
        Steps(1);
        ASSERT_TRUE(cast.Cast(probe.transform(), Vector3::down(), 1, true, nullptr)) << height;
        EXPECT_NEAR(cast.distance, height, 0.01f);
        EXPECT_NEAR(cast.hitPoint.y, 0, 0.01f);
    }
    // A box under the probe that the filter skips: the floor below it is found.
    engine::SceneObject& skipped = Box("Skipped", {2, 0.5f, 1}, {1, 0.2f, 1});
    // The box is centred at 0.5 and 0.2 high, so its top is at 0.6 and the probe at 2 measures 2 -
    // 0.6 = 1.4. With the box filtered out, the same cast reaches the floor and gives the full 2.
    probe.transform().SetPosition({2, 2, 1});
    SkipObject filter;
    Steps(1);
    cast.Cast(probe.transform(), Vector3::down(), 1, true, nullptr);
    EXPECT_NEAR(cast.distance, 1.4f, 0.01f);
    filter.skip = &skipped;
    cast.Cast(probe.transform(), Vector3::down(), 1, true, &filter);
    EXPECT_NEAR(cast.distance, 2, 0.01f);
    // Out of the mask, out of use, beyond range.
    EXPECT_FALSE(cast.Cast(probe.transform(), Vector3::down(), 1 << 5, true, nullptr));
    // A miss sets the distance to infinity instead of leaving the 2 of the cast before, so a stale
    // height can't be taken for a hit.
    EXPECT_TRUE(std::isinf(cast.distance));
    // The floor is 2 below the probe, beyond a range of 1. The range is made infinite again
    // afterwards so that the last miss can come only from inUse.
    cast.maxDistance = 1;
    EXPECT_FALSE(cast.Cast(probe.transform(), Vector3::down(), 1, true, &filter));
    cast.maxDistance = engine::Physics::kInfinity;
    cast.inUse = false;
    EXPECT_FALSE(cast.Cast(probe.transform(), Vector3::down(), 1, true, nullptr));
}

TEST_F(Casts, ForwardProbeAndMoveStopWeight)
{
    Floor();
    // The wall is 0.2 thick around z = 3, so its near face is at 2.9. From z = 0 a reach of 3
    // finds it and a reach of 1 does not, and the face looks back at the hero with normal z = -1.
    Box("Wall", {0, 1, 3}, {4, 2, 0.2f});
    TpController& hero = Hero({0, 0.05f, 0});
    Steps(5);
    const ProbeHit ahead = ForwardObstacleProbe(hero.transform(), Vector3::forward(), *hero.capsule(), 1, 3, true);
    ASSERT_TRUE(ahead.hit);
    EXPECT_NEAR(ahead.normal.z, -1, 1e-3f);
    EXPECT_FALSE(ForwardObstacleProbe(hero.transform(), Vector3::back(), *hero.capsule(), 1, 3, true).hit);
    EXPECT_FALSE(ForwardObstacleProbe(hero.transform(), Vector3::forward(), *hero.capsule(), 1, 1, true).hit);

    MoveStopProbe stop;
    // The probe is given the body and no direction, so a velocity towards the wall is set first.
    // At z = 0 the wall is still too far off and the weight stays 0.
    hero.body()->SetVelocity({0, 0, 2});
    stop.Update(*hero.body(), *hero.capsule(), 1, 0.1f);
    EXPECT_FALSE(stop.hit);
    EXPECT_EQ(stop.weight, 0);
    hero.body()->SetPosition({0, 0.05f, 1.5f});
    Steps(1);
    // Set again because the step in between may have changed the velocity.
    hero.body()->SetVelocity({0, 0, 2});
    // The weight builds up over time instead of jumping: three updates of 0.1 s at 8 per second
    // would make 2.4, which the cap holds at 1.
    for (int i = 0; i < 3; ++i)
        stop.Update(*hero.body(), *hero.capsule(), 1, 0.1f);
    EXPECT_TRUE(stop.hit);
    EXPECT_EQ(stop.weight, 1); // 8 per second over 0.3 s, capped at 1
}

TEST_F(Casts, StandingHeroReadsGroundDistanceNearZeroEvenWithTheCheckOff)
{
    Floor();
    TpController& hero = Hero({0, 0.05f, 0});
    Steps(20);
    EXPECT_LT(hero.groundDistance, 0.05f);
    // With the check off, isGrounded keeps its last value, here true although the hero hangs 3
    // units up. Code that needs the real height in this state must read groundDistance; the
    // tolerance leaves room for one step of falling.
    hero.disableCheckGround = true;
    hero.body()->SetPosition({0, 3, 0});
    Steps(1);
    EXPECT_TRUE(hero.isGrounded) << "the flag is left alone";
    EXPECT_NEAR(hero.groundDistance, 3, 0.05f) << "the distance is kept current";
}

using InputBindings = ControllerWorld;

TEST_F(InputBindings, HudHoldCountsAsHeldAndPressedInItsFirstFrame)
{
    TpInputBinding w{"W", "", "W"};
    Steps(1);
    EXPECT_FALSE(w.GetButton());
    // The hold is visible at once, with no step between the call and the reads. The pressed edge
    // lasts until the next step, while the held state stays until the release, which raises the up
    // edge just as directly.
    TpInputBinding::HoldTouch("W", true);
    EXPECT_TRUE(w.GetButton());
    EXPECT_TRUE(w.GetButtonDown());
    EXPECT_EQ(w.GetAxisRaw(), 1);
    Steps(1);
    EXPECT_TRUE(w.GetButton());
    EXPECT_FALSE(w.GetButtonDown());
    TpInputBinding::HoldTouch("W", false);
    EXPECT_TRUE(w.GetButtonUp());
    EXPECT_FALSE(w.GetButton());
    // Keyboard, and nothing while not in use.
    scripted().KeyDown(KeyCode::W);
    Steps(1);
    EXPECT_TRUE(w.GetButtonDown());
    // W is still down on the scripted keyboard, so the false that follows comes from the switch
    // and not from a released key.
    w.useInput = false;
    EXPECT_FALSE(w.GetButton());
    EXPECT_FALSE(w.inUse());
}

TEST_F(InputBindings, AxisReadsAVirtualAxisFirstAndUnknownNamesAsZero)
{
    TpInputBinding h = TpInputBinding::Axis("Horizontal");
    Axis("Horizontal", -0.5f);
    Steps(1);
    EXPECT_EQ(h.GetAxisRaw(), -0.5f);
    // "Stick" is not scripted as an input axis, so 0.75 can come only from the virtual one. An
    // unknown name reads as 0 and logs no error, so a binding may name an axis that does not
    // exist.
    engine::Input::RegisterVirtualAxis("Stick");
    engine::Input::SetVirtualAxis("Stick", 0.75f);
    EXPECT_EQ(TpInputBinding::Axis("Stick").GetAxisRaw(), 0.75f);
    EXPECT_EQ(TpInputBinding::Axis("NoSuchAxis").GetAxisRaw(), 0);
    EXPECT_TRUE(log().Errors().empty());
}

using HealthAndRagdoll = ControllerWorld;

TEST_F(HealthAndRagdoll, DeathRaisesOnceAndThrowsTheHeroIntoItsRagdoll)
{
    Floor();
    TpController& hero = Hero({0, 0.05f, 0});
    engine::SceneObject& bone = Make("Hips");
    bone.transform().SetParent(&hero.transform(), false);
    bone.transform().SetLocalPosition({0, 1, 0});
    bone.AddComponent<engine::SphereCollider>().SetRadius(0.15f);
    engine::Rigidbody& boneBody = bone.AddComponent<engine::Rigidbody>();
    // Added once the bone has its collider and body. By the time AddComponent returns, the bone is
    // kinematic, so it follows the animated hero until the ragdoll is activated.
    TpRagdoll& ragdoll = hero.gameObject().AddComponent<TpRagdoll>();
    EXPECT_TRUE(boneBody.isKinematic());
    int dead = 0;
    std::vector<float> damages;
    hero.onDead.Add([&](engine::SceneObject&) { ++dead; });
    hero.onReceiveDamage.Add([&](const TpDamage& d) { damages.push_back(d.value); });
    Steps(20);
    // Health starts at 100: the first hit leaves 40, the second would give -20 and is held at 0,
    // which raises onDead. The third hits a dead hero and is dropped before onReceiveDamage, so
    // two damages are recorded.
    hero.TakeDamage({60, {}});
    hero.TakeDamage({60, {}});
    hero.TakeDamage({60, {}});
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(damages, (std::vector<float>{60, 60}));
    EXPECT_EQ(hero.currentHealth, 0);
    EXPECT_TRUE(ragdoll.isActive());
    EXPECT_FALSE(boneBody.isKinematic());
    EXPECT_FALSE(hero.capsule()->enabled());
    EXPECT_FALSE(hero.animator()->enabled());
    // The bone starts about 1 up and its sphere has a radius of 0.15, so a centre below 0.3 means
    // that it lies on or near the floor.
    Seconds(1);
    EXPECT_LT(bone.transform().position().y, 0.3f) << "the bone falls to the floor";
    // Dead: input moves nothing.
    const Vector3 at = hero.transform().position();
    Axis("Vertical", 1);
    Seconds(0.5);
    EXPECT_EQ(hero.transform().position(), at);

    // Restores full health and clears the dead state, which brings isDead() back in line with
    // currentHealth.
    hero.ResetHealth();
    EXPECT_EQ(hero.currentHealth, 100);
    EXPECT_FALSE(hero.isDead());
}

TEST_F(HealthAndRagdoll, ALivingCharacterGetsUpAfterItsRagdollTimeTheDeadStayDown)
{
    Floor();
    TpController& hero = Hero({0, 0.05f, 0});
    TpRagdoll& ragdoll = hero.gameObject().AddComponent<TpRagdoll>();
    Steps(5);
    // Activated directly, without damage, so the hero is alive and recovery is allowed. Checks at
    // 2.9 s and 3.1 s bracket the moment of getting up, when capsule and body must work again.
    ragdoll.ActivateRagdoll(); // thrown, alive
    Seconds(2.9);
    EXPECT_TRUE(ragdoll.isActive());
    Seconds(0.2);
    EXPECT_FALSE(ragdoll.isActive());
    EXPECT_TRUE(hero.capsule()->enabled());
    EXPECT_FALSE(hero.body()->isKinematic());

    // More than the full 100, so this one hit kills. Five seconds is well past the recovery time
    // that has just been measured, yet the ragdoll stays active.
    hero.TakeDamage({200, {}});
    ASSERT_TRUE(ragdoll.isActive());
    Seconds(5);
    EXPECT_TRUE(ragdoll.isActive());
}

TEST_F(HealthAndRagdoll, UseActionAndTriggerStayReportThePlayer)
{
    Floor();
    engine::SceneObject& door = Make("Door");
    door.transform().SetPosition({0, 1, 3});
    auto& zone = door.AddComponent<engine::BoxCollider>();
    // Centred at z = 3 and 2 deep, the zone spans z = 2 to 4; the hero starts at z = 0, outside
    // it.
    zone.SetSize({2, 2, 2});
    zone.SetIsTrigger(true);
    TpUseAction& use = door.AddComponent<TpUseAction>();
    TpTriggerEvents& events = door.AddComponent<TpTriggerEvents>();
    std::vector<std::string> used;
    int stays = 0;
    use.onUse.Add([&](engine::SceneObject& p) { used.push_back(p.name()); });
    events.onStay.Add(
        [&](engine::SceneObject& p)
        {
            EXPECT_EQ(p.name(), "Hero");
            ++stays;
        });
    Hero({0, 0.05f, 0});
    Steps(10);
    // A press outside is not saved up for later: after the hero walks in, `used` ends with one
    // entry, from the second press.
    Press(KeyCode::E);
    Steps(2);
    EXPECT_TRUE(used.empty()) << "outside";
    EXPECT_EQ(stays, 0);
    Axis("Vertical", 1);
    Seconds(0.8);
    Axis("Vertical", 0);
    Steps(5);
    ASSERT_NE(use.playerInside(), nullptr);
    EXPECT_GT(stays, 0);
    Press(KeyCode::E);
    Steps(2);
    EXPECT_EQ(used, (std::vector<std::string>{"Hero"}));
}

} // namespace
} // namespace addons::controller::test
