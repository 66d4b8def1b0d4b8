/*
 * Pins down the numeric conventions of the math types: left-handed rotations in degrees, Euler
 * angles applied in ZXY order, defined results for zero, reversed and out-of-range input, and
 * half-open ranges. Most tests walk a table of inputs and expected values; a few run a fixed
 * number of frames or seeded random rotations. The tests are independent of each other and share
 * only the comparison helpers, which put the differing values into the failure text, and a counter
 * for logged errors.
 */
#include "engine/core/Math.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using engine::AnimationCurve;
using engine::Color;
using engine::Color32;
using engine::ColorUtility;
using engine::Keyframe;
using engine::Mathf;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Default distance that Near allows for single-precision rounding.
constexpr float kTol = 1e-5f;

// Counts error lines while alive.
struct ErrorCount
{
    int errors = 0;
    // errors is declared before id, so it is already zero when the sink is registered. The sink
    // keeps a pointer to this object, so the object must stay where it was built.
    int id = engine::Log::AddSink(
        [this](engine::LogLevel level, std::string_view)
        {
            if (level == engine::LogLevel::Error) ++errors;
        });
    // Without the removal the log would keep calling a sink whose object is gone.
    ~ErrorCount() { engine::Log::RemoveSink(id); }
};

::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tol = kTol)
{
    // Compares the length of the difference, so tol bounds the combined error of the three
    // components.
    if (Vector3::Distance(actual, expected) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float degrees = 0.01f)
{
    // Comparing by angle instead of by component accepts q and -q as equal, since both describe
    // the same rotation.
    const float angle = Quaternion::Angle(a, b);
    if (angle <= degrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

// ---- Euler angles ----------------------------------------------------------------------------------------------

struct EulerCase
{
    // Degrees about x, y and z; input is the vector that gets rotated.
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(MathEuler, RotatesAxesLeftHandedInZXYOrder)
{
    const EulerCase cases[] = {
        {{90, 0, 0}, Vector3::forward(), Vector3::down()}, // positive X tips forward down
        {{-90, 0, 0}, Vector3::forward(), Vector3::up()},
        {{0, 90, 0}, Vector3::forward(), Vector3::right()}, // positive Y turns forward to the right
        {{0, 90, 0}, Vector3::right(), Vector3::back()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()}, // positive Z rolls right up
        // Z applies first, then X, then Y.
        {{90, 0, 90}, Vector3::right(), Vector3::forward()},
        {{0, 90, 90}, Vector3::right(), Vector3::up()},
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},
        {{0, 180, 0}, Vector3::forward(), Vector3::back()},
    };
    for (const auto& c : cases)
    {
        // Euler(90, 0, 90) shows the order. Z first rolls right to up, then X tips up to forward.
        // With X first, right would stay put and Z would turn it to up.
        const Vector3 rotated = Quaternion::Euler(c.euler) * c.input;
        EXPECT_TRUE(Near(rotated, c.expected))
            << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")";
    }
    // The rightmost factor of a product applies first, so Y * X * Z rotates about z, then x, then
    // y.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(10, 20, 30), Quaternion::AngleAxis(20, Vector3::up()) *
                                                                Quaternion::AngleAxis(10, Vector3::right()) *
                                                                Quaternion::AngleAxis(30, Vector3::forward())));
}

TEST(MathEuler, EulerAnglesReadBackInRange)
{
    // Negative and large inputs come back wrapped: -30 reads as 330 and 400 as 40.
    const std::pair<Vector3, Vector3> cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 20, 30}, {10, 20, 30}},        {{-30, 400, -10}, {330, 40, 350}},
        {{-90, 0, 0}, {270, 0, 0}},   {{0, -0.001f, 0}, {0, 359.999f, 0}}, {{45, 180, 0}, {45, 180, 0}},
        {{89, 10, 20}, {89, 10, 20}}, {{90, 30, 0}, {90, 30, 0}}, // looking straight down: all turn goes to y
    };
    for (const auto& [in, expected] : cases)
    {
        const Vector3 e = Quaternion::Euler(in).eulerAngles();
        EXPECT_TRUE(Near(e, expected, 2e-3f)) << "Euler(" << in.x << ", " << in.y << ", " << in.z << ")";
    }

    // Any rotation: each angle in [0, 360), and the angles rebuild the same rotation.
    engine::RandomSource random(7);
    // The fixed seed makes a failing index reproducible.
    for (int i = 0; i < 500; ++i)
    {
        const Quaternion q = random.rotationUniform();
        const Vector3 e = q.eulerAngles();
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GE(e[axis], 0.0f);
            EXPECT_LT(e[axis], 360.0f);
        }
        // Different angle triples can describe one rotation, so the check rebuilds the rotation
        // instead of comparing angles.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.05f)) << i;
    }
    // At and next to the poles (gimbal lock) the rotation is still rebuilt.
    const Vector3 nearPoles[] = {{90, 30, 20}, {-90, 30, 20}, {89.9f, 10, 20}, {89.99f, 10, 50}, {-89.95f, 200, 70}};
    // At x = 90 the y and z turns share one axis, so (90, 30, 20) equals (90, 10, 0). The angles
    // need not come back as given, but the rotation must.
    for (const Vector3& angles : nearPoles)
    {
        const Quaternion q = Quaternion::Euler(angles);
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q, 0.01f)) << angles.x;
    }
    // Adding 360 to a tiny negative angle rounds to exactly 360 in a float, which would break the
    // half-open range without a further wrap.
    const Quaternion tinyNegative = Quaternion::AngleAxis(-1e-7f, Vector3::up());
    EXPECT_LT(tinyNegative.eulerAngles().y, 360.0f);
}

