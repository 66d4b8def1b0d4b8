// The armoured hero's flight on a real body: take-off, landings, crashes, the per-frame input and speed rules,
// the physics-driven moves at several frame rates, and the sprint with its buttons.
#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "addons/controller/TpMelee.h"
#include "addons/controller/TpRagdoll.h"
#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/media/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/vFreeFlying.h"
#include "tests/testkit/TestWorld.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

using addons::controller::TpController;
using engine::Vector3;
using Key = GameInput::LISTKEY;

// Frame length in seconds, and also the step length in the expected values: with drag 1 a speed
// keeps the share 1 - kStep, or 0.98, per step. The rate tests change the frame length but still
// use this value for the physics step.
constexpr float kStep = 0.02f;

// Counts the physics steps and keeps the hero's nearest approach to a wall face at z = wallFace.
class StepWatch : public engine::Behaviour
{
public:
    // Advanced by physics steps, not frames, so tests at different frame rates can measure over
    // the same amount of simulation.
    int steps = 0;
    int wallContacts = 0;
    void FixedUpdate() override { ++steps; }
    void OnCollisionEnter(const engine::Collision& c) override
    {
        // Contacts count by the object's name, so touching the floor leaves the counter alone, and
        // a test's obstacle must be called "Wall" to be seen.
        if (c.gameObject() && c.gameObject()->name() == "Wall") ++wallContacts;
    }
};

} // namespace

// Marks test objects; sets keys in the frame step before the flight (as a button press lands before it).
class FlightTestMarker : public engine::Behaviour
{
public:
    std::vector<GameInput::LISTKEY> pending;
    void Update() override
    {
        // The whole queue is delivered in one frame and then emptied, so a queued press arrives
        // once and is not repeated in later frames.
        for (const auto key : pending)
            GameInput::OnButtonDown(key);
        pending.clear();
    }
};
ZK_REFLECT(FlightTestMarker, engine::Behaviour).executionOrder(-200);

