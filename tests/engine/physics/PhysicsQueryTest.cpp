/*
 * Runs ray, sphere, capsule and overlap queries against hand-placed scenes and compares the
 * collider, distance and normal they give with values that can be worked out on paper. Expected
 * distances run to the surface: the box centre less half its size, less the radius of a swept
 * shape. Several tests query without stepping, because added or resized colliders are visible at
 * once, while a moved transform needs a step or SyncTransforms. Parameter tables cover the trigger
 * rules, casts that start in contact, and invalid input.
 */
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace engine::physics_test
{
namespace
{

class PhysicsQuery : public PhysicsFixture
{
protected:
    // Unit boxes on the +Z axis: "Near" at z = 5 (layer 8), "Mid" at z = 10, "Far" at z = 15.
    void Row()
    {
        // Near alone is on layer 8 and the other two are on layer 0, so a mask can separate them.
        StaticBox("Near", {0, 0, 5}, {1, 1, 1}, 8);
        StaticBox("Mid", {0, 0, 10}, {1, 1, 1});
        StaticBox("Far", {0, 0, 15}, {1, 1, 1});
    }
    // Gives "none" for a hit whose collider is empty or destroyed, so a failed check prints a name
    // instead of dereferencing null.
    static std::string NameOf(const RaycastHit& h) { return h.collider ? h.collider->gameObject().name() : "none"; }
};

TEST_F(PhysicsQuery, RaycastReturnsTheNearestHitWithPointNormalDistance)
{
    Row();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit)); // the direction need not be unit length
    EXPECT_EQ(NameOf(hit), "Near");
    // The face is at 5 - 0.5 = 4.5. The distance is in metres, not in multiples of the direction's
    // length, which would give 2.25.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit.transform(), &hit.collider->transform());

    // Ends 0.1 short of the face. The next ray passes at y = 2, above boxes that reach only 0.5.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 4.4f));
    EXPECT_FALSE(Physics::Raycast({0, 2, 0}, {0, 0, 1}));
}

TEST_F(PhysicsQuery, AHitKeptPastItsColliderReadsAsGone)
{
    Row();
    RaycastHit kept;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, kept));
    // The hit, a copy of it and a Ref made from it must all notice the collider's end, not just
    // the object the query filled in.
    RaycastHit copy = kept;
    const Ref<Collider> asRef = kept.collider;
    EXPECT_EQ(asRef.Get(), kept.collider.Get());
    Destroy(*kept.collider);
    // Lets the destruction take effect before the replacement is created.
    Steps(1);
    StaticBox("Newer", {0, 0, 5}, {1, 1, 1}); // may reuse what the freed collider held
    Steps(1);
    // None of the old handles may lead to "Newer", although it stands in the same place.
    EXPECT_FALSE(kept.collider);
    EXPECT_EQ(copy.collider.Get(), nullptr);
    EXPECT_EQ(copy.transform(), nullptr);
    EXPECT_EQ(asRef.Get(), nullptr);
    EXPECT_EQ(static_cast<Ref<Collider>>(kept.collider).Get(), nullptr);
    RaycastHit fresh;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, fresh));
    EXPECT_EQ(NameOf(fresh), "Newer");
}

TEST_F(PhysicsQuery, RaycastAllIsSortedWithOneHitPerCollider)
{
    Row();
    // Cast from the far end, so the sorted order is the reverse of the order of creation. The
    // faces are at 20 - 15.5 = 4.5 and 20 - 5.5 = 14.5.
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 20}, {0, 0, -1}, 100);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(NameOf(hits[0]), "Far");
    EXPECT_EQ(NameOf(hits[1]), "Mid");
    EXPECT_EQ(NameOf(hits[2]), "Near");
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 14.5f, 1e-3f);
}