// ---- Quaternions -----------------------------------------------------------------------------------------------

TEST(MathQuaternion, LookRotationEdgeCases)
{
    // The expected up is needed as well as the forward, because forward alone leaves the roll
    // about it open.
    struct Case
    {
        const char* name;
        Vector3 forward;
        Vector3 up;
        Vector3 expectedForward;
        Vector3 expectedUp;
    };
    const Vector3 diagonal = Vector3(1, 1, 0).normalized();
    // A zero or near-zero forward gives the identity. When up is zero or parallel to forward,
    // world forward takes its place, and when that is parallel too, world right does.
    const Case cases[] = {
        {"plain", Vector3::forward(), Vector3::up(), Vector3::forward(), Vector3::up()},
        {"right", Vector3::right(), Vector3::up(), Vector3::right(), Vector3::up()},
        {"unnormalised", Vector3(0, 0, -5), Vector3(0, 3, 0), Vector3::back(), Vector3::up()},
        {"tilted up", Vector3(1, 1, 0), Vector3::up(), diagonal, Vector3(-1, 1, 0).normalized()},
        {"zero forward", Vector3::zero(), Vector3::up(), Vector3::forward(), Vector3::up()},
        {"near-zero forward", Vector3(0, 0, 1e-7f), Vector3::up(), Vector3::forward(), Vector3::up()},
        {"forward along up", Vector3::up(), Vector3::up(), Vector3::up(), Vector3::forward()},
        {"forward against up", Vector3::down(), Vector3::up(), Vector3::down(), Vector3::forward()},
        {"along world forward and up", Vector3::forward(), Vector3::forward(), Vector3::forward(), Vector3::right()},
        {"zero up", Vector3::right(), Vector3::zero(), Vector3::right(), Vector3::forward()},
        {"zero up along world forward", Vector3::back(), Vector3::zero(), Vector3::back(), Vector3::right()},
    };
    for (const auto& c : cases)
    {
        const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // The dot product with itself is the squared length, so this checks for a unit quaternion.
        EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f) << c.name;
        EXPECT_TRUE(Near(q * Vector3::forward(), c.expectedForward)) << c.name;
        EXPECT_TRUE(Near(q * Vector3::up(), c.expectedUp)) << c.name;
    }
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    // Down is parallel to the default up, so the fallback makes world forward the up direction,
    // which is what a 90 degree turn about x gives.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::down()), Quaternion::Euler(90, 0, 0)));
}

