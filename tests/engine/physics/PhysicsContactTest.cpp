/*
 * Brings colliders into known overlaps and checks which contact callbacks arrive, on which object
 * and in which step. ContactRecorder logs entries such as "TriggerEnter:Zone", so the order of
 * events can be compared as a list. The tests cover triggers, collisions, listeners that come and
 * go during a contact, child colliders, ignored layer pairs and callbacks that change the scene.
 * Moves, layer changes and new listeners show their effect at the next step, so a Steps call must
 * come before it is checked.
 */
#include "engine/physics/Physics.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace engine::physics_test
{
namespace
{

class PhysicsContact : public PhysicsFixture
{
protected:
    // A static trigger box "Zone" at the origin and a kinematic ball "Probe" at x = -3 with recorders on both.
    void TriggerScene()
    {
        // The zone spans -1 to 1 and the probe's edge starts at -2.5, so they begin apart.
        SceneObject& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
        zone.GetComponent<Collider>()->SetIsTrigger(true);
        zoneLog = &zone.AddComponent<ContactRecorder>();
        probe = &Ball("Probe", {-3, 0, 0});
        probe->SetIsKinematic(true);
        probeLog = &probe->gameObject().AddComponent<ContactRecorder>();
    }
    void MoveProbeTo(float x) { probe->transform().SetPosition({x, 0, 0}); }

    ContactRecorder* zoneLog = nullptr;
    ContactRecorder* probeLog = nullptr;
    Rigidbody* probe = nullptr;
};

TEST_F(PhysicsContact, TriggerEnterStayExitArriveOnceEachInOrderOnBothSides)
{
    TriggerScene();
    Steps(2);
    EXPECT_TRUE(probeLog->events.empty());

    MoveProbeTo(0);
    Steps(1);
    EXPECT_EQ(probeLog->events, (std::vector<std::string>{"TriggerEnter:Zone"}));
    EXPECT_EQ(zoneLog->events, (std::vector<std::string>{"TriggerEnter:Probe"}));

    // Three steps inside give three stays. The jump to x = 3 gives one exit in its step, and the
    // three steps after it add nothing: 1 + 3 + 1 = 5 events.
    Steps(3);
    MoveProbeTo(3);
    Steps(1);
    Steps(3);
    const std::vector<std::string> expected = {"TriggerEnter:Zone", "TriggerStay:Zone", "TriggerStay:Zone",
                                               "TriggerStay:Zone", "TriggerExit:Zone"};
    EXPECT_EQ(probeLog->events, expected);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Probe"), 1);
    EXPECT_EQ(zoneLog->events.size(), expected.size());
}

TEST_F(PhysicsContact, DisabledColliderLeavesWithoutExitAndReentersOnReturn)
{
    TriggerScene();
    MoveProbeTo(0);
    Steps(2);
    probe->GetComponent<Collider>()->SetEnabled(false);
    Steps(3);
    EXPECT_EQ(probeLog->Count("TriggerExit:Zone"), 0);
    EXPECT_EQ(zoneLog->Count("TriggerExit:Probe"), 0);
    // Ignore leaves triggers out of the query; otherwise the zone itself, also at the origin,
    // would be found.
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 0.1f, Physics::kAllLayers, QueryTriggerInteraction::Ignore));

    probe->GetComponent<Collider>()->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(probeLog->Count("TriggerEnter:Zone"), 2);

    zoneLog->gameObject().SetActive(false); // deactivating the trigger's object: no exit either
    Steps(2);
    EXPECT_EQ(probeLog->Count("TriggerExit:Zone"), 0);
}

TEST_F(PhysicsContact, BehaviourAddedDuringAContactHearsTheNextStep)
{
    Floor();
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(10); // resting, nobody listening
    ContactRecorder& late = ball.gameObject().AddComponent<ContactRecorder>();
    Steps(1);
    // The contact is older than the listener, so it hears a stay, not an enter.
    EXPECT_EQ(late.events, (std::vector<std::string>{"CollisionStay:Floor"}));
    Destroy(&late);
    Steps(2);
    ContactRecorder& again = ball.gameObject().AddComponent<ContactRecorder>();
    Steps(1);
    EXPECT_EQ(again.Count("CollisionStay:Floor"), 1);
}

