/*
 * Turns the 64-bit output of one seeded generator into integers, floats, points and rotations, and
 * picks the source behind the static facade. Every draw advances the generator, so a seed
 * reproduces results only if the same calls follow in the same order. The rejection loops may take
 * several draws for one result. The facade uses the installed source, or a built-in fallback when
 * none is set.
 */
#include "engine/core/Random.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

RandomSource*& CurrentSource()
{
    static RandomSource* current = nullptr;
    return current;
}

RandomSource& DefaultSource()
{
    // Built on first use and kept for the whole run, so its sequence resumes where it stopped when
    // an installed source is removed.
    static RandomSource fallback(0);
    return fallback;
}

} // namespace

// ---- RandomSource --------------------------------------------------------------------------------------------

int RandomSource::Range(int minInclusive, int maxExclusive)
{
    // An empty or reversed range returns before drawing, so it leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widened before subtracting because the full int range gives a span of 4294967295, which
    // would overflow int.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejecting the lowest 2^64 mod span values leaves a multiple of span, so the remainder is unbiased.
    const std::uint64_t reject = (std::uint64_t{0} - span) % span;
    std::uint64_t bits = Next();
    // With a span of 10, 2^64 mod 10 is 6, so draws 0 to 5 are repeated.
    while (bits < reject)
        bits = Next();
    const std::uint64_t offset = bits % span;
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(offset));
}

float RandomSource::Range(float minInclusive, float maxInclusive)
{
    const double t = value();
    const double mixed = static_cast<double>(minInclusive) * (1.0 - t) + static_cast<double>(maxInclusive) * t;
    const float lo = std::min(minInclusive, maxInclusive);
    const float hi = std::max(minInclusive, maxInclusive);
    // Rounding to float could land just outside the bounds. The clamp needs them in order, hence
    // the min and max above.
    return std::clamp(static_cast<float>(mixed), lo, hi);
}

float RandomSource::value()
{
    constexpr std::uint64_t steps = (std::uint64_t{1} << 24) - 1; // 24 bits: every value exact in a float
    // Keeps the top 24 bits and divides by the largest such number, so all ones gives exactly 1.
    return static_cast<float>(Next() >> 40) / static_cast<float>(steps);
}

double RandomSource::UnitDouble()
{
    // 53 bits fill a double's mantissa exactly, so the largest result is 1 - 2^-53 and never 1.
    return static_cast<double>(Next() >> 11) * 0x1.0p-53;
}

Vector3 RandomSource::insideUnitSphere()
{
    while (true)
    {
        // Draws from the enclosing cube and keeps points inside the ball, about 52% of them;
        // scaling random directions instead would need a correction to stay uniform.
        const Vector3 p(static_cast<float>(UnitDouble() * 2.0 - 1.0), static_cast<float>(UnitDouble() * 2.0 - 1.0),
                        static_cast<float>(UnitDouble() * 2.0 - 1.0));
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 RandomSource::insideUnitCircle()
{
    while (true)
    {
        const Vector2 p(static_cast<float>(UnitDouble() * 2.0 - 1.0), static_cast<float>(UnitDouble() * 2.0 - 1.0));
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomSource::onUnitSphere()
{
    while (true)
    {
        const Vector3 p = insideUnitSphere();
        const float sqrLength = p.sqrMagnitude();
        // Points closer than 0.001 to the centre are redrawn, since dividing by a length near zero
        // would fail or magnify rounding.
        if (sqrLength > 1e-6f) return p / std::sqrt(sqrLength);
    }
}

Quaternion RandomSource::rotationUniform()
{
    // Three uniforms mapped onto the unit 3-sphere, which covers rotations uniformly.
    constexpr double twoPi = 6.283185307179586476925;
    const double u1 = UnitDouble();
    const double u2 = UnitDouble() * twoPi;
    const double u3 = UnitDouble() * twoPi;
    // The squares of a and b sum to 1, so the quaternion already has unit length; normalizing only
    // removes float rounding.
    const double a = std::sqrt(1.0 - u1);
    const double b = std::sqrt(u1);
    return Quaternion(glm::quat(static_cast<float>(b * std::cos(u3)), static_cast<float>(a * std::sin(u2)),
                                static_cast<float>(a * std::cos(u2)), static_cast<float>(b * std::sin(u3))))
        .normalized();
}

// ---- Random --------------------------------------------------------------------------------------------------

void Random::SetSource(RandomSource* source)
{
    CurrentSource() = source;
}

RandomSource& Random::source()
{
    RandomSource* current = CurrentSource();
    return current != nullptr ? *current : DefaultSource();
}

} // namespace engine
