/*
 * Lets small scenes run for a fixed number of physics steps and compares positions and velocities
 * with values worked out by hand. A step is 0.02 s; the floor's top lies at y = 0 and a ball has
 * radius 0.5, so a resting ball sits at 0.5. Tests build the objects, step, then read the results.
 * The first group covers rigidbody motion, the second capsules, friction, swept kinematic moves
 * and components filled from data.
 */
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace engine::physics_test
{
namespace
{

class PhysicsBody : public PhysicsFixture
{
};

TEST_F(PhysicsBody, FallsUnderGravityLandsOnBoxAndRests)
{
    Floor();
    Rigidbody& ball = Ball("Ball", {0, 3, 0});

    Steps(10); // 0.2 s of free fall, semi-implicit Euler: y = 3 - g dt² n(n+1)/2
    // With n = 10 the sum is 55, so the drop is 9.81 * 0.0004 * 55 = 0.216 and y is about 2.784.
    EXPECT_NEAR(ball.transform().position().y, 3.0f - 9.81f * 0.02f * 0.02f * 55.0f, 1e-3f);
    EXPECT_NEAR(ball.velocity().y, -9.81f * 0.2f, 1e-3f);

    // Three seconds: falling the 2.5 m takes about 0.71 s and the rest is for settling.
    Steps(150);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(ball.transform().position().x, 0.0f, 1e-3f);
    EXPECT_LT(ball.velocity().magnitude(), 0.05f);
}

TEST_F(PhysicsBody, BodyOfChildCollidersRestsOnItsLowestCollider)
{
    Floor();
    SceneObject& root = Make("Cart");
    root.transform().SetPosition({0, 2, 0});
    SceneObject& wheel = Make("Wheel");
    wheel.transform().SetParent(&root.transform(), false);
    wheel.transform().SetLocalPosition({0, -0.5f, 0});
    wheel.AddComponent<BoxCollider>().SetSize({2, 0.2f, 2});
    SceneObject& top = Make("Top");
    top.transform().SetParent(&root.transform(), false);
    top.transform().SetLocalPosition({0, 0.5f, 0});
    top.AddComponent<BoxCollider>().SetSize({1, 0.2f, 1});
    Rigidbody& body = root.AddComponent<Rigidbody>();

    Steps(200);
    // The lower box (half height 0.1) sits on the floor: the root is 0.6 above it.
    EXPECT_NEAR(root.transform().position().y, 0.6f, 0.02f);
    EXPECT_NEAR(top.transform().position().y, 1.1f, 0.02f);
    EXPECT_EQ(wheel.GetComponent<Collider>()->attachedRigidbody(), &body);
}

TEST_F(PhysicsBody, KinematicSwitchKeepsPosition)
{
    Rigidbody& ball = Ball("Ball", {0, 5, 0});
    Steps(20);
    const Vector3 before = ball.transform().position();
    // The ball must have moved by now, or holding still later would prove nothing.
    ASSERT_LT(before.y, 5.0f);

    ball.SetIsKinematic(true);
    Steps(20);
    EXPECT_EQ(ball.transform().position(), before);
    EXPECT_EQ(ball.position(), before);

    ball.SetIsKinematic(false);
    // The fall had reached about -3.92 m/s (20 steps of 0.1962); that speed is dropped, not
    // resumed.
    EXPECT_EQ(ball.velocity(), Vector3());
    Steps(1); // falls again, from rest
    // One step from rest drops 0.0039 m; with the old speed kept it would be about 0.082 m.
    EXPECT_NEAR(ball.transform().position().y, before.y - 9.81f * 0.02f * 0.02f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().x, before.x, 1e-6f);
}

struct ForceCase
{
    ForceMode mode;
    float mass;
    float expectedDv; // for a push of 10 along x
};

class PhysicsBodyForceModes : public PhysicsFixture, public ::testing::WithParamInterface<ForceCase>
{
};

// Force is scaled by the step and divided by mass, Acceleration just scaled, Impulse just divided,
// VelocityChange taken as it is. For mass 4 the push of 10 gives 10 * 0.02 / 4 = 0.05, then 0.2,
// 2.5 and 10.
TEST_P(PhysicsBodyForceModes, VelocityChangeFollowsModeAndMass)
{
    const ForceCase c = GetParam();
    Rigidbody& ball = Ball("Ball", {0, 0, 0});
    ball.SetUseGravity(false);
    ball.SetMass(c.mass);
    Steps(1); // joined the world

    ball.AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(ball.velocity().x, c.expectedDv, 1e-4f);
    Steps(1); // nothing left over for the next step
    EXPECT_NEAR(ball.velocity().x, c.expectedDv, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsBodyForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 1, 10 * 0.02f},
                                           ForceCase{ForceMode::Force, 4, 10 * 0.02f / 4},
                                           ForceCase{ForceMode::Acceleration, 1, 10 * 0.02f},
                                           ForceCase{ForceMode::Acceleration, 4, 10 * 0.02f},
                                           ForceCase{ForceMode::Impulse, 1, 10}, ForceCase{ForceMode::Impulse, 4, 2.5f},
                                           ForceCase{ForceMode::VelocityChange, 1, 10},
                                           ForceCase{ForceMode::VelocityChange, 4, 10}));

TEST_F(PhysicsBody, KinematicFollowsMovingParentAndPushesDynamicBodies)
{
    Floor();
    SceneObject& carrier = Make("Carrier");
    SceneObject& pusher = Make("Pusher");
    pusher.transform().SetParent(&carrier.transform(), false);
    // The box's front face starts at x = -2.5 and the ball's back at -0.5, a gap of 2 m.
    pusher.transform().SetLocalPosition({-3, 0.5f, 0});
    pusher.AddComponent<BoxCollider>().SetSize({1, 1, 1});
    Rigidbody& kin = pusher.AddComponent<Rigidbody>();
    kin.SetIsKinematic(true);
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(5);

    for (int i = 0; i < 100; ++i)
    {
        // Just the parent moves; the pusher's world position has to reach the physics body through
        // the hierarchy.
        carrier.transform().Translate({0.04f, 0, 0}, Space::World); // 2 m/s
        Steps(1);
        EXPECT_NEAR(kin.position().x, carrier.transform().position().x - 3.0f, 1e-4f);
    }
    // 100 * 0.04 = 4 m of travel takes the pusher from -3 to 1. Its front face is then at 1.5, so
    // a ball still touching it would be near x = 2.
    EXPECT_NEAR(pusher.transform().position().x, 1.0f, 1e-4f); // the body never moved its transform
    EXPECT_GT(ball.transform().position().x, 1.4f);            // pushed ahead of the box
}

TEST_F(PhysicsBody, TransformWriteTeleportsADynamicBody)
{
    Rigidbody& ball = Ball("Ball", {0, 10, 0});
    Steps(10);
    ball.transform().SetPosition({5, 20, 0});
    // Read after the move and before the step: a teleport keeps the velocity, so the expected y is
    // 20 plus one step of that fall, about 19.957.
    const Vector3 v = ball.velocity();
    Steps(1);
    EXPECT_NEAR(ball.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().y, 20.0f + (v.y - 9.81f * 0.02f) * 0.02f, 1e-3f);
}

TEST_F(PhysicsBody, DragBleedsSpeedPerStep)
{
    Rigidbody& ball = Ball("Ball", {0, 0, 0});
    ball.SetUseGravity(false);
    ball.SetDrag(1);
    ball.SetVelocity({10, 0, 0});
    Steps(1);
    EXPECT_NEAR(ball.velocity().x, 10.0f * (1 - 0.02f), 1e-3f);
    ball.SetDrag(100); // drag dt >= 1 stops the body in one step
    // Here 1 - 100 * 0.02 is -1; the factor stops at 0, otherwise the body would turn round.
    Steps(1);
    EXPECT_NEAR(ball.velocity().x, 0.0f, 1e-5f);
}

TEST_F(PhysicsBody, ExplosionPushesAwayAndFallsOffWithDistance)
{
    Rigidbody& near = Ball("Near", {2, 0, 0});
    Rigidbody& far = Ball("Far", {-6, 0, 0});
    Rigidbody& outside = Ball("Outside", {0, 0, 12});
    for (Rigidbody* b : {&near, &far, &outside})
        b->SetUseGravity(false);
    Steps(1);
    for (Rigidbody* b : {&near, &far, &outside})
        b->AddExplosionForce(100, {0, 0, 0}, 10, 0, ForceMode::Impulse);
    Steps(1);
    // Linear falloff measured to the centre: 100 * 0.8 = 80 at distance 2, and -100 * 0.4 = -40 at
    // distance 6. At 12, beyond the radius of 10, nothing arrives.
    EXPECT_NEAR(near.velocity().x, 100 * (1 - 2 / 10.0f), 1e-3f);
    EXPECT_NEAR(far.velocity().x, -100 * (1 - 6 / 10.0f), 1e-3f);
    EXPECT_EQ(outside.velocity(), Vector3());

    // The upwards modifier lowers the centre for the direction: the push gains an upward component.
    near.SetVelocity({});
    // Radius 0 means no falloff, so the full 100 stays. After one step at 80 m/s the ball is at x
    // = 3.6, and lowering the centre by 2 gives the direction (3.6, 2): about 48.6 of the push
    // points up.
    near.AddExplosionForce(100, {0, 0, 0}, 0, 2, ForceMode::Impulse);
    Steps(1);
    EXPECT_GT(near.velocity().y, 30.0f);
    EXPECT_NEAR(near.velocity().magnitude(), 100.0f, 1e-2f);
}

TEST_F(PhysicsBody, RestingBodySleepsAndAForceWakesIt)
{
    Floor();
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(300);
    EXPECT_TRUE(ball.IsSleeping());
    ball.AddForce({0, 500, 0});
    Steps(1);
    EXPECT_FALSE(ball.IsSleeping());
    EXPECT_GT(ball.velocity().y, 1.0f);
}

TEST_F(PhysicsBody, NoStepAtTimeScaleZeroOrFixedStepZero)
{
    Rigidbody& ball = Ball("Ball", {0, 5, 0});
    Steps(2);
    const int steps = world().stepCount();
    const Vector3 at = ball.transform().position();

    Time::SetTimeScale(0);
    Steps(30);
    EXPECT_EQ(world().stepCount(), steps);
    EXPECT_EQ(ball.transform().position(), at);

    // Time runs again, so the next check sees the zero fixed step alone.
    Time::SetTimeScale(1);
    Time::SetFixedDeltaTime(0);
    Steps(30);
    EXPECT_EQ(world().stepCount(), steps);

    Time::SetFixedDeltaTime(0.02f);
    Steps(3);
    // Exactly three: the time spent without steps leaves no backlog to be caught up.
    EXPECT_EQ(world().stepCount(), steps + 3);
    EXPECT_LT(ball.transform().position().y, at.y);
}

TEST_F(PhysicsBody, DisabledBodyKeepsItsVelocityForItsReturn)
{
    Rigidbody& ball = Ball("Ball", {0, 0, 0});
    ball.SetUseGravity(false);
    ball.SetVelocity({3, 0, 0});
    Steps(1);
    ball.gameObject().SetActive(false);
    const Vector3 at = ball.transform().position();
    Steps(10);
    EXPECT_EQ(ball.transform().position(), at);
    ball.gameObject().SetActive(true);
    Steps(1);
    EXPECT_NEAR(ball.velocity().x, 3.0f, 1e-4f);
    // One step of 3 m/s is 0.06 m, so the ten steps spent inactive are not made up for.
    EXPECT_NEAR(ball.transform().position().x, at.x + 3.0f * 0.02f, 1e-4f);
}

TEST_F(PhysicsBody, BadValuesAreLoggedAndClampedWithoutPoisoningTheWorld)
{
    Floor();
    Rigidbody& ball = Ball("Ball", {0, 2, 0});
    Rigidbody& lost = Ball("Lost", {5, 2, 0});
    ball.SetMass(0);
    EXPECT_GT(ball.mass(), 0.0f);
    SceneObject& flatObject = Make("Flat");
    flatObject.transform().SetPosition({-5, 0, 0});
    BoxCollider& flat = flatObject.AddComponent<BoxCollider>();
    flat.SetSize({0, -1, 2});
    // The zero side is raised to 0.0001 and the negative one loses its sign.
    EXPECT_EQ(flat.size(), Vector3(0.0001f, 1, 2));
    Steps(1);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    lost.transform().SetPosition({nan, 0, 0}); // keeps its last pose
    lost.AddForce({nan, 0, 0});
    lost.SetVelocity({0, nan, 0});

    Steps(150);
    EXPECT_GE(log().Errors().size(), 4u);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(lost.position().x, 5.0f, 1e-4f);
    RaycastHit hit;
    // NaN in one body could spoil queries for the others; the ray from y = 5 must still hit this
    // ball's top near y = 1.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vector3::down(), hit, 10));
    EXPECT_EQ(hit.collider.Get(), ball.GetComponent<Collider>());
}

} // namespace
} // namespace engine::physics_test

