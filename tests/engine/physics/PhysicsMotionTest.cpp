// Frozen axes, continuous collision and the speed limit, on the hero's capsule (height 1.8, radius 0.3) at 50 Hz.

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace engine::physics_test
{
namespace
{

class PhysicsMotion : public PhysicsFixture
{
protected:
    // The defaults describe a character driven by velocity: it cannot tip over, and its motion is
    // swept. Position is given at the feet.
    Rigidbody& Hero(const Vector3& feet, RigidbodyConstraints constraints = RigidbodyConstraints::FreezeRotation,
                    CollisionDetectionMode mode = CollisionDetectionMode::Continuous)
    {
        SceneObject& o = Make("Hero");
        o.transform().SetPosition(feet);
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.SetHeight(1.8f);
        capsule.SetRadius(0.3f);
        // Half the height, so the capsule spans y = 0 to 1.8 above the object's origin, and
        // position y = 0 means standing on ground at 0.
        capsule.SetCenter({0, 0.9f, 0});
        auto& body = o.AddComponent<Rigidbody>();
        body.SetMass(70);
        body.SetConstraints(constraints);
        body.SetCollisionDetectionMode(mode);
        return body;
    }
    // A 400 m square of two triangles at y = 0, facing up.
    SceneObject& MeshFloor()
    {
        SceneObject& o = Make("MeshFloor");
        // The index order decides which side is the front. For the first triangle (b - a) x (c -
        // a) is (0, 0, 400) x (400, 0, 400) = (0, 160000, 0), which points up; the second comes
        // out the same way. Reversed indices would turn the floor's front downwards.
        o.AddComponent<MeshCollider>().SetMesh({{-200, 0, -200}, {-200, 0, 200}, {200, 0, 200}, {200, 0, -200}},
                                               {0, 1, 2, 0, 2, 3});
        return o;
    }
    // Compares only the up axes, so turning about the vertical does not count as tilt.
    static float TiltDegrees(const Rigidbody& body) { return Vector3::Angle(body.transform().up(), Vector3::up()); }
};

TEST_F(PhysicsMotion, VelocityDrivenCapsuleWithFrozenRotationStaysUprightTurningAndRunning)
{
    StaticBox("Ground", {0, -0.5f, 0}, {400, 1, 400});
    Rigidbody& hero = Hero({0, 0, 0});
    float heading = 0;
    float maxTilt = 0;
    for (int step = 0; step < 500; ++step) // 10 s
    {
        // 90 x 0.02 is 1.8 degrees a step, so 500 steps add up to 900 degrees, two and a half
        // turns.
        heading += 90.0f * static_cast<float>(kStep); // a quarter turn a second
        const Quaternion turn = Quaternion::Euler(0, heading, 0);
        hero.MoveRotation(turn);
        const Vector3 run = turn * Vector3::forward() * 5.0f;
        // Only the horizontal part is driven. The vertical velocity is handed back as it was,
        // which leaves falling and ground contact to the simulation.
        hero.SetVelocity({run.x, hero.velocity().y, run.z});
        Steps(1);
        maxTilt = std::max(maxTilt, TiltDegrees(hero));
    }
    EXPECT_LT(maxTilt, 0.01f);
    EXPECT_NEAR(hero.transform().position().y, 0.0f, 0.05f);
    // Repeat brings the 900 degrees down to 180, far from the jump between 360 and 0, so a plain
    // difference is enough.
    EXPECT_NEAR(hero.transform().eulerAngles().y, Mathf::Repeat(heading, 360.0f), 0.5f);
    // The start lies on the circle, and after two and a half turns the hero is on its opposite
    // side, about 6.4 m away. The bound of 1 m is therefore loose.
    EXPECT_GT(hero.transform().position().magnitude(), 1.0f); // it ran (in circles of about 3.2 m)
}

TEST_F(PhysicsMotion, FrozenPositionAxesHoldThroughGravityForcesAndVelocityWrites)
{
    Rigidbody& body = Ball("Ball", {1, 5, 2});
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ);
    // Velocity and impulse both push along the frozen axes, so neither way of writing motion may
    // get past the constraints. Only x is free: 1 m/s for 50 steps of 0.02 s moves the ball from x
    // = 1 to x = 2.
    body.SetVelocity({1, 3, 4});
    body.AddForce({0, 100, 100}, ForceMode::Impulse);
    Steps(50);
    const Vector3 p = body.transform().position();
    EXPECT_NEAR(p.x, 2.0f, 1e-3f);
    EXPECT_FLOAT_EQ(p.y, 5.0f);
    EXPECT_FLOAT_EQ(p.z, 2.0f);
    EXPECT_FLOAT_EQ(body.velocity().y, 0.0f);

    body.SetConstraints(RigidbodyConstraints::None); // released: it falls again
    Steps(10);
    // Under gravity near 9.8 m/s2, 0.2 s of free fall is about 0.2 m, so the ball should be near
    // 4.8.
    EXPECT_LT(body.transform().position().y, 4.9f);
}

TEST_F(PhysicsMotion, A9KmPerSecondBodyStopsAtAOneMetreWall)
{
    StaticBox("Wall", {50, 0, 0}, {1, 10, 10});
    Rigidbody& slug = Ball("Slug", {0, 0, 0}, 0.3f);
    slug.SetUseGravity(false);
    slug.SetCollisionDetectionMode(CollisionDetectionMode::Continuous);
    // 9000 x 0.02 is 180 m in one step, so the end positions of the steps never lie near the wall
    // unless the motion is swept.
    slug.SetVelocity({9000, 0, 0});
    Steps(5);
    // The wall's face is at 50 - 0.5 = 49.5 and the centre stops a radius before it, at 49.2, with
    // 0.02 allowed for penetration. The lower bound of 49.0 shows that the body did reach the wall
    // and was not stopped early.
    EXPECT_LT(slug.transform().position().x, 49.5f - 0.3f + 0.02f);
    EXPECT_GT(slug.transform().position().x, 49.0f);
    EXPECT_LT(slug.velocity().x, 1.0f);

    // The same body discrete goes straight through.
    Rigidbody& ghost = Ball("Ghost", {0, 3, 0}, 0.3f);
    ghost.SetUseGravity(false);
    // The collision mode is left at its default here. At y = 3 the path still crosses the wall,
    // which reaches from -5 to 5, and it clears the slug resting at y = 0.
    ghost.SetVelocity({9000, 0, 0});
    Steps(1);
    EXPECT_GT(ghost.transform().position().x, 100.0f);
}

// Adds nothing to the fixture; it gives the start-overlap test further down its own suite name.
class PhysicsQueriesOfStartOverlaps : public PhysicsFixture
{
};

struct Drop
{
    // "mesh" selects the triangle floor; any other text builds the slab.
    const char* ground;
    // Downward speed in m/s, given as a positive number and negated when it is applied.
    float speed;
};
// Derives from PhysicsMotion rather than the plain fixture because it needs Hero and MeshFloor.
class PhysicsDrop : public PhysicsMotion, public ::testing::WithParamInterface<Drop>
{
};

TEST_P(PhysicsDrop, FastCapsuleStaysOnTopOfAnyGround)
{
    const Drop d = GetParam();
    if (std::string(d.ground) == "mesh")
        MeshFloor();
    else
        StaticBox("Slab", {0, -0.15f, 0}, {40, 0.3f, 40});
    // The feet start 4 m above the ground. At 45 m/s a step covers 0.9 m, three times the slab's
    // 0.3 m, and the mesh has no thickness at all, so an unswept capsule could end a step below
    // either ground.
    Rigidbody& hero = Hero({0, 4, 0});
    hero.SetVelocity({0, -d.speed, 0});
    // Any value above the start height of 4 works, since the first step replaces it.
    float lowest = 10;
    for (int step = 0; step < 100; ++step)
    {
        Steps(1);
        // Tracked at every step, because a hero that sinks in and is pushed out again would still
        // pass the checks on the final position.
        lowest = std::min(lowest, hero.transform().position().y);
    }
    EXPECT_GT(lowest, -0.05f);
    EXPECT_NEAR(hero.transform().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(hero.velocity().y, 0.0f, 0.1f);
}

// Test names are ground plus whole speed, such as "mesh20". GoogleTest needs them unique, so two
// speeds on one ground must differ in their whole part.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsDrop,
                         ::testing::Values(Drop{"mesh", 20}, Drop{"mesh", 45}, Drop{"slab", 20}, Drop{"slab", 45}),
                         [](const auto& info)
                         { return std::string(info.param.ground) + std::to_string(int(info.param.speed)); });

TEST_F(PhysicsMotion, FastContinuousCapsuleSlidesAlongTheGroundItStandsOn)
{
    MeshFloor();
    Rigidbody& hero = Hero({0, 0, 0});
    for (int step = 0; step < 50; ++step) // 1 s at 30 m/s, 0.6 m a step along the ground
    {
        hero.SetVelocity({30, hero.velocity().y, 0});
        Steps(1);
    }
    // 50 steps of 0.6 m make 30 m. The tolerance is just over one step of travel, so a sweep that
    // kept catching on the ground under the feet would fail here.
    EXPECT_NEAR(hero.transform().position().x, 30.0f, 0.7f);
    EXPECT_NEAR(hero.transform().position().y, 0.0f, 0.05f);
}

TEST_F(PhysicsMotion, SpeedLimitHoldsAfterEachStep)
{
    Rigidbody& ball = Ball("Ball", {0, 0, 0});
    ball.SetUseGravity(false);
    ball.SetMaxLinearVelocity(10);
    // The speed is 50, as 30, 40 and 50 form a right triangle. Limited to 10 it keeps its
    // direction and becomes (6, 0, 8), hence the 6 x 0.02 = 0.12 m expected in x.
    ball.SetVelocity({30, 0, 40});
    Steps(1);
    EXPECT_NEAR(ball.velocity().magnitude(), 10.0f, 1e-3f);
    EXPECT_NEAR(ball.transform().position().x, 6.0f * 0.02f, 1e-4f);
    ball.SetMaxLinearVelocity(-1);
    EXPECT_TRUE(log().Contains("maximum linear velocity -1 is not >= 0"));
    ball.SetVelocity({30, 0, 40});
    Steps(1);
    // After the logged -1, the earlier limit of 10 no longer applies, and the same velocity keeps
    // its full 50 m/s.
    EXPECT_NEAR(ball.velocity().magnitude(), 50.0f, 1e-3f);
}

// ---- Casts that see what they start in --------------------------------------------------------------------

CastOptions Overlapping(const SceneObject* self)
{
    CastOptions options;
    options.reportStartOverlaps = true;
    // May be null, as in the start-overlap test, and then no object is left out.
    options.ignore = self;
    return options;
}

// The controller's ground probe: a 0.2 m sphere from 0.2 m above the feet, straight down, the hero left out.
float GroundDistance(const Rigidbody& hero)
{
    // The sphere's lowest point starts exactly at the feet, so the hit distance is the gap between
    // feet and ground. Feet slightly in the ground make the sphere start in an overlap, which the
    // options report as distance 0 instead of skipping the floor.
    RaycastHit hit;
    const bool found = Physics::SphereCast(hero.transform().position() + Vector3::up() * 0.2f, 0.2f, Vector3::down(),
                                           hit, 10.0f, Physics::kDefaultRaycastLayers, QueryTriggerInteraction::Ignore,
                                           Overlapping(&hero.gameObject()));
    // With no ground within 10 m the result is infinity, so it can't pass for a small distance.
    return found ? hit.distance : Physics::kInfinity;
}

// Probes from inside the contact callbacks, as the controller's landing and crash checks do.
class Prober final : public Behaviour
{
public:
    std::vector<std::string> entered;
    // -1 marks "not probed yet". A probe never gives a negative distance, so only the first
    // contact writes this.
    float groundAtTouchDown = -1;
    bool wallProbeHit = false;
    void OnCollisionEnter(const Collision& c) override
    {
        const std::string other = c.gameObject()->name();
        entered.push_back(other);
        // Dereferenced without a check: the prober has to sit on an object that has a Rigidbody.
        Rigidbody& self = *GetComponent<Rigidbody>();
        if (groundAtTouchDown < 0) groundAtTouchDown = GroundDistance(self);
        if (other == "Wall")
        {
            const Vector3 feet = transform().position();
            RaycastHit hit;
            // Points 0.3 and 1.5 above the feet with radius 0.3 rebuild the hero's own capsule, 0
            // to 1.8, swept 0.5 m ahead. The hit only counts if it is the collider this callback
            // was called for and its normal points back along -x, so a floor hit at the feet does
            // not pass.
            wallProbeHit = Physics::CapsuleCast(feet + Vector3::up() * 0.3f, feet + Vector3::up() * 1.5f, 0.3f,
                                                transform().forward(), hit, 0.5f, Physics::kDefaultRaycastLayers,
                                                QueryTriggerInteraction::Ignore, Overlapping(&gameObject())) &&
                           hit.collider.Get() == c.collider.Get() && hit.normal.x < -0.9f;
        }
    }
};

TEST_F(PhysicsMotion, GroundCastOfARestingHeroIsAboutZero)
{
    Floor();
    Rigidbody& hero = Hero({0, 0, 0});
    Steps(100);
    EXPECT_NEAR(GroundDistance(hero), 0.0f, 0.02f);
    // The default cast leaves out what it starts in, so it may miss the ground under a resting hero; it never
    // reports the hero's own capsule.
    const auto hits =
        Physics::SphereCastAll(hero.transform().position() + Vector3::up() * 0.2f, 0.2f, Vector3::down(), 10.0f);
    // The loop may run zero times; an empty result is accepted.
    for (const RaycastHit& h : hits)
        EXPECT_NE(h.collider.Get(), hero.GetComponent<Collider>());
}

class PhysicsFall : public PhysicsMotion, public ::testing::WithParamInterface<float>
{
};

TEST_P(PhysicsFall, GroundCastAtTouchDownIsWithinATenthAndTheHeroNeverSinks)
{
    Floor();
    Rigidbody& hero = Hero({0, GetParam(), 0});
    auto& prober = hero.gameObject().AddComponent<Prober>();
    float lowest = GetParam();
    // Ends at the first contact. A 20 m fall takes about 2 s, roughly 100 steps, so 150 leave
    // room.
    for (int step = 0; step < 150 && prober.entered.empty(); ++step)
    {
        Steps(1);
        lowest = std::min(lowest, hero.transform().position().y);
    }
    // Exactly one contact, with the floor. It is an ASSERT because the probe values below mean
    // nothing if no contact came.
    ASSERT_EQ(prober.entered, std::vector<std::string>{"Floor"});
    // Also proves that the probe ran, since the untouched value is -1.
    EXPECT_GE(prober.groundAtTouchDown, 0.0f);
    // After a 20 m fall the hero moves at about 20 m/s, 0.4 m a step. A callback that saw the
    // position from before the step could be off by far more than 0.1.
    EXPECT_LE(prober.groundAtTouchDown, 0.1f);
    Steps(50);
    lowest = std::min(lowest, hero.transform().position().y);
    EXPECT_GT(lowest, -0.05f);
    EXPECT_NEAR(GroundDistance(hero), 0.0f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsFall, ::testing::Values(5.5f, 10.0f, 20.0f));

TEST_F(PhysicsMotion, ForwardProbeInsideCollisionEnterHitsTheWall)
{
    Floor();
    StaticBox("Wall", {3.3f, 2, 0}, {0.6f, 4, 6}); // its face at x = 3
    Rigidbody& hero = Hero({0, 0, 0});
    // The prober casts along the transform's forward, so the hero must face the wall and not
    // merely move towards it.
    hero.transform().SetRotation(Quaternion::Euler(0, 90, 0)); // facing +x
    auto& prober = hero.gameObject().AddComponent<Prober>();
    for (int step = 0; step < 100 && !prober.wallProbeHit; ++step)
    {
        // Set again each step, since contact with the wall takes the speed away. At 0.16 m a step
        // the 2.7 m to the wall need about 17 steps.
        hero.SetVelocity({8, hero.velocity().y, 0});
        Steps(1);
    }
    EXPECT_NE(std::find(prober.entered.begin(), prober.entered.end(), "Wall"), prober.entered.end());
    EXPECT_TRUE(prober.wallProbeHit);
    EXPECT_LT(hero.transform().position().x, 3.0f - 0.3f + 0.02f);
}

TEST_F(PhysicsQueriesOfStartOverlaps, StartOverlapsOnlyWhenAskedAtDistanceZeroWithASeparatingNormal)
{
    SceneObject& floor = Floor();
    SceneObject& crate = StaticBox("Crate", {0, 0.5f, 3}, {1, 1, 1});
    const Vector3 start{0, 0.1f, 0}; // a 0.3 sphere sunk 0.2 into the floor
    RaycastHit hit;
    // By default a cast leaves out what it starts in, and nothing else lies below the floor.
    EXPECT_FALSE(Physics::SphereCast(start, 0.3f, Vector3::down(), hit, 5.0f));

    CastOptions options = Overlapping(nullptr);
    ASSERT_TRUE(Physics::SphereCast(start, 0.3f, Vector3::down(), hit, 5.0f, Physics::kDefaultRaycastLayers,
                                    QueryTriggerInteraction::UseGlobal, options));
    EXPECT_EQ(hit.collider.Get(), floor.GetComponent<Collider>());
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_GT(hit.normal.y, 0.99f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.01f);

    // All hits: the floor at 0, the crate ahead; a filter leaves out the floor; ignoring the floor's object too.
    auto all = Physics::SphereCastAll(start, 0.3f, Vector3::forward(), 5.0f, Physics::kDefaultRaycastLayers,
                                      QueryTriggerInteraction::UseGlobal, options);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].distance, 0.0f);
    EXPECT_EQ(all[1].collider.Get(), crate.GetComponent<Collider>());
    // The crate's face is at z = 3 - 0.5 = 2.5, and the sphere's centre stops a radius of 0.3
    // before it.
    EXPECT_NEAR(all[1].distance, 2.2f, 0.01f);
    // Returning true keeps a collider, so this rejects the floor alone.
    options.filter = [&](const Collider& c) { return &c.gameObject() != &floor; };
    all = Physics::SphereCastAll(start, 0.3f, Vector3::forward(), 5.0f, Physics::kDefaultRaycastLayers,
                                 QueryTriggerInteraction::UseGlobal, options);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider.Get(), crate.GetComponent<Collider>());
    // Cleared so that the next cast depends on ignore by itself.
    options.filter = nullptr;
    options.ignore = &floor;
    all = Physics::CapsuleCastAll(start, start + Vector3::up(), 0.3f, Vector3::forward(), 5.0f,
                                  Physics::kDefaultRaycastLayers, QueryTriggerInteraction::UseGlobal, options);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider.Get(), crate.GetComponent<Collider>());
}