TEST(MathQuaternion, AngleAxisAndFromTo)
{
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::up()) * Vector3::forward(), Vector3::right()));
    // The length of the axis does not matter, but an axis of zero length gives the identity.
    EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3(0, 5, 0)) * Vector3::forward(), Vector3::right()));
    EXPECT_EQ(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::identity());

    // Opposite vectors have a zero cross product and so name no turning axis; the rotation needs a
    // perpendicular axis from elsewhere. The right-to-left pair covers the case where the first
    // choice of axis is itself parallel.
    const std::pair<Vector3, Vector3> pairs[] = {
        {Vector3::forward(), Vector3::right()}, {Vector3(1, 2, 3), Vector3(-3, 0.5f, 2)},
        {Vector3::forward(), Vector3::back()}, // opposite
        {Vector3::right(), Vector3::left()},   // opposite along the fallback axis
        {Vector3::up(), Vector3::up()},
    };
    // The inputs need not be unit vectors; only their directions are matched.
    for (const auto& [from, to] : pairs)
        EXPECT_TRUE(Near(Quaternion::FromToRotation(from, to) * from.normalized(), to.normalized()));
    EXPECT_EQ(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity());
}

TEST(MathQuaternion, InterpolationTakesShorterArcAndClamps)
{
    const Quaternion a = Quaternion::identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    // Its dot product with a is negative. Interpolating without flipping the sign would go the
    // long way round and reach -135 degrees halfway instead of 45.
    const Quaternion bFlipped = -glm::quat(b); // same rotation, other hemisphere

    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, bFlipped, 0.5f), Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
    // Unclamped, t = 2 carries the 90 degree turn on to 180; the clamped calls above stop at the
    // ends.
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));

    const Quaternion lerped = Quaternion::Lerp(a, bFlipped, 0.5f);
    // Blending components shortens a quaternion, so Lerp has to normalise its result.
    EXPECT_NEAR(Quaternion::Dot(lerped, lerped), 1.0f, 1e-5f);
    EXPECT_TRUE(SameRotation(lerped, Quaternion::Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 5.0f), b));

    EXPECT_NEAR(Quaternion::Angle(Quaternion::RotateTowards(a, b, 30), a), 30.0f, 1e-3f);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(a, b, 30), Quaternion::Euler(0, 30, 0)));
    // A step larger than the 90 degrees left returns the target itself, so the comparison can be
    // exact.
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 200), b); // never overshoots
    EXPECT_EQ(Quaternion::RotateTowards(b, b, 10), b);
}

TEST(MathQuaternion, AngleDotInverse)
{
    const Quaternion q = Quaternion::Euler(30, 60, 90);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(q, -glm::quat(q)), 0.0f, 1e-3f);
    // The cosine of half this angle rounds to 1 in a float, so a plain arccosine would report 0
    // degrees and miss the tolerance.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
    EXPECT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-6f);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity()));
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), Vector3(1, 2, 3)));
}

// ---- Vectors ---------------------------------------------------------------------------------------------------

TEST(MathVector, NormalizedIsZeroNearZeroLength)
{
    // The threshold itself counts as zero: a length of 0.00001 gives the zero vector and 0.00002 a
    // unit vector.
    const std::pair<Vector3, Vector3> cases[] = {
        {Vector3::zero(), Vector3::zero()},           {Vector3(0.000009f, 0, 0), Vector3::zero()},
        {Vector3(0.00001f, 0, 0), Vector3::zero()},   {Vector3(0.00002f, 0, 0), Vector3::right()},
        {Vector3(0, -3, 4), Vector3(0, -0.6f, 0.8f)},
    };
    for (const auto& [v, expected] : cases)
    {
        EXPECT_TRUE(Near(v.normalized(), expected));
        // Normalize changes the vector in place and must agree with normalized, which returns a
        // new one.
        Vector3 inPlace = v;
        inPlace.Normalize();
        EXPECT_TRUE(Near(inPlace, expected));
    }
    EXPECT_EQ(Vector2(0.000005f, 0).normalized(), Vector2::zero());
    EXPECT_NEAR(Vector2(3, 4).normalized().x, 0.6f, kTol);
    EXPECT_EQ(Vector4(0, 0, 0, 0.000005f).normalized(), Vector4::zero());
    EXPECT_NEAR(Vector4(0, 0, 0, 2).normalized().w, 1.0f, kTol);
}