TEST_F(PhysicsContact, ListenersGainedAndLostWhileTouchingWithHooksInheritedOrNone)
{
    class EnterCounter : public Behaviour
    {
    public:
        int enters = 0;
        void OnCollisionEnter(const Collision&) override { ++enters; }
    };
    // The hook sits in the base class and this class overrides nothing, so finding listeners must
    // take inherited overrides into account.
    class Inherited final : public EnterCounter
    {
    };
    class Hookless final : public Behaviour
    {
    public:
        void Update() override {}
    };
    Floor().AddComponent<Hookless>();
    // Starts 0.1 above the floor so that it lands and causes an enter; the quiet ball starts in
    // contact.
    Rigidbody& heard = Ball("Heard", {0, 0.6f, 0});
    Inherited& counter = heard.gameObject().AddComponent<Inherited>();
    Rigidbody& quiet = Ball("Quiet", {3, 0.5f, 0});
    quiet.gameObject().AddComponent<Hookless>();
    Steps(10);
    EXPECT_EQ(counter.enters, 1);
    // The quiet ball gains a listener while it rests on the floor (others listen meanwhile): a stay, as for
    // any late listener; one that arrives in the frame the ball leaves hears the exit.
    ContactRecorder& late = quiet.gameObject().AddComponent<ContactRecorder>();
    Steps(1);
    EXPECT_EQ(late.events, (std::vector<std::string>{"CollisionStay:Floor"}));
    Destroy(&late);
    Steps(3);
    ContactRecorder& leaving = quiet.gameObject().AddComponent<ContactRecorder>();
    quiet.SetPosition({3, 10, 0});
    Steps(1);
    EXPECT_EQ(leaving.events, (std::vector<std::string>{"CollisionExit:Floor"}));
    EXPECT_EQ(counter.enters, 1);
}

TEST_F(PhysicsContact, ContactKeptThroughARebuildInTheFrameTheListenerArrives)
{
    Floor();
    Rigidbody& ball = Ball("Ball", {0, 0.5f, 0});
    Steps(10);                                             // resting, nobody listening
    // At the same height the larger ball reaches 0.05 into the floor, so the contact goes on and
    // the rebuild must not turn the stay into an enter.
    ball.GetComponent<SphereCollider>()->SetRadius(0.55f); // rebuilt before the next step, still touching
    ContactRecorder& late = ball.gameObject().AddComponent<ContactRecorder>();
    Steps(1);
    EXPECT_EQ(late.events, (std::vector<std::string>{"CollisionStay:Floor"}));
}

TEST_F(PhysicsContact, StaticTriggerIgnoresStaticColliders)
{
    TriggerScene();
    // Neither box has a rigidbody, and the probe waits at x = -3, outside both.
    StaticBox("Crate", {0, 0, 0}, {1, 1, 1});
    Steps(3);
    EXPECT_TRUE(zoneLog->events.empty());
}