TEST_F(PhysicsQuery, LayerMaskSkipsLayers)
{
    Row();
    RaycastHit hit;
    // Inverting the bit keeps every layer except 8; the mask below keeps layer 8 alone.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, ~(1 << 8)));
    EXPECT_EQ(NameOf(hit), "Mid");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, 1 << 8));
    EXPECT_EQ(NameOf(hit), "Near");
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 100, LayerMask::GetMask("Default")).size(), 2u);

    // The default mask leaves out "Ignore Raycast".
    StaticBox("Hidden", {0, 0, 2}, {1, 1, 1}, LayerMask::NameToLayer("Ignore Raycast"));
    // Hidden stands in front of the others, so getting "Near" means it was skipped and not just
    // sorted behind.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Near");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers));
    EXPECT_EQ(NameOf(hit), "Hidden");
}

struct TriggerCase
{
    // The world-wide setting, which matters only when interaction is UseGlobal. Ignore and Collide
    // override it, as the last two rows of the table show.
    bool global;
    QueryTriggerInteraction interaction;
    const char* expected;
};

class PhysicsQueryTriggers : public PhysicsQuery, public ::testing::WithParamInterface<TriggerCase>
{
};

TEST_P(PhysicsQueryTriggers, TriggerRuleDecidesWhetherTriggersAreHit)
{
    const TriggerCase c = GetParam();
    Row();
    // The trigger stands in front of Near, so the name of the first hit tells whether triggers
    // counted.
    StaticBox("Zone", {0, 0, 2}, {1, 1, 1}).GetComponent<Collider>()->SetIsTrigger(true);
    Physics::SetQueriesHitTriggers(c.global);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 100, Physics::kAllLayers, c.interaction));
    EXPECT_EQ(NameOf(hit), c.expected);
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit, 100, Physics::kAllLayers, c.interaction));
    EXPECT_EQ(NameOf(hit), c.expected);
    // Lies wholly inside Zone and reaches nothing else, so the answer is one collider or none.
    const auto overlap = Physics::OverlapSphere({0, 0, 2}, 0.1f, Physics::kAllLayers, c.interaction);
    EXPECT_EQ(overlap.size(), std::string(c.expected) == "Zone" ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsQueryTriggers,
                         ::testing::Values(TriggerCase{true, QueryTriggerInteraction::UseGlobal, "Zone"},
                                           TriggerCase{false, QueryTriggerInteraction::UseGlobal, "Near"},
                                           TriggerCase{true, QueryTriggerInteraction::Ignore, "Near"},
                                           TriggerCase{false, QueryTriggerInteraction::Collide, "Zone"}));

TEST_F(PhysicsQuery, SphereAndCapsuleCastsStopAtTheFirstSurface)
{
    Floor();
    StaticBox("Post", {0, 1, 6}, {1, 2, 1});
    RaycastHit hit;
    // From y = 5 the centre travels 4.5 m until the sphere's lowest point meets the floor. The
    // distance is that of the centre, while the hit point lies on the surface.
    ASSERT_TRUE(Physics::SphereCast({0, 5, 0}, 0.5f, Vector3::down(), hit, 10));
    EXPECT_EQ(NameOf(hit), "Floor");
    EXPECT_NEAR(hit.distance, 4.5f, 0.02f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-2f);

    // A standing capsule swept along +Z meets the post's face at z = 5.5 with its side.
    ASSERT_TRUE(Physics::CapsuleCast({0, 0.8f, 0}, {0, 1.6f, 0}, 0.3f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(NameOf(hit), "Post");
    EXPECT_NEAR(hit.distance, 5.5f - 0.3f, 0.02f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-2f);
    // Raised above the post, it passes.
    EXPECT_FALSE(Physics::CapsuleCast({0, 2.5f, 0}, {0, 3.5f, 0}, 0.3f, {0, 0, 1}, hit, 20));

    const auto all = Physics::SphereCastAll({0, 1, -5}, 0.25f, {0, 0, 1}, 20);
    ASSERT_EQ(all.size(), 1u); // the floor is touched from the start and not reported
    EXPECT_EQ(NameOf(all[0]), "Post");
}

TEST_F(PhysicsQuery, OverlapSphereFindsTouchingCollidersNearestFirst)
{
    StaticBox("A", {3, 0, 0}, {1, 1, 1});
    StaticBox("B", {1.5f, 0, 0}, {1, 1, 1}, 8);
    StaticBox("C", {10, 0, 0}, {1, 1, 1});
    Rigidbody& ball = Ball("Ball", {0, 0, 2});
    ball.SetUseGravity(false);

    // Nearest surfaces are at 1.0 for B, 1.5 for Ball, 2.5 for A and 9.5 for C, so C is out of
    // reach. A was created before B, so the order of creation would fail.
    const auto found = Physics::OverlapSphere({0, 0, 0}, 3);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0]->gameObject().name(), "B");
    EXPECT_EQ(found[1]->gameObject().name(), "Ball");
    EXPECT_EQ(found[2]->gameObject().name(), "A");
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 3, ~(1 << 8)).size(), 2u);
    // The box's face is at z = 0.5. This sphere reaches back to 0.4 and touches it; the next one
    // reaches 0.6 and misses.
    EXPECT_TRUE(Physics::CheckSphere({10, 0, 0.6f}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({10, 0, 0.8f}, 0.2f));
}