TEST(MathVector, AnglesInDegreesAndZeroForZeroVectors)
{
    struct Case
    {
        Vector3 from;
        Vector3 to;
        float degrees;
    };
    // A zero vector has no direction, so the angle is defined as 0 instead of the NaN that a
    // division by its length would bring. The length 1e-20 is treated the same way.
    const Case cases[] = {
        {Vector3::zero(), Vector3::forward(), 0},   {Vector3::forward(), Vector3::zero(), 0},
        {Vector3::zero(), Vector3(-1, -1, -1), 0},  {Vector3(1e-20f, 0, 0), Vector3::up(), 0},
        {Vector3::forward(), Vector3::right(), 90}, {Vector3::forward(), Vector3::back(), 180},
        {Vector3::right(), Vector3(1, 1, 0), 45},   {Vector3::forward(), Vector3::forward() * 3.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(Vector3::Angle(c.from, c.to), c.degrees, 1e-4f);
    // Small angles stay precise.
    const Vector3 turned = Quaternion::AngleAxis(0.01f, Vector3::up()) * Vector3::forward();
    EXPECT_NEAR(Vector3::Angle(Vector3::forward(), turned), 0.01f, 1e-4f);

    // Positive about up is the turn from forward to right, the same sense as a positive Y angle.
    // In 2D the turn from right to up is positive.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::right(), Vector3::forward(), Vector3::up()), -90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::Angle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::up(), Vector2::right()), -90.0f, 1e-4f);
    EXPECT_EQ(Vector2::Angle(Vector2::zero(), Vector2::up()), 0.0f);
}

TEST(MathVector, InterpolationAndProjection)
{
    const Vector3 a(0, 0, 0);
    const Vector3 b(10, 0, 0);
    EXPECT_EQ(Vector3::Lerp(a, b, 0.25f), Vector3(2.5f, 0, 0));
    EXPECT_EQ(Vector3::Lerp(a, b, 2.0f), b);
    EXPECT_EQ(Vector3::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(20, 0, 0));
    EXPECT_EQ(Vector2::Lerp(Vector2::zero(), Vector2::one(), 3.0f), Vector2::one());
    EXPECT_EQ(Vector4::Lerp(Vector4::zero(), Vector4::one(), -3.0f), Vector4::zero());

    // The third argument is a distance, not a fraction: 3 units of the 10.
    EXPECT_EQ(Vector3::MoveTowards(a, b, 3.0f), Vector3(3, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards(a, b, 30.0f), b);
    // With no distance left there is no direction to divide out, so the target comes back.
    EXPECT_EQ(Vector3::MoveTowards(b, b, 1.0f), b);
    EXPECT_EQ(Vector2::MoveTowards(Vector2::zero(), Vector2(0, 4), 1.0f), Vector2(0, 1));

    // The length is 10, so a limit of 5 halves the components; a vector within the limit is
    // returned unchanged.
    EXPECT_TRUE(Near(Vector3::ClampMagnitude(Vector3(0, 6, 8), 5), Vector3(0, 3, 4)));
    EXPECT_EQ(Vector3::ClampMagnitude(Vector3(0, 3, 0), 5), Vector3(0, 3, 0));
    EXPECT_EQ(Vector3::Project(Vector3(3, 4, 0), Vector3::zero()), Vector3::zero());
    // The normal need not have unit length: the dot product 8 over the squared length 4 gives 2,
    // and 2 times (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(Near(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0)));
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane(Vector3(3, 4, 5), Vector3::up()), Vector3(3, 0, 5)));
    EXPECT_TRUE(Near(Vector3::Reflect(Vector3(1, -1, 0), Vector3::up()), Vector3(1, 1, 0)));
    EXPECT_EQ(Vector3::Cross(Vector3::right(), Vector3::up()), Vector3::forward());
    EXPECT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, 5, 6)), 32.0f);
    EXPECT_EQ(Vector3::Distance(Vector3(1, 1, 1), Vector3(1, 4, 5)), 5.0f);
    EXPECT_EQ(Vector3::Scale(Vector3(1, 2, 3), Vector3(2, 3, 4)), Vector3(2, 6, 12));
    EXPECT_EQ(Vector3::Min(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(1, 3, 3));
    EXPECT_EQ(Vector3::Max(Vector3(1, 5, 3), Vector3(2, 3, 4)), Vector3(2, 5, 4));
    EXPECT_EQ(Vector3(0, 3, 4).sqrMagnitude(), 25.0f);
}