TEST_F(PhysicsContact, CollisionEnterCarriesImpactVelocityNormalAndPoints)
{
    SceneObject& floor = Floor();
    ContactRecorder& floorLog = floor.AddComponent<ContactRecorder>();
    Rigidbody& ball = Ball("Ball", {0, 2, 0});
    ContactRecorder& ballLog = ball.gameObject().AddComponent<ContactRecorder>();

    // 1.2 s: the 1.5 m fall takes about 28 of the 60 steps, which leaves just over 30 for the
    // stays counted below.
    Steps(60);
    ASSERT_EQ(ballLog.Count("CollisionEnter:Floor"), 1);
    ASSERT_EQ(floorLog.Count("CollisionEnter:Ball"), 1);
    EXPECT_EQ(ballLog.events.front(), "CollisionEnter:Floor");
    const Collision& hit = ballLog.collisions.front();
    // sqrt(2 * 9.81 * 1.5) is about 5.42 m/s. It is positive because it is the floor's velocity as
    // seen from the falling ball; the floor's own record has the opposite sign.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 1.5f), 0.25f); // fell 1.5 m
    EXPECT_EQ(hit.rigidbody.Get(), nullptr);
    ASSERT_GE(hit.contactCount(), 1);
    // The normal points towards the receiver: up for the ball, down for the floor.
    EXPECT_NEAR(hit.contacts[0].normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.contacts[0].point.y, 0.0f, 0.03f);
    EXPECT_GT(hit.impulse.y, 0.0f);
    const Collision& seen = floorLog.collisions.front();
    EXPECT_NEAR(seen.contacts[0].normal.y, -1.0f, 1e-3f);
    EXPECT_NEAR(seen.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
    EXPECT_EQ(seen.rigidbody.Get(), &ball);
    EXPECT_GT(ballLog.Count("CollisionStay:Floor"), 30);

    ball.SetPosition({0, 10, 0});
    Steps(1);
    EXPECT_EQ(ballLog.Count("CollisionExit:Floor"), 1);
    EXPECT_EQ(floorLog.Count("CollisionExit:Ball"), 1);
    EXPECT_EQ(ballLog.events.back(), "CollisionExit:Floor");
}

TEST_F(PhysicsContact, ChildColliderReportsToItsObjectAndToTheBodysObject)
{
    Floor();
    SceneObject& hero = Make("Hero");
    hero.transform().SetPosition({0, 1, 0});
    ContactRecorder& heroLog = hero.AddComponent<ContactRecorder>();
    SceneObject& foot = Make("Foot");
    foot.transform().SetParent(&hero.transform(), false);
    foot.transform().SetLocalPosition({0, -0.5f, 0});
    foot.AddComponent<SphereCollider>().SetRadius(0.25f);
    ContactRecorder& footLog = foot.AddComponent<ContactRecorder>();
    hero.AddComponent<Rigidbody>();

    Steps(60);
    EXPECT_EQ(heroLog.Count("CollisionEnter:Floor"), 1);
    EXPECT_EQ(footLog.Count("CollisionEnter:Floor"), 1);
    ASSERT_FALSE(heroLog.collisions.empty());
    // thisCollider is the foot's although the record is from the hero, which has no collider
    // itself.
    EXPECT_EQ(heroLog.collisions[0].contacts[0].thisCollider.Get(), foot.GetComponent<Collider>());
}

TEST_F(PhysicsContact, IgnoredLayerPairFallsThrough)
{
    Floor(9);
    Rigidbody& ghost = Ball("Ghost", {0, 1, 0}, 0.5f, 8);
    Rigidbody& solid = Ball("Solid", {3, 1, 0}, 0.5f, 0);
    Physics::IgnoreLayerCollision(8, 9);
    // Set as (8, 9) and asked as (9, 8): the order in the pair does not matter.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    Steps(60);
    EXPECT_LT(ghost.transform().position().y, -1.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.02f);

    // A layer change is picked up at the next step.
    solid.gameObject().SetLayer(8);
    // The ball has been resting and may be asleep; a sleeping body would not start to fall by
    // itself.
    solid.WakeUp();
    Steps(30);
    EXPECT_LT(solid.transform().position().y, 0.0f);
}

TEST_F(PhysicsContact, CallbacksMayDestroyAndDisableSafely)
{
    class Breaker final : public Behaviour
    {
    public:
        void OnCollisionEnter(const Collision& c) override
        {
            // The floor is switched off and the ball destroyed while contacts of the same step may
            // still be waiting: all four balls start at the same height and land together.
            c.gameObject()->SetActive(false);
            Destroy(&gameObject());
        }
    };
    Floor();
    for (int i = 0; i < 4; ++i)
        Ball("Ball" + std::to_string(i), {i * 2.0f, 1, 0}).gameObject().AddComponent<Breaker>();
    Steps(60);
    // The sphere reaches from y = -2.5 to 3.5, so an active floor or a ball left near the origin
    // would be found.
    EXPECT_FALSE(Physics::CheckSphere({0, 0.5f, 0}, 3.0f));
}

} // namespace
} // namespace engine::physics_test
