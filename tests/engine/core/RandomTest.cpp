/*
 * Exercises random ranges, seeding, geometric samples and the static facade that stands in front
 * of a source. Apart from the facade tests, each test builds its own source from a fixed seed, so
 * every run draws the same numbers and the statistical bounds do not fail by chance. The facade
 * tests work on process-wide state instead: one injects a source and has to put nullptr back, the
 * other needs a process whose default source has not been drawn from.
 */
#include "engine/core/Random.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace
{

using engine::Quaternion;
using engine::Random;
using engine::RandomSource;
using engine::Vector3;

TEST(RandomRange, IntegersStayInHalfOpenRange)
{
    RandomSource random(1);
    // An empty or inverted integer range gives its first argument back instead of failing; floats
    // treat inverted bounds differently, as the next test shows.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 3), 5);
    EXPECT_EQ(random.Range(-2, -1), -2);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
    {
        const int v = random.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u); // every value turns up
    for (int i = 0; i < 1000; ++i)
    {
        // The width of this range is 2^32 - 1, which does not fit in a signed int, so a width
        // computed in int would overflow here.
        const int wide = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
    }
    const auto index = random.Range(std::size_t{0}, std::size_t{3}); // mixed integer types give int
    static_assert(std::is_same_v<decltype(index), const int>);
    EXPECT_LT(index, 3);
}

TEST(RandomRange, FloatsIncludeBothEnds)
{
    RandomSource random(2);
    EXPECT_EQ(random.Range(1.5f, 1.5f), 1.5f);
    for (int i = 0; i < 2000; ++i)
    {
        const float v = random.Range(0.1f, 0.7f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.7f);
        // Inverted float bounds still span the interval between them, so the result lies in [-2,
        // 3].
        const float inverted = random.Range(3.0f, -2.0f);
        ASSERT_GE(inverted, -2.0f);
        ASSERT_LE(inverted, 3.0f);
        const float unit = random.value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    const auto mixed = random.Range(0, 5.0f);
    static_assert(std::is_same_v<decltype(mixed), const float>);

    // Seeds known to draw the very ends of [0, 1]: the upper end is reachable, not only the lower.
    const auto drawAt = [](std::uint64_t seed, int skip)
    {
        // The source is returned by value with its state advanced, so each check below starts from
        // the same point: with skip 63, the next draw is the 64th.
        RandomSource source(seed);
        for (int i = 0; i < skip; ++i)
            source.value();
        return source;
    };
    EXPECT_EQ(drawAt(219054, 63).value(), 1.0f);
    // Range takes the same draw that value() takes, and a draw of 1 has to give the upper bound
    // exactly, with no rounding error.
    EXPECT_EQ(drawAt(219054, 63).Range(0.1f, 0.7f), 0.7f);
    EXPECT_EQ(drawAt(280152, 32).value(), 0.0f);
    EXPECT_EQ(drawAt(280152, 32).Range(0.1f, 0.7f), 0.1f);
}

TEST(RandomSeed, SameSeedSameSequence)
{
    RandomSource a(42);
    RandomSource b(42);
    RandomSource other(43);
    std::vector<int> first;
    bool differs = false;
    for (int i = 0; i < 100; ++i)
    {
        const int v = a.Range(0, 1000000);
        first.push_back(v);
        EXPECT_EQ(v, b.Range(0, 1000000));
        // One differing draw is enough, as two seeds may agree on single values by chance.
        differs = differs || v != other.Range(0, 1000000);
    }
    EXPECT_TRUE(differs);
    // Reseeding in place has to discard the progress of the 100 draws above and restart the
    // sequence.
    a.Seed(42);
    for (int v : first)
        EXPECT_EQ(a.Range(0, 1000000), v);
}

TEST(RandomShapes, PointsAndRotationsAreInShapeAndSpread)
{
    RandomSource random(3);
    constexpr int kSamples = 4000;
    Vector3 sphereSum;
    Vector3 surfaceSum;
    Vector3 rotatedSum;
    int innerHalf = 0;
    for (int i = 0; i < kSamples; ++i)
    {
        const Vector3 inside = random.insideUnitSphere();
        ASSERT_LE(inside.magnitude(), 1.0f + 1e-6f);
        // Volume grows with the cube of the radius, so 0.5^3 = 0.125 of the points, about 500 of
        // 4000, should land here; the tolerance of 0.03 allows 120 either way.
        innerHalf += inside.magnitude() < 0.5f ? 1 : 0;
        sphereSum += inside;
        ASSERT_LE(random.insideUnitCircle().magnitude(), 1.0f + 1e-6f);
        const Vector3 surface = random.onUnitSphere();
        ASSERT_NEAR(surface.magnitude(), 1.0f, 1e-5f);
        surfaceSum += surface;
        const Quaternion q = random.rotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
        // Turning one fixed vector by evenly spread rotations spreads the results over the sphere,
        // so their mean nears zero.
        rotatedSum += q * Vector3::forward();
    }
    // Uniform in the ball: an eighth of the points within half the radius; all three means near the centre.
    EXPECT_NEAR(innerHalf / static_cast<float>(kSamples), 0.125f, 0.03f);
    EXPECT_LT(Vector3(sphereSum / static_cast<float>(kSamples)).magnitude(), 0.05f);
    EXPECT_LT(Vector3(surfaceSum / static_cast<float>(kSamples)).magnitude(), 0.05f);
    EXPECT_LT(Vector3(rotatedSum / static_cast<float>(kSamples)).magnitude(), 0.05f);
}

TEST(RandomFacade, UsesTheInjectedSource)
{
    RandomSource injected(99);
    RandomSource reference(99);
    Random::SetSource(&injected);
    EXPECT_EQ(&Random::source(), &injected);
    // Both sources must see the same calls in the same order from here on, as each draw moves the
    // state that the next comparison relies on.
    EXPECT_EQ(Random::Range(0, 1000), reference.Range(0, 1000));
    EXPECT_EQ(Random::Range(0.0f, 10.0f), reference.Range(0.0f, 10.0f));
    EXPECT_EQ(Random::value(), reference.value());
    EXPECT_EQ(Random::insideUnitSphere(), reference.insideUnitSphere());
    Random::Seed(5);
    reference.Seed(5);
    EXPECT_EQ(Random::rotationUniform(), reference.rotationUniform());
    // The facade holds the address of a local, so it has to let go before the test returns.
    Random::SetSource(nullptr);
    EXPECT_NE(&Random::source(), &injected);
}

TEST(RandomFacade, DefaultSourceIsSeededWithZero)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, whose default source is untouched
    // The comparison runs in a child process, so its result travels back as the exit code: 0 when
    // all ten draws match, 1 otherwise.
    EXPECT_EXIT(
        {
            RandomSource reference(0);
            bool same = true;
            for (int i = 0; i < 10; ++i)
                same = same && Random::Range(0, 1000000) == reference.Range(0, 1000000);
            std::exit(same ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