TEST_F(PhysicsQuery, CastHitsTheChildColliderOfACompoundBody)
{
    SceneObject& car = Make("Car");
    car.transform().SetPosition({0, 0, 10});
    for (const auto& [name, x] : {std::pair{"Left", -2.0f}, std::pair{"Right", 2.0f}})
    {
        SceneObject& piece = Make(name);
        // Parented before the local position is set, so the pieces end up at x = -2 and x = 2
        // beside the car's centre, at z = 10.
        piece.transform().SetParent(&car.transform(), false);
        piece.transform().SetLocalPosition({x, 0, 0});
        piece.AddComponent<BoxCollider>();
    }
    Rigidbody& body = car.AddComponent<Rigidbody>();
    body.SetUseGravity(false);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Right");
    // The collider belongs to the child, the body to the parent: a hit must name both.
    EXPECT_EQ(hit.rigidbody(), &body);
    EXPECT_NEAR(hit.distance, 9.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-2, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Left");
    // The pieces leave x = -1.5 to 1.5 open, so a ray through the middle would hit only if the
    // body were treated as one solid shape.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
}

TEST_F(PhysicsQuery, MeshColliderIsHitFromItsFrontAndCarriesBodies)
{
    // Two triangles of a 20 x 20 floor at y = 0, facing up.
    SceneObject& ground = Make("Ground");
    ground.AddComponent<MeshCollider>().SetMesh({{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}},
                                                {0, 1, 2, 0, 2, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({1, 5, 1}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_FALSE(Physics::Raycast({1, -5, 1}, Vector3::up())); // back face

    Rigidbody& ball = Ball("Ball", {0, 2, 0});
    Steps(100);
    // At rest the centre is one radius above the mesh.
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsQuery, QueriesSeeCollidersAddedAndResizedThisFrame)
{
    BoxCollider& box = *StaticBox("Box", {0, 0, 5}, {1, 1, 1}).GetComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit)); // before any step
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    // The box grows both ways from its centre, so the face moves from 4.5 to 5 - 1.5 = 3.5.
    // Shifting the centre by -1 then brings it to 2.5.
    box.SetSize({1, 1, 3});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    box.SetCenter({0, 0, -1});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

    // A moved transform is seen after the next step (or an explicit sync).
    box.transform().SetPosition({0, 0, 8});
    Physics::SyncTransforms();
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    // The new size and centre still apply: 8 - 1 - 1.5 = 5.5.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
}

TEST_F(PhysicsQuery, MovedStaticColliderIsFollowedWithinAFewSteps)
{
    SceneObject& wall = StaticBox("Wall", {0, 0, 10}, {4, 4, 1});
    Steps(100); // long at rest
    wall.transform().SetPosition({0, 0, 6});
    // A collider long at rest is given eight steps here to be noticed, before its face is expected
    // at 6 - 0.5 = 5.5.
    Steps(8);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5.5f, 1e-3f);
    // While it keeps moving it is followed every step.
    for (int i = 1; i <= 5; ++i)
    {
        wall.transform().SetPosition({0, 0, 6.0f + i});
        Steps(1);
        ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
        EXPECT_NEAR(hit.distance, 5.5f + i, 1e-3f);
    }
}

// A cast shape placed against a surface (exactly or within rounding), swept along `direction`.
struct TouchCase
{
    const char* name;
    Vector3 point1, point2; // equal for a sphere
    Vector3 direction;
    Vector3 normal; // the separating normal expected
};

// GoogleTest finds this by argument type and prints the case name in its messages instead of the
// raw bytes.
void PrintTo(const TouchCase& c, std::ostream* os)
{
    *os << c.name;
}

class PhysicsTouchingStart : public PhysicsQuery, public ::testing::WithParamInterface<TouchCase>
{
};

TEST_P(PhysicsTouchingStart, IsReportedAtDistanceZeroWithTheSeparatingNormal)
{
    Floor();                                     // top face at y = 0
    StaticBox("Wall", {0, 2, 3}, {4, 4, 1});     // face towards -Z at z = 2.5
    // Its top is at y = 0.5, where the sphere-on-sphere case sets its own lowest point.
    Make("Post").AddComponent<SphereCollider>(); // radius 0.5 at the origin, inside the floor's top half
    const TouchCase& c = GetParam();
    CastOptions options;
    options.reportStartOverlaps = true;
    RaycastHit hit;
    // Equal points stand for a sphere, so one table can serve both kinds of cast.
    const bool sphere = c.point1 == c.point2;
    const bool found = sphere ? Physics::SphereCast(c.point1, 0.5f, c.direction, hit, 5, Physics::kAllLayers,
                                                    QueryTriggerInteraction::Ignore, options)
                              : Physics::CapsuleCast(c.point1, c.point2, 0.5f, c.direction, hit, 5, Physics::kAllLayers,
                                                     QueryTriggerInteraction::Ignore, options);
    ASSERT_TRUE(found);
    EXPECT_EQ(hit.distance, 0.0f);
    // For unit vectors a dot product near 1 means the same direction; the tolerance allows about
    // 2.5 degrees.
    EXPECT_NEAR(Vector3::Dot(hit.normal, c.normal), 1.0f, 1e-3f)
        << hit.normal.x << " " << hit.normal.y << " " << hit.normal.z;
    const auto all = sphere ? Physics::SphereCastAll(c.point1, 0.5f, c.direction, 5, Physics::kAllLayers,
                                                     QueryTriggerInteraction::Ignore, options)
                            : Physics::CapsuleCastAll(c.point1, c.point2, 0.5f, c.direction, 5, Physics::kAllLayers,
                                                      QueryTriggerInteraction::Ignore, options);
    ASSERT_FALSE(all.empty());
    // The cast for all hits must report the contact too, and sort it first.
    EXPECT_EQ(all[0].distance, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsTouchingStart,
    ::testing::Values(
        TouchCase{"SphereOnFloor", {5, 0.5f, 0}, {5, 0.5f, 0}, Vector3::down(), Vector3::up()},
        // A resting body sits a rounding error off the surface.
        TouchCase{"SphereRestingOnFloor", {5, 0.5001f, 0}, {5, 0.5001f, 0}, Vector3::down(), Vector3::up()},
        TouchCase{"SphereAgainstWall", {0, 2, 1.9999f}, {0, 2, 1.9999f}, {0, 0, 1}, {0, 0, -1}},
        TouchCase{"SphereOnSphere", {0, 1, 0}, {0, 1, 0}, Vector3::down(), Vector3::up()},
        TouchCase{"CapsuleRestingOnFloor", {5, 0.5001f, 0}, {5, 1.5001f, 0}, Vector3::down(), Vector3::up()},
        TouchCase{"CapsuleAgainstWall", {0, 1.5f, 1.9999f}, {0, 2.5f, 1.9999f}, {0, 0, 1}, {0, 0, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsQuery, TheCastersOwnCollidersNeverReachTheNarrowPhase)
{
    Floor();
    SceneObject& hero = Make("Hero");
    hero.transform().SetPosition({0, 0.9f, 0});
    hero.AddComponent<CapsuleCollider>();
    hero.AddComponent<Rigidbody>().SetUseGravity(false);
    CastOptions options;
    options.reportStartOverlaps = true;
    options.ignore = &hero;
    RaycastHit hit;
    const auto probe = [&]
    {
        // Starts inside the hero's capsule, so without ignore the hero itself would be a start
        // overlap.
        return Physics::SphereCast({0, 0.4f, 0}, 0.2f, Vector3::down(), hit, 5, Physics::kAllLayers,
                                   QueryTriggerInteraction::Ignore, options);
    };
    ASSERT_TRUE(probe());
    EXPECT_EQ(NameOf(hit), "Floor");
    // Taken while the hero is active. Once it is inactive it cannot be a candidate at all, so an
    // equal count means the ignored hero was dropped before the narrow phase and not after it.
    const int withHero = world().queryNarrowPhaseObjects();
    hero.SetActive(false);
    ASSERT_TRUE(probe());
    EXPECT_EQ(world().queryNarrowPhaseObjects(), withHero);
    // Keeps the comparison from passing on a counter that stays at zero.
    EXPECT_GT(withHero, 0);
}

struct BadCast
{
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float distance;
    float radius;
};

class PhysicsQueryBadInput : public PhysicsQuery, public ::testing::WithParamInterface<BadCast>
{
};

TEST_P(PhysicsQueryBadInput, GivesNoHitAndAnErrorAndLeavesTheWorldWorking)
{
    const BadCast c = GetParam();
    Row();
    RaycastHit hit;
    // Rays have no radius, so the rows whose only fault is the radius would give rays a real hit.
    // The value 0.5 marks the rows where something else is wrong.
    if (c.radius == 0.5f)
    {
        EXPECT_FALSE(Physics::Raycast(c.origin, c.direction, hit, c.distance));
        EXPECT_TRUE(Physics::RaycastAll(c.origin, c.direction, c.distance).empty());
    }
    EXPECT_FALSE(Physics::SphereCast(c.origin, c.radius, c.direction, hit, c.distance));
    EXPECT_FALSE(Physics::CapsuleCast(c.origin, c.origin + Vector3::up(), c.radius, c.direction, hit, c.distance));
    EXPECT_FALSE(log().Errors().empty());
    // A valid query afterwards shows that the bad one left no damage behind.
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(NameOf(hit), "Near");
}

// NaN compares false with everything, so a check such as "distance <= 0" lets it through; it needs
// rows of its own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// A row breaks one value and keeps the others valid, so a failure points to the check for that
// value.
INSTANTIATE_TEST_SUITE_P(Physics, PhysicsQueryBadInput,
                         ::testing::Values(BadCast{"ZeroDistance", {0, 0, 0}, {0, 0, 1}, 0, 0.5f},
                                           BadCast{"NegativeDistance", {0, 0, 0}, {0, 0, 1}, -3, 0.5f},
                                           BadCast{"NaNDistance", {0, 0, 0}, {0, 0, 1}, kNaN, 0.5f},
                                           BadCast{"NaNOrigin", {kNaN, 0, 0}, {0, 0, 1}, 10, 0.5f},
                                           BadCast{"ZeroDirection", {0, 0, 0}, {0, 0, 0}, 10, 0.5f},
                                           BadCast{"InfiniteDirection", {0, 0, 0}, {0, 0, INFINITY}, 10, 0.5f},
                                           BadCast{"ZeroRadius", {0, 0, 0}, {0, 0, 1}, 10, 0},
                                           BadCast{"NegativeRadius", {0, 0, 0}, {0, 0, 1}, 10, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace engine::physics_test