TEST(MathVector, CompoundOperatorsTakeVectorsAndScalars)
{
    Vector3 v(1, 2, 3);
    // The steps give (2, 3, 4), (4, 9, 16), (4, 8, 16) and finally (2, 4, 8). These values are
    // exact in a float, so the comparison can be exact too.
    v += Vector3(1, 1, 1);
    v *= Vector3(2, 3, 4);
    v -= Vector3(0, 1, 0);
    v /= Vector3(2, 2, 2);
    EXPECT_EQ(v, Vector3(2, 4, 8));
    v *= 0.5f;
    EXPECT_EQ(v, Vector3(1, 2, 4));
    Vector2 p(1, 2);
    p += Vector2(2, 2);
    EXPECT_EQ(p, Vector2(3, 4));
    Vector4 h = Vector4::one();
    h *= Vector4(1, 2, 3, 4);
    EXPECT_EQ(h, Vector4(1, 2, 3, 4));
    Quaternion q = Quaternion::Euler(0, 45, 0);
    // Multiplying composes the two 45 degree turns into 90.
    q *= Quaternion::Euler(0, 45, 0);
    EXPECT_TRUE(Near(q * Vector3::forward(), Vector3::right()));
}

TEST(MathVector, SmoothDampReachesTargetWithoutOvershoot)
{
    Vector3 position = Vector3::zero();
    // SmoothDamp updates the velocity it is given, so the same variable must be passed in each
    // frame of one motion.
    Vector3 velocity = Vector3::zero();
    const Vector3 target(10, 0, 0);
    for (int frame = 0; frame < 300; ++frame)
    {
        position = Vector3::SmoothDamp(position, target, velocity, 0.3f, Mathf::Infinity, 0.02f);
        // No tolerance here: even a rounding error past the target counts as overshoot.
        ASSERT_LE(position.x, target.x) << frame;
    }
    EXPECT_TRUE(Near(position, target, 1e-3f));

    // The speed limit holds: after one second at most maxSpeed units (plus the spring's first step).
    Vector3 slow = Vector3::zero();
    // Separate state, so the first motion's velocity does not carry over.
    Vector3 slowVelocity = Vector3::zero();
    for (int frame = 0; frame < 50; ++frame)
        slow = Vector3::SmoothDamp(slow, target, slowVelocity, 0.3f, 1.0f, 0.02f);
    // 50 frames of 0.02 s make one second, so a speed limit of 1 allows about 1 unit. The lower
    // bound shows that the motion is limited, not stalled.
    EXPECT_LT(slow.x, 1.05f);
    EXPECT_GT(slow.x, 0.5f);
}

// ---- Scalars ---------------------------------------------------------------------------------------------------

TEST(MathScalar, ClampDefinedForInvertedBounds)
{
    struct Case
    {
        float v, lo, hi, expected;
    };
    // With reversed bounds the lower one is tested first: 5 and -3 are below 10 and give 10, while
    // 12 passes that test, exceeds 0 and gives 0.
    const Case cases[] = {
        {5, 0, 10, 5}, {-1, 0, 10, 0}, {11, 0, 10, 10}, {5, 10, 0, 10}, {12, 10, 0, 0}, {-3, 10, 0, 10},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Mathf::Clamp(c.v, c.lo, c.hi), c.expected) << c.v << " in [" << c.lo << ", " << c.hi << "]";
        // The table holds whole numbers, so the casts lose nothing and the int overload must
        // agree.
        EXPECT_EQ(Mathf::Clamp(static_cast<int>(c.v), static_cast<int>(c.lo), static_cast<int>(c.hi)),
                  static_cast<int>(c.expected));
    }
    EXPECT_EQ(Mathf::Clamp01(1.5f), 1.0f);
    EXPECT_EQ(Mathf::Clamp01(-0.5f), 0.0f);
}