namespace engine::physics_test
{
namespace
{

class PhysicsShapes : public PhysicsFixture
{
};

struct CapsuleCase
{
    // Index of the capsule's long axis: 1 stands it upright, 0 and 2 lay it flat.
    int direction;
    float restingY; // of the centre, on the floor
};

class PhysicsCapsules : public PhysicsFixture, public ::testing::WithParamInterface<CapsuleCase>
{
};

TEST_P(PhysicsCapsules, CapsuleRestsOnTheSideItsAxisGives)
{
    const CapsuleCase c = GetParam();
    Floor();
    SceneObject& o = Make("Capsule");
    o.transform().SetPosition({0, 3, 0});
    CapsuleCollider& capsule = o.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.25f);
    // The height includes both round ends, so upright the centre rests at 2 / 2 = 1; lying down it
    // rests at the radius, 0.25.
    capsule.SetHeight(2);
    capsule.SetDirection(c.direction);
    Rigidbody& body = o.AddComponent<Rigidbody>();
    body.SetAngularDrag(5); // settle without rolling away
    Steps(250);
    EXPECT_NEAR(o.transform().position().y, c.restingY, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsCapsules,
                         ::testing::Values(CapsuleCase{1, 1.0f}, CapsuleCase{0, 0.25f}, CapsuleCase{2, 0.25f}));

TEST_F(PhysicsShapes, FrictionFromTheMaterialDecidesHowFarABoxSlides)
{
    SceneObject& floor = Floor();
    PhysicsMaterial ice;
    ice.dynamicFriction = 0;
    floor.GetComponent<Collider>()->SetMaterial(ice);
    // Both boxes start at z = -5 with 4 m/s along z, in lanes at x = -3 and 3, so their friction
    // is the one difference that matters.
    const auto slide = [&](float friction, float x)
    {
        SceneObject& o = Make("Box");
        o.transform().SetPosition({x, 0.5f, -5});
        BoxCollider& box = o.AddComponent<BoxCollider>();
        PhysicsMaterial m;
        m.dynamicFriction = friction;
        box.SetMaterial(m);
        Rigidbody& body = o.AddComponent<Rigidbody>();
        body.SetVelocity({0, 0, 4});
        return &body;
    };
    Rigidbody* slippery = slide(0, -3);
    Rigidbody* rough = slide(1, 3);
    Steps(50);
    EXPECT_NEAR(slippery->velocity().z, 4.0f, 0.05f); // product with the icy floor: no friction at all
    EXPECT_NEAR(rough->velocity().z, 4.0f, 0.05f);
    // Swapped while the boxes slide, so existing contacts must pick up the new value. The products
    // are now 0 * 1 = 0 and 1 * 1 = 1; the rough box slows by 9.81 m/s² and stops after about 0.41
    // s of the second.
    floor.GetComponent<Collider>()->SetMaterial(PhysicsMaterial{1, 1, 0});
    Steps(50);
    EXPECT_NEAR(slippery->velocity().z, 4.0f, 0.05f);
    EXPECT_LT(rough->velocity().z, 0.1f);
}

TEST_F(PhysicsShapes, MovePositionSweepsAKinematicBodyDuringTheStep)
{
    Floor();
    Rigidbody& pusher = Ball("Pusher", {-2, 0.5f, 0});
    pusher.SetIsKinematic(true);
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(2);
    for (int i = 1; i <= 50; ++i)
    {
        // The target moves on 0.06 m per step, 3 m/s; the first is -1.94 and the last is 1.
        pusher.MovePosition({-2 + 0.06f * i, 0.5f, 0});
        EXPECT_NEAR(pusher.transform().position().x, -2 + 0.06f * (i - 1), 1e-4f); // not before the step
        Steps(1);
        EXPECT_NEAR(pusher.transform().position().x, -2 + 0.06f * i, 1e-4f);
    }
    EXPECT_GT(ball.transform().position().x, 1.5f);
}

TEST_F(PhysicsShapes, FieldsSetFromDataShapeTheBody)
{
    class Context final : public ReadContext
    {
    public:
        void Error(std::string_view m) override { errors.emplace_back(m); }
        Object* ResolveReference(const nlohmann::json&) override { return nullptr; }
        std::vector<std::string> errors;
    } ctx;
    // Writes a field through reflection: the type gives the field, self turns the object into the
    // pointer that the reader expects, and the reader converts the JSON value. isTrigger is looked
    // up through "Collider", although the object is a BoxCollider.
    const auto set = [&](Object& target, const char* type, const char* field, const nlohmann::json& value)
    {
        const TypeInfo* info = Registry::Find(type);
        ASSERT_NE(info, nullptr) << type;
        const FieldInfo* f = info->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        EXPECT_TRUE(f->read(f->self(&target), value, ctx));
    };
    Floor();
    SceneObject& o = Make("Crate");
    o.transform().SetPosition({0, 3, 0});
    engine().BeginBuild(); // as the scene loader does: fields first, then Awake/OnEnable
    auto box = Registry::Find("BoxCollider")->createObject();
    auto body = Registry::Find("Rigidbody")->createObject();
    set(*box, "BoxCollider", "size", nlohmann::json::array({2, 0, 2}));
    set(*box, "Collider", "isTrigger", false);
    set(*body, "Rigidbody", "mass", 3);
    set(*body, "Rigidbody", "useGravity", true);
    set(*body, "Rigidbody", "constraints", 2 | 8 | 112); // free along Y only
    set(*body, "Rigidbody", "collisionDetectionMode", 1);
    set(*body, "Rigidbody", "maxLinearVelocity", 40);
    auto& boxRef =
        static_cast<BoxCollider&>(o.AddComponent(std::unique_ptr<Component>(static_cast<Component*>(box.release()))));
    auto& bodyRef =
        static_cast<Rigidbody&>(o.AddComponent(std::unique_ptr<Component>(static_cast<Component*>(body.release()))));
    engine().EndBuild();
    EXPECT_TRUE(ctx.errors.empty());
    EXPECT_EQ(bodyRef.mass(), 3.0f);
    // The number 2 | 8 | 112 is 122 and has to come out as exactly these three flags together.
    EXPECT_EQ(bodyRef.constraints(), RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionX |
                                         RigidbodyConstraints::FreezePositionZ);
    EXPECT_EQ(bodyRef.collisionDetectionMode(), CollisionDetectionMode::Continuous);
    EXPECT_EQ(bodyRef.maxLinearVelocity(), 40.0f);
    Steps(150);
    EXPECT_TRUE(log().Contains("size (2, 0, 2) clamped")); // the zero side from data, at build
    EXPECT_NEAR(o.transform().position().y, 0.0f, 0.05f);  // a 0.0001-thick crate lies on the floor
    EXPECT_EQ(boxRef.attachedRigidbody(), &bodyRef);
}

} // namespace
} // namespace engine::physics_test