namespace
{
using Marker = FlightTestMarker;

// The constructor builds only the surroundings; the hero comes from Hero(), which a test may call
// once per case. The pointers cc, holster, watch and flight stay null until then and refer to the
// latest hero, so after destroying one, call Hero() again before using them or the helpers built
// on them.
class Flight : public zk::testkit::TestWorld
{
protected:
    Flight()
    {
        // One unit thick and centred at -0.5, so its top is at y = 0. It reaches 200 from the
        // origin in x and z; a hero placed at x = 500 has no floor below.
        Box("Floor", {0, -0.5f, 0}, {400, 1, 400});
        engine::SceneObject& cam = Make("Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<engine::Camera>();
        cam.transform().SetPosition({0, 3, -6});
        input = &Make("GameInput").AddComponent<GameInput>();
        presser = &Make("Presser").AddComponent<Marker>();
    }

    engine::SceneObject& Box(const std::string& name, const Vector3& centre, const Vector3& size, float yaw = 0)
    {
        engine::SceneObject& o = Make(name);
        o.transform().SetPosition(centre);
        o.transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        // The size goes to the collider and not to a scale on the transform, so `centre` and
        // `size` are plain world measures, turned by `yaw` degrees about the vertical.
        o.AddComponent<engine::BoxCollider>().SetSize(size);
        return o;
    }

    // The armoured hero's parts at `feet`, facing +Z (or `yaw`), ready after its first frame.
    vFreeFlyingMelee& Hero(const Vector3& feet, float yaw = 0, bool withRagdoll = true, float mass = 70)
    {
        engine::SceneObject& o = Make("Hero");
        o.SetTag("Player");
        o.SetLayer(8);
        o.transform().SetPosition(feet);
        o.transform().SetRotation(engine::Quaternion::Euler(0, yaw, 0));
        o.AddComponent<engine::Rigidbody>().SetMass(mass);
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        // Half the height of 1.8, which puts the capsule's lower end at the object's origin;
        // positions given to Hero() are therefore the feet. The 0.3 radius is used again where a
        // test works out the capsule's front.
        capsule.SetCenter({0, 0.9f, 0});
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        auto& animator = o.AddComponent<engine::Animator>();
        animator.SetController("iron_hero");
        // Ties the animator to the physics steps, so clip motion advances with the simulation and
        // not with the frame rate, which the rate tests depend on.
        animator.SetUpdateMode(engine::AnimatorUpdateMode::AnimatePhysics);
        cc = &o.AddComponent<TpController>();
        o.AddComponent<addons::controller::TpInput>();
        o.AddComponent<addons::controller::TpMeleeManager>();
        holster = &o.AddComponent<addons::controller::TpWeaponHolster>();
        if (withRagdoll) o.AddComponent<addons::controller::TpRagdoll>();
        watch = &o.AddComponent<StepWatch>();
        flight = &o.AddComponent<vFreeFlyingMelee>();
        // What the hero's data binds: sprint start sets the sprint speed.
        flight->OnStartSprinting.AddListener([this] { flight->BeginSprint(); });
        // These two frames pass before the caller gets the hero, so one placed in the air has
        // already had physics steps acting on it.
        StepFrames(2, kStep);
        EXPECT_TRUE(flight->IsAvailable());
        return *flight;
    }

    // In flight, hovering where the hero is (taken off from the air).
    void TakeOffInTheAir()
    {
        GameInput::OnButtonDown(Key::FLY);
        StepFrames(1, kStep);
        // A fatal assertion leaves only this helper, not the test that called it, which then
        // carries on with a hero that is not flying.
        ASSERT_EQ(flight->FlyingState(), 1);
    }

    // Sets the key between frames, so it is already down when the next frame begins, including any
    // physics steps that frame runs.
    void Press(Key key) { GameInput::OnButtonDown(key); }
    // Pressed in the next frame's step, after its physics steps.
    void PressInFrame(Key key) { presser->pending.push_back(key); }
    void Axis(const char* axis, float value) { engine::Input::system()->scripted().SetAxis(axis, value); }
    engine::Rigidbody& body() { return *cc->body(); }
    Vector3 at() { return cc->transform().position(); }

    // The number after `word` in the last trace line starting with `prefix`; NaN when there is none.
    float TraceValue(const std::string& prefix, const std::string& word)
    {
        // Later matches overwrite earlier ones, so the last line wins. If nothing matches, the NaN
        // makes the near and less-than checks on it fail, so a missing trace line cannot pass
        // unnoticed.
        float value = NAN;
        for (const std::string& line : log().Lines())
        {
            const auto p = line.find("[trace] " + prefix);
            if (p == std::string::npos) continue;
            const auto w = line.find(" " + word + " ", p);
            // The word needs a space on each side, and the 2 skips both: for " step 27" the offset
            // is 4 + 2 = 6, which lands on the 27. Parsing stops after the number, but throws if
            // none follows.
            if (w != std::string::npos) value = std::stof(line.substr(w + word.size() + 2));
        }
        return value;
    }

    GameInput* input = nullptr;
    Marker* presser = nullptr;
    TpController* cc = nullptr;
    addons::controller::TpWeaponHolster* holster = nullptr;
    StepWatch* watch = nullptr;
    vFreeFlyingMelee* flight = nullptr;
};

// ---- States ------------------------------------------------------------------------------------------------

TEST_F(Flight, TakesOffFromTheGroundAtOrBelowItsMinimumDistanceWithTheImpulseElseFromTheAir)
{
    // The limit of 0.15 is inclusive: 0.151 already counts as the air and gives no impulse. At
    // equal height the two headings expect different impulses, so the direction faced matters too.
    const struct
    {
        float groundDistance, heading;
        bool fromGround;
        float impulse;
    } cases[] = {{0.15f, 90, true, 372}, {0.15f, 0, true, 360}, {0.151f, 90, false, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.groundDistance << " at " << c.heading);
        Hero({0, 10, 0}, c.heading, true, 1);
        int ground = 0, air = 0;
        flight->OnStartActionOnGround.AddListener([&] { ++ground; });
        flight->OnStartActionOnAir.AddListener([&] { ++air; });
        // The hero really hangs at y = 10; the distance is written by hand and the toggle called
        // directly, with no frame in between that could measure it anew.
        cc->groundDistance = c.groundDistance;
        Press(Key::FLY);
        flight->ToggleFlyingInput();
        EXPECT_EQ(flight->FlyingState(), 1);
        EXPECT_EQ(ground, c.fromGround ? 1 : 0);
        EXPECT_EQ(air, c.fromGround ? 0 : 1);
        StepFrames(1, kStep); // mass 1: the impulse is the velocity change, less one step of drag 1
        // 372 becomes 364.56 and 360 becomes 352.8 after the drag, so the tolerance of 0.5 still
        // tells the headings apart.
        EXPECT_NEAR(body().velocity().y, c.impulse * (1 - kStep), 0.5f);
        // The frame after this runs before the next case builds its hero, so that two objects
        // tagged Player do not meet in one world.
        engine::Destroy(&cc->gameObject());
        StepFrames(1, kStep);
    }
}

TEST_F(Flight, TakeOffNeedsStaminaAndHealth)
{
    // Exactly 2 stamina is enough and 1.99 is not. The last case has plenty of stamina but no
    // health, so health alone must refuse the take-off.
    const struct
    {
        float stamina, health;
        bool flies;
    } cases[] = {{1.99f, 100, false}, {2, 100, true}, {200, 0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.stamina << " / " << c.health);
        Hero({0, 10, 0});
        // Without this, recovery could lift 1.99 over the limit before the key is read.
        cc->staminaRecovery = 0;
        cc->currentStamina = c.stamina;
        cc->currentHealth = c.health;
        Press(Key::FLY);
        flight->ToggleFlyingInput();
        EXPECT_EQ(flight->IsOnAction(), c.flies);
        EXPECT_FALSE(input->GetKeyPress(Key::FLY)); // read either way
        engine::Destroy(&cc->gameObject());
        StepFrames(1, kStep);
    }
}

TEST_F(Flight, AFlyPressInFlightIsSwallowedAndLandIsSoftBelowFiveMetresOrWithoutGroundElseHard)
{
    // State 0 means the flight is over and 2 that a hard landing is under way. The last case is
    // high up but beyond the floor's edge, so no ground is found and the landing is soft. 5.05
    // rather than 5 leaves room for a slight drop during the frames before LAND.
    const struct
    {
        Vector3 at;
        int state;
    } cases[] = {{{0, 4.9f, 0}, 0}, {{0, 5.05f, 0}, 2}, {{500, 20, 0}, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.at.x + c.at.y);
        Hero(c.at);
        TakeOffInTheAir();
        Press(Key::FLY);
        StepFrames(1, kStep);
        EXPECT_FALSE(input->GetKeyPress(Key::FLY));
        EXPECT_EQ(flight->FlyingState(), 1);
        Press(Key::LAND);
        StepFrames(1, kStep);
        EXPECT_EQ(flight->FlyingState(), c.state);
        EXPECT_EQ(flight->IsOnAction(), c.state != 0);
        engine::Destroy(&cc->gameObject());
        StepFrames(1, kStep);
    }
    // LAND on the ground does nothing.
    Hero({0, 0, 0});
    Press(Key::LAND);
    StepFrames(1, kStep);
    EXPECT_FALSE(flight->IsOnAction());
}

TEST_F(Flight, ASprintCrashesIntoObstaclesMetSteeplyAndFastEnoughUnlessDodging)
{
    enum Dodge
    {
        None,
        Escape,
        Roll
    };
    // The pairs bracket the limits: 40 degrees crashes and 30 does not, 3 m/s crashes and 2.9 does
    // not. Either dodge prevents it, and a hero without a ragdoll crashes only with autoCancel
    // set.
    const struct
    {
        float angle, speed;
        Dodge dodge;
        bool ragdoll, autoCancel, ends;
    } cases[] = {
        {90, 3, None, true, false, true},     {40, 3, None, true, false, true},    {30, 3, None, true, false, false},
        {90, 2.9f, None, true, false, false}, {90, 3, Escape, true, false, false}, {90, 3, Roll, true, false, false},
        {90, 3, None, false, false, false},   {90, 3, None, false, true, true},    {90, 10, None, true, false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.angle << "° " << c.speed << " m/s dodge " << c.dodge << " ragdoll "
                                        << c.ragdoll << " auto " << c.autoCancel);
        // The wall's face turned so that the hero's heading meets it at `angle` to the surface.
        engine::SceneObject& wall = Box("Wall", {0, 3, 2.5f}, {12, 8, 1}, 90 - c.angle);
        Hero({0, 3, 0}, 0, c.ragdoll);
        flight->autoCancelFlyingOnCollision = c.autoCancel;
        flight->freeSprintSpeed.moveSpeed = c.speed;
        // With the boost count starting from 0 and clip motion switched off, the approach speed is
        // just the case's own, which the check on crashVelocity needs to within 0.001.
        flight->multiSprintCount.origin = 0;
        flight->useFlyingEscapeRootMotion = flight->useFlyingSprintRollRootMotion = false;
        TakeOffInTheAir();
        Press(Key::SPEED);
        StepFrames(1, kStep);
        ASSERT_TRUE(cc->isSprinting);
        if (c.dodge != None)
        {
            flight->flyingEscapeDirection = Vector3::forward();
            // Divided by the escape multiplier so that multiplying by it gives the case's speed
            // again; the dodge then meets the wall as fast as the plain sprint does, and only the
            // clip differs.
            flight->currentMoveSpeed = c.speed / flight->flyingEscapeSpeedMultiplier;
            cc->animator()->Play(c.dodge == Escape ? "FlyingEscape_F" : "FlyingSprintRoll_U");
        }
        const int before = watch->steps;
        // Head-on, the wall's face is at z = 2 and the capsule's front at 0.3, so 3 m/s covers the
        // 1.7 m in about 29 frames; 100 leaves room for the slanted walls.
        for (int i = 0; i < 100 && watch->wallContacts == 0; ++i)
            StepFrames(1, kStep);
        // Makes sure the wall was really met, since the cases that expect no crash would otherwise
        // pass by never reaching it.
        ASSERT_EQ(watch->wallContacts, 1);
        EXPECT_EQ(flight->IsOnAction(), !c.ends) << "after " << watch->steps - before << " steps";
        // Angle and speed are checked for the harmless contacts too, so they must be recorded
        // whether or not the flight ends.
        if (c.dodge == None)
        {
            EXPECT_NEAR(flight->crashAngle.now, c.angle, 0.5f);
            EXPECT_NEAR(flight->crashVelocity.now, c.speed, 0.001f); // the speed going in, not after the solver
        }
        if (c.ragdoll)
        {
            EXPECT_EQ(cc->GetComponent<addons::controller::TpRagdoll>()->isActive(), c.ends);
        }
        engine::Destroy(&cc->gameObject());
        // The wall goes along with the hero, as the next case builds its own at another angle.
        engine::Destroy(&wall);
        StepFrames(1, kStep);
    }
}

// ---- Per frame, at 50 fps ----------------------------------------------------------------------------------

TEST_F(Flight, SpeedStopsByAFactorOf036PerFrameAndAPushAcceleratesByItsSquaredLength)
{
    Hero({0, 10, 0});
    TakeOffInTheAir();
    flight->currentMoveSpeed = 6;
    StepFrames(1, kStep);
    // A speed of 6 falls to 3.84 in one frame with no input.
    EXPECT_NEAR(flight->currentMoveSpeed, 6 * (1 - 0.36f), 1e-4f);

    for (const float push : {1.0f, 0.5f})
    {
        SCOPED_TRACE(push);
        Axis("Vertical", push);
        // Set together with the axis so that the smoothed input is already at its target and the
        // frame measures the acceleration alone.
        cc->inputSmooth = {0, 0, push};
        flight->currentMoveSpeed = 0;
        StepFrames(1, kStep);
        // Full push gives 6 * 1 * 0.02 = 0.12 and half push 6 * 0.25 * 0.02 = 0.03.
        EXPECT_NEAR(flight->currentMoveSpeed, 6 * push * push * kStep, 1e-5f); // 0.02 full, a quarter at half
    }
}

TEST_F(Flight, AnIdleHeroDrawsANewPoseEveryFiveSecondsAndMovingStopsTheClock)
{
    Hero({0, 10, 0});
    TakeOffInTheAir();
    StepSeconds(4.9, kStep);
    EXPECT_GT(flight->randomIdleTime.now, 4.85f);
    EXPECT_LT(flight->randomIdleTime.now, 5);
    // Six more frames carry the clock past 5, after which it starts again near 0.
    StepSeconds(0.12, kStep);
    EXPECT_LT(flight->randomIdleTime.now, 0.1f);
    Axis("Vertical", 1);
    StepSeconds(1, kStep);
    // A running clock would have gained a full second here, far above the 0.1 allowed.
    EXPECT_LT(flight->randomIdleTime.now, 0.1f);
}

TEST_F(Flight, AtTheCeilingTheVerticalSpeedIsZeroUpAndDown)
{
    Hero({0, 100.5f, 0});
    TakeOffInTheAir();
    for (const engine::KeyCode key : {engine::KeyCode::Space, engine::KeyCode::LeftControl})
    {
        engine::Input::system()->scripted().KeyDown(key);
        StepFrames(10, kStep);
        // Shows that the key has been taken in, so the zero speed checked next comes from the
        // ceiling and not from missing input.
        EXPECT_GT(flight->upDownInputSmoothAbs, 0.5f);
        EXPECT_EQ(body().velocity().y, 0);
        engine::Input::system()->scripted().KeyUp(key);
    }
    // Transform and body are both moved so that they agree on the new position when the next step
    // runs.
    cc->transform().SetPosition({0, 99, 0}); // below it, Space climbs
    body().SetPosition({0, 99, 0});
    engine::Input::system()->scripted().KeyDown(engine::KeyCode::Space);
    StepFrames(10, kStep);
    EXPECT_GT(body().velocity().y, 0.5f);
}

TEST_F(Flight, AnimatorMagnitudeSnapsToHalfAndFullAndAddsHalfWhileSprinting)
{
    Hero({0, 10, 0});
    TakeOffInTheAir();
    const struct
    {
        // 0.2 is raised to 0.5, 0.7 to 1, and 0.55 passes unchanged; sprinting then adds 0.5, so
        // 0.55 becomes 1.05.
        float stick, free, sprinting;
    } cases[] = {{0.2f, 0.5f, 1}, {0.55f, 0.55f, 1.05f}, {0.7f, 1, 1.5f}};
    for (const auto& c : cases)
        for (const bool sprint : {false, true})
        {
            cc->inputSmooth = {0, 0, c.stick};
            cc->isSprinting = sprint;
            // Called directly, with no frame run, so the stick and sprint values set by hand are
            // the ones it reads.
            flight->UpdateAnimator(Vector3::zero());
            EXPECT_NEAR(cc->inputMagnitude, sprint ? c.sprinting : c.free, 1e-5f) << c.stick << " " << sprint;
        }
}

TEST_F(Flight, SprintBankingStaysWithin45DegreesAndEasesBackOnceTheTurnIsSlight)
{
    Hero({0, 10, 0});
    TakeOffInTheAir();
    cc->isSprinting = true;
    float most = 0;
    for (int i = 0; i < 40; ++i)
    {
        // Taken afresh from the current right side, so the target stays 90 degrees away however
        // far the hero has turned, and the bank is pushed to its limit.
        flight->targetDirection = cc->transform().right(); // a hard turn every step
        flight->UpdateRotation();
        most = std::max(most, std::abs(flight->rolling.now));
    }
    EXPECT_FLOAT_EQ(most, 45);
    flight->targetDirection = cc->transform().forward();
    flight->UpdateRotation();
    const float eased = flight->rolling.now;
    EXPECT_LT(std::abs(flight->horizontalDelta), flight->rollingThreshold);
    // One step takes 4 percent off the full bank: 45 * 0.96 = 43.2.
    EXPECT_NEAR(std::abs(eased), 45 * (1 - 2 * kStep), 0.01f);
}

TEST_F(Flight, AnEscapeNeedsTenStaminaAndCharges02)
{
    Hero({0, 10, 0});
    TakeOffInTheAir();
    Axis("Vertical", 1);
    StepFrames(1, kStep);
    const float before = cc->currentStamina;
    Press(Key::ESCAPE);
    StepFrames(1, kStep);
    // 0.04 for the flight and 0.2 for the escape, 0.24 in all; the ten stamina is a threshold to
    // have, not the price paid.
    EXPECT_NEAR(before - cc->currentStamina, 2 * kStep + 10 * kStep, 1e-4f); // flight's own use plus the escape
    // The clip is still being blended in one frame after the press, so it is found as the next
    // state and not the current one.
    EXPECT_TRUE(cc->animator()->GetNextAnimatorStateInfo(0).IsName("FlyingEscape_F"));

    cc->currentStamina = 9.9f;
    StepFrames(40, kStep);
    Press(Key::ESCAPE);
    StepFrames(1, kStep);
    // Unlike FLY, which is read even when refused, this key stays set because the stamina check
    // comes before the read.
    EXPECT_TRUE(input->GetKeyPress(Key::ESCAPE)); // not read below 10
}

TEST_F(Flight, WithoutRecoveryFlightLastsTheSameNumberOfFramesAtAnyFrameRate)
{
    std::vector<int> frames;
    for (const double fps : {30.0, 60.0, 120.0})
    {
        Hero({0, 10, 0});
        cc->staminaRecovery = 0;
        TakeOffInTheAir();
        // Set after the take-off, so what that cost does not enter the count.
        cc->currentStamina = 3;
        int n = 0;
        while (flight->IsOnAction() && n < 1000)
        {
            StepFrames(1, 1 / fps);
            ++n;
        }
        frames.push_back(n);
        engine::Destroy(&cc->gameObject());
        StepFrames(1, kStep);
    }
    // 1 / 0.04 = 25 frames, with one more allowed for noticing the limit. Since the use is per
    // frame, the same count lasts about 0.87 s at 30 fps but 0.22 s at 120.
    EXPECT_NEAR(frames[0], 26, 1); // 1 stamina above the 2 needed, 0.04 a frame
    EXPECT_EQ(frames[1], frames[0]);
    EXPECT_EQ(frames[2], frames[0]);
}

// ---- Physics-driven, at 30, 60 and 120 fps -----------------------------------------------------------------

class FlightRates : public Flight, public testing::WithParamInterface<double>
{
protected:
    double frame() const { return 1 / GetParam(); }
    // Metres covered per physics step over the next `steps` steps.
    float PerStep(int steps)
    {
        const Vector3 from = at();
        const int start = watch->steps;
        // Frames and steps do not line up: at 30 fps a frame may hold two steps and at 120 none.
        // The loop can therefore overshoot, and the distance is divided by the steps actually
        // taken.
        while (watch->steps - start < steps)
            StepFrames(1, frame());
        return Vector3::Distance(from, at()) / static_cast<float>(watch->steps - start);
    }
};

TEST_P(FlightRates, HeldFlightAndSprintCoverTheSameDistancePerStep)
{
    Hero({0, 10, 0});
    TakeOffInTheAir();
    Axis("Vertical", 1);
    // Long enough for the speed to settle before measuring; 6 m/s then gives 6 * 0.02 * 0.98 =
    // 0.1176 m per step.
    StepSeconds(10, frame());
    // Drag 1 takes its share of each step.
    EXPECT_NEAR(PerStep(50), 6 * kStep * (1 - kStep), 0.001f);
    Press(Key::SPEED);
    StepFrames(1, frame());
    ASSERT_TRUE(cc->isSprinting);
    StepSeconds(1, frame());
    // 10 m/s gives 0.196 m per step.
    EXPECT_NEAR(PerStep(50), 10 * kStep * (1 - kStep), 0.001f);
}

TEST_P(FlightRates, AHardLandingTouchesDownOnTheSameStepSinksLittleAndLeavesACrater)
{
    for (const auto& [height, step] : {std::pair{20.0f, 27}, std::pair{10.0f, 19}})
    {
        SCOPED_TRACE(height);
        Hero({0, height, 0});
        engine::SceneObject& crater = Make("Crater");
        // The marker is there so that FindAll can find the copy; the template itself is inactive
        // and is told apart by its name.
        crater.AddComponent<Marker>();
        crater.SetActive(false);
        flight->hardLandingCraterFxPrefab = &crater;
        TakeOffInTheAir();
        Press(Key::LAND);
        // Drops the trace lines of the previous height, so a landing that writes none gives NaN
        // and not the old step.
        log().Clear();
        float lowest = height;
        for (int i = 0; i < 200 && flight->IsOnAction(); ++i)
        {
            StepFrames(1, frame());
            lowest = std::min(lowest, at().y);
        }
        ASSERT_FALSE(flight->IsOnAction());
        EXPECT_NEAR(TraceValue("flight touch-down", "step"), static_cast<float>(step), 1);
        if (height == 20)
        {
            EXPECT_NEAR(TraceValue("flight touch-down", "speed"), 66, 2);
        }
        EXPECT_GE(lowest, -0.05f);
        // A landing must hand control back to the player once the flight is over.
        EXPECT_FALSE(cc->GetComponent<addons::controller::TpInput>()->lockInput);
        bool found = false;
        for (Marker* m : engine::FindAll<Marker>(true))
            if (m->gameObject().name() == "Crater(Clone)")
            {
                found = true;
                EXPECT_NEAR(m->transform().position().y, 0.1f, 0.02f); // the hit's height plus 0.1
                // Removed so that the second height cannot find the first one's crater.
                engine::Destroy(&m->gameObject());
            }
        EXPECT_TRUE(found);
        engine::Destroy(&cc->gameObject());
        engine::Destroy(&crater);
        StepFrames(1, kStep);
    }
}

TEST_P(FlightRates, AnEscapeCoversTheSameDistanceAndStopsShortOfAWallAhead)
{
    Hero({0, 10, 0});
    TakeOffInTheAir();
    Axis("Vertical", 1);
    StepFrames(1, frame());
    Press(Key::ESCAPE);
    for (int i = 0; i < 100 && !flight->IsOnAction(); ++i)
        StepFrames(1, frame());
    // Lets the escape finish, so that its whole distance is in the trace. Doubled, the clip's 3 m
    // would be 6; 4.75 is what remains, held to one percent at every rate.
    StepSeconds(1.5, frame());
    // 3 m of clip motion doubled, less the blends in and out and the drag.
    EXPECT_NEAR(TraceValue("flight escape", "distance"), 4.75f, 0.0475f);

    // Stopped, with a wall one metre ahead of the capsule's front.
    Axis("Vertical", 0);
    StepSeconds(1, frame());
    // The terms are the capsule's radius, the gap of 1 m and half the wall's depth. With the hero
    // at z = 8 the centre is 9.8, the face 9.3 and the capsule's front 8.3.
    engine::SceneObject& wall = Box("Wall", {0, 10, at().z + 0.3f + 1 + 0.5f}, {10, 10, 1});
    const float face = wall.transform().position().z - 0.5f;
    Axis("Vertical", 1);
    Press(Key::ESCAPE);
    StepFrames(1, frame());
    // The stick is held only for the frame that reads the press, to give the escape its direction;
    // after that ordinary flight does not push the hero towards the wall.
    Axis("Vertical", 0);
    float nearest = 100;
    for (int i = 0; i < 120; ++i)
    {
        StepFrames(1, frame());
        nearest = std::min(nearest, face - (at().z + 0.3f));
    }
    // An unhindered escape covers 4.75 m, so staying under the 1 m gap means it was cut short.
    EXPECT_LT(TraceValue("flight escape", "distance"), 1); // braked
    EXPECT_GT(nearest, 0.05f);
    EXPECT_EQ(watch->wallContacts, 0);
}

INSTANTIATE_TEST_SUITE_P(Rates, FlightRates, testing::Values(30.0, 60.0, 120.0));

// ---- Sprint ------------------------------------------------------------------------------------------------

TEST_F(Flight, SpeedOnTheGroundFliesSprintingAndTheSprintEndsBySlowOrTheGauge)
{
    Hero({0, 0, 0});
    StepFrames(10, kStep);
    int air = 0, ground = 0, starts = 0;
    flight->OnStartActionOnAir.AddListener([&] { ++air; });
    flight->OnStartActionOnGround.AddListener([&] { ++ground; });
    flight->OnStartSprinting.AddListener([&] { ++starts; });
    Press(Key::SPEED);
    StepFrames(1, kStep);
    EXPECT_EQ(flight->FlyingState(), 1);
    EXPECT_TRUE(cc->isSprinting);
    EXPECT_EQ(air, 1);
    EXPECT_EQ(ground, 0);
    EXPECT_TRUE(holster->weaponsHidden());
    StepFrames(1, kStep);
    // The ground impulse of 360 on 70 kg would show as about 5 m/s upwards.
    EXPECT_LT(body().velocity().y, 0.5f); // no take-off impulse

    Press(Key::SPEED); // again: nothing
    StepFrames(1, kStep);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(flight->multiSprintCount.now, 1);
    EXPECT_TRUE(cc->isSprinting);

    flight->Sprint(true); // a press that reaches the sprint operation boosts
    EXPECT_EQ(flight->multiSprintCount.now, 2);
    // Twice the count on a base of 10 with the factor 1.2 gives 24.
    EXPECT_FLOAT_EQ(flight->currentMoveSpeed, 10 * 1.2f * 2);

    PressInFrame(Key::SLOW);
    StepFrames(1, kStep);
    EXPECT_FALSE(cc->isSprinting);
    EXPECT_FALSE(holster->weaponsHidden());
    // SLOW ends the sprint but not the flight, so the hero goes on hovering and can sprint again
    // below.
    EXPECT_TRUE(flight->IsOnAction());

    holster->HideWeapons();
    PressInFrame(Key::SLOW); // no sprint: the weapons come back all the same
    StepFrames(1, kStep);
    EXPECT_FALSE(holster->weaponsHidden());

    Press(Key::SPEED);
    StepFrames(1, kStep);
    ASSERT_TRUE(cc->isSprinting);
    // Called directly instead of draining the stamina; as with SLOW, the hero must stay in flight.
    flight->CancelSprint(); // the gauge ran empty
    EXPECT_FALSE(cc->isSprinting);
    EXPECT_TRUE(flight->IsOnAction());
}

} // namespace