TEST(MathScalar, RoundHalfToEvenAndSaturatingConversions)
{
    // Halves go to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. At 8388609
    // floats have no fraction left, and adding 0.5 before a floor would round up to 8388610.
    const std::pair<float, float> rounds[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {2.4f, 2},
        {2.6f, 3},
        {-2.6f, -3},
        {8388609.0f, 8388609.0f},
    };
    for (const auto& [v, expected] : rounds)
    {
        EXPECT_EQ(Mathf::Round(v), expected) << v;
        EXPECT_EQ(Mathf::RoundToInt(v), static_cast<int>(expected)) << v;
    }
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
    EXPECT_EQ(Mathf::CeilToInt(1.01f), 2);
    // Casting an out-of-range float to int is undefined in C++, so the conversions stop at the int
    // limits, and NaN becomes 0.
    EXPECT_EQ(Mathf::FloorToInt(1e20f), INT_MAX);
    EXPECT_EQ(Mathf::RoundToInt(-1e20f), INT_MIN);
    EXPECT_EQ(Mathf::RoundToInt(std::nanf("")), 0);

    // 2147483647.5 fits a double but lies above INT_MAX, so it saturates. In-range values are cut
    // toward zero: -2.9 gives -2.
    const std::pair<double, int> conversions[] = {
        {std::nan(""), 0},        {1e20, INT_MAX}, {-1e20, INT_MIN}, {2147483647.5, INT_MAX},
        {-2147483648.0, INT_MIN}, {-2.9, -2},      {2.9, 2},         {HUGE_VAL, INT_MAX},
    };
    for (const auto& [v, expected] : conversions)
        EXPECT_EQ(Mathf::SaturatingToInt(v), expected) << v;
}

TEST(MathScalar, AnglesRepeatAndInterpolation)
{
    EXPECT_FLOAT_EQ(Mathf::Repeat(370, 360), 10);
    // Unlike fmod, which keeps the sign and would give -1, Repeat wraps negative input into the
    // range.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1, 360), 359);
    // -1e-9 plus 360 rounds to 360 in a float, yet the result must stay below the length.
    const float wrapped = Mathf::Repeat(-1e-9f, 360);
    EXPECT_GE(wrapped, 0.0f);
    EXPECT_LT(wrapped, 360.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(1.5f, 2), 1.5f);
    // Past the length the value runs back: 3 becomes 4 - 3 = 1, and 5 lies 1 into the next period
    // of 4.
    EXPECT_FLOAT_EQ(Mathf::PingPong(3, 2), 1);
    EXPECT_FLOAT_EQ(Mathf::PingPong(5, 2), 1);

    // The raw difference of -340 wraps to 20, the shorter way round. Both half turns give +180, so
    // the range includes 180 but not -180.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, -180), 180);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(720, 45), 45);
    // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 2.0f), 370);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    // A step that covers the whole difference returns the target as given, 10 and not 370.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 50), 10);

    EXPECT_FLOAT_EQ(Mathf::Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 5), 0.5f);
    // Descending bounds work too: (2 - 10) / (0 - 10) = 0.8.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(10, 0, 2), 0.8f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(0, 10, 20), 1);
    // Equal bounds return 0 instead of dividing by zero.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(3, 3, 5), 0);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 30), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(5, 0, 2), 3);

    // Zero counts as positive, so the result is a usable factor of 1 or -1.
    EXPECT_EQ(Mathf::Sign(0), 1.0f);
    EXPECT_EQ(Mathf::Sign(-2), -1.0f);
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
    // A tolerance relative to the values would vanish next to zero, so a small absolute one is
    // needed as well.
    EXPECT_TRUE(Mathf::Approximately(0.0f, Mathf::Epsilon));
    EXPECT_FLOAT_EQ(Mathf::Log10(1000), 3);
    EXPECT_FLOAT_EQ(30 * Mathf::Deg2Rad * Mathf::Rad2Deg, 30);
}

TEST(MathScalar, SmoothDampStopsAtTarget)
{
    float position = 0;
    float velocity = 0;
    for (int frame = 0; frame < 300; ++frame)
    {
        // 300 frames of 0.02 s make 6 s, or 30 times the smoothing time, which is ample to settle
        // within the tolerance.
        position = Mathf::SmoothDamp(position, 5, velocity, 0.2f, Mathf::Infinity, 0.02f);
        ASSERT_LE(position, 5.0f);
    }
    EXPECT_NEAR(position, 5.0f, 1e-3f);
    EXPECT_EQ(Mathf::SmoothDamp(1, 5, velocity, 0.2f, Mathf::Infinity, 0), 1.0f); // no time, no move
}

// ---- Colours ---------------------------------------------------------------------------------------------------