class PhysicsTracking : public PhysicsFixture
{
};

TEST_F(PhysicsTracking, AMovedStaticColliderIsSeenAtTheNextStep)
{
    std::vector<SceneObject*> posts;
    // Unit boxes 3 m apart: a ray down at one post's x cannot meet its neighbours. The posts later
    // move only in z, which keeps this true.
    for (int i = 0; i < 8; ++i)
        posts.push_back(&StaticBox("Post" + std::to_string(i), {static_cast<float>(i) * 3, 0, 0}, {1, 1, 1}));
    Steps(100); // long still: looked at only in turn
    for (int i = 0; i < 8; ++i)
    {
        // One post moves at a time and gets a single step, so being picked up late in a rotation
        // over resting colliders would show as a miss.
        posts[i]->transform().SetPosition({static_cast<float>(i) * 3, 0, 10});
        Steps(1);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({static_cast<float>(i) * 3, 5, 10}, Vector3::down(), hit, 10)) << i;
        EXPECT_EQ(hit.collider.Get(), posts[i]->GetComponent<Collider>());
        // The old place must be empty too, or the collider would have been duplicated rather than
        // moved.
        EXPECT_FALSE(Physics::Raycast({static_cast<float>(i) * 3, 5, 0}, Vector3::down(), 10)) << i;
    }
    // A layer change is reported too: a mask that leaves the new layer out misses it at the next step.
    posts[5]->SetLayer(9);
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({15, 5, 10}, Vector3::down(), 10, ~(1 << 9)));
    EXPECT_TRUE(Physics::Raycast({15, 5, 10}, Vector3::down(), 10, 1 << 9));

    // Removed colliders stop their reports; the transform stays usable.
    Destroy(*posts[0]->GetComponent<Collider>());
    Steps(1);
    posts[0]->transform().SetPosition({0, 0, 20});
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({0, 5, 20}, Vector3::down(), 10));
}

} // namespace
} // namespace engine::physics_test