TEST(MathColor, ParsesHtmlStrings)
{
    struct Case
    {
        const char* text;
        bool ok;
        Color expected;
    };
    // A hash takes 3, 4, 6 or 8 hex digits. In the short forms a digit is doubled, so the 8 in
    // "#0f08" means 0x88. Names ignore case, hex needs its hash, and spaces are not trimmed.
    const Case cases[] = {
        {"#FF0000", true, Color::red()},
        {"#f00", true, Color::red()},
        {"#0f08", true, {0, 1, 0, 0x88 / 255.0f}},
        {"#00FF0080", true, {0, 1, 0, 128 / 255.0f}},
        {"#123456", true, {0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 1}},
        {"red", true, Color::red()},
        {"Gray", true, Color::gray()},
        {"GREY", true, Color::grey()},
        {"yellow", true, Color::yellow()},
        {"clear", true, Color::clear()},
        {"magenta", true, Color::magenta()},
        {"", false, Color::clear()},
        {"#", false, Color::clear()},
        {"FF0000", false, Color::clear()},
        {"#12345", false, Color::clear()},
        {"#1234567", false, Color::clear()},
        {"#GG0000", false, Color::clear()},
        {"# FF0000", false, Color::clear()},
        {"#FF0000 ", false, Color::clear()},
        {"purple", false, Color::clear()},
    };
    for (const auto& c : cases)
    {
        // Starting from white shows that a failed parse overwrites the output with clear instead
        // of leaving it alone.
        Color parsed = Color::white();
        EXPECT_EQ(ColorUtility::TryParseHtmlString(c.text, parsed), c.ok) << c.text;
        EXPECT_EQ(parsed, c.expected) << c.text;
    }
}

TEST(MathColor, HtmlTextsAndBytes)
{
    // 0.5 * 255 = 127.5 rounds to 128, which is 80 in hex.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGB(Color(1, 0.5f, 0)), "FF8000");
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color::clear()), "00000000");
    // Channels are clamped before the conversion: 2 gives FF and -1 gives 00, while 0.2 gives 51,
    // or 33 in hex.
    EXPECT_EQ(ColorUtility::ToHtmlStringRGBA(Color(2, -1, 0.2f, 1)), "FF0033FF");
    // The channels are whole multiples of 1/255, so the trip through bytes loses nothing.
    const Color original(0x12 / 255.0f, 0xAB / 255.0f, 0x7F / 255.0f, 0x40 / 255.0f);
    Color back;
    ASSERT_TRUE(ColorUtility::TryParseHtmlString("#" + ColorUtility::ToHtmlStringRGBA(original), back));
    EXPECT_EQ(back, original);

    EXPECT_EQ(Color32(Color(2, -1, 0.5f, 1)), Color32(255, 0, 128, 255));
    const Color fromBytes = Color32(255, 0, 51, 255);
    EXPECT_EQ(fromBytes, Color(1, 0, 0.2f, 1));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2), Color::white());
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1));
}

// ---- Rect ------------------------------------------------------------------------------------------------------

TEST(MathRect, ContainsIsHalfOpen)
{
    const Rect r(0, 0, 10, 5);
    // The lower edges belong to the rectangle and the upper ones do not, so two rectangles side by
    // side share no point.
    const std::pair<Vector2, bool> points[] = {
        {{0, 0}, true},  {{9.99f, 4.99f}, true}, {{10, 1}, false},
        {{5, 5}, false}, {{-0.01f, 1}, false},   {{5, -0.01f}, false},
    };
    for (const auto& [p, inside] : points)
        EXPECT_EQ(r.Contains(p), inside) << p.x << ", " << p.y;
    // The z component is ignored.
    EXPECT_TRUE(r.Contains(Vector3(1, 1, 99)));
    EXPECT_EQ(r.center(), Vector2(5, 2.5f));
    EXPECT_EQ(r.max(), Vector2(10, 5));
    // A negative size extends back from the corner: x runs from 10 down to 0, so min must sort the
    // edges before they are compared.
    const Rect inverted(10, 5, -10, -5);
    EXPECT_EQ(inverted.min(), Vector2(0, 0));
    EXPECT_TRUE(inverted.Contains(Vector2(5, 1)));
    EXPECT_TRUE(r.Overlaps(Rect(9, 4, 5, 5)));
    // This one starts at x = 10, where r ends, and touching edges do not overlap.
    EXPECT_FALSE(r.Overlaps(Rect(10, 0, 5, 5)));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
}

// ---- Curves ----------------------------------------------------------------------------------------------------

TEST(MathCurve, EvaluatesHermiteAndHoldsEnds)
{
    // A curve without keys evaluates to 0, and one with a single key holds that value at any time.
    EXPECT_EQ(AnimationCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(AnimationCurve({{0.3f, 7}}).Evaluate(-4), 7.0f);

    // Flat keys (0,0), (0.6,0.6), (1,0): midpoints land halfway, outside the range the ends hold.
    const AnimationCurve rope{{0, 0}, {0.6f, 0.6f}, {1, 0}};
    // 0.3 and 0.8 are the midpoints of the two segments and give half of 0.6. Times before the
    // first key and after the last take the value of that key.
    const std::pair<float, float> samples[] = {
        {-1, 0}, {0, 0}, {0.3f, 0.3f}, {0.6f, 0.6f}, {0.8f, 0.3f}, {1, 0}, {2, 0},
    };
    for (const auto& [t, expected] : samples)
        EXPECT_NEAR(rope.Evaluate(t), expected, 1e-5f) << t;
    // s = 0.15 / 0.6 = 0.25, and 0.1875 - 0.03125 = 0.15625 of the rise to 0.6.
    EXPECT_NEAR(rope.Evaluate(0.15f), 0.6f * 0.15625f, 1e-5f); // 3s^2 - 2s^3 at s = 0.25

    const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 10);
    // The slope is 10 / 2 = 5, so time 0.5 gives 2.5 and 1.7 gives 8.5.
    EXPECT_NEAR(linear.Evaluate(0.5f), 2.5f, 1e-5f);
    EXPECT_NEAR(linear.Evaluate(1.7f), 8.5f, 1e-5f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_NEAR(ease.Evaluate(0.25f), 0.15625f, 1e-6f);
    EXPECT_NEAR(ease.Evaluate(0.5f), 0.5f, 1e-6f);
    EXPECT_EQ(AnimationCurve::Constant(0, 1, 3).Evaluate(0.4f), 3.0f);

    // Tangents shape the segment: leaving up at slope 1 and arriving down at slope -1 makes a hump.
    const AnimationCurve hump{{0, 0, 0, 1}, {1, 0, -1, 0}};
    // A key lists time, value, incoming tangent and outgoing tangent. Halfway, the Hermite weights
    // for the tangents are 0.125 and -0.125, so slopes 1 and -1 add up to 0.25.
    EXPECT_NEAR(hump.Evaluate(0.5f), 0.25f, 1e-6f);
    // An infinite tangent holds the value until the next key.
    const AnimationCurve step{{0, 1, 0, Mathf::Infinity}, {1, 5, 0, 0}};
    // Infinity put into the Hermite formula would not give a finite value, so this case needs
    // separate handling. The new value applies exactly at the next key's time.
    EXPECT_EQ(step.Evaluate(0.99f), 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f), 5.0f);
}

TEST(MathCurve, KeysStaySortedAndBadEditsAreRefused)
{
    AnimationCurve curve;
    // AddKey returns the index in sorted order. The key at time 0 goes in front of the one at 1
    // and also gets 0, and the key at 0.5 lands between them.
    EXPECT_EQ(curve.AddKey(1, 10), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 5), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 99), -1); // a key already has that time
    ASSERT_EQ(curve.length(), 3);
    // The refused key leaves the existing value of 5 untouched.
    EXPECT_EQ(curve.keys()[1].value, 5.0f);

    const AnimationCurve unsorted{{1, 1}, {0, 0}};
    EXPECT_EQ(unsorted.keys().front().time, 0.0f);

    // Counting starts here, so the two errors come from the removals that follow.
    ErrorCount errors;
    // With three keys the valid indices are 0 to 2. 3 and -1 each log an error and change nothing.
    curve.RemoveKey(3);
    curve.RemoveKey(-1);
    EXPECT_EQ(curve.length(), 3);
    EXPECT_EQ(errors.errors, 2);
    curve.RemoveKey(0);
    EXPECT_EQ(curve.keys().front().time, 0.5f);
}

} // namespace
