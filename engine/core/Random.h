#pragma once
// Seeded random numbers. RandomSource is one reproducible generator; Random is the process-wide facade the game
// calls, backed by a source the engine can replace (the run's seeded source) or by a default one seeded with 0.
// Not thread-safe by design: both are for the main thread only.

#include "engine/core/Math.h"

#include <concepts>
#include <cstdint>
#include <random>
#include <type_traits>

namespace engine
{

class RandomSource
{
public:
    explicit RandomSource(std::uint64_t seed = 0) : engine_(seed) {}

    void Seed(std::uint64_t seed) { engine_.seed(seed); } // restarts the sequence

    int Range(int minInclusive, int maxExclusive);       // [a, b); b <= a gives a
    float Range(float minInclusive, float maxInclusive); // [a, b], both ends possible; a > b works as [b, a]
    // Mixed or other argument types: float when either is floating point, else int.
    template <class A, class B>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
        (!std::same_as<A, B> || (!std::same_as<A, int> && !std::same_as<A, float>)) auto Range(A a, B b)
    {
        if constexpr (std::is_floating_point_v<A> || std::is_floating_point_v<B>)
            return Range(static_cast<float>(a), static_cast<float>(b));
        else
            return Range(Mathf::SaturatingToInt(static_cast<double>(a)),
                         Mathf::SaturatingToInt(static_cast<double>(b)));
    }

    float value();                // [0, 1], both ends possible
    Vector3 insideUnitSphere();   // uniform in the ball of radius 1
    Vector2 insideUnitCircle();   // uniform in the disc of radius 1
    Vector3 onUnitSphere();       // uniform on the sphere of radius 1
    Quaternion rotationUniform(); // uniform over all rotations

private:
    std::uint64_t Next() { return engine_(); }
    double UnitDouble(); // [0, 1)

    std::mt19937_64 engine_;
};

// The game's Random: the same calls on the current source.
class Random
{
public:
    // Replaces the source (not owned; it must outlive its use); nullptr goes back to the default one.
    static void SetSource(RandomSource* source);
    static RandomSource& source();

    static void Seed(std::uint64_t seed) { source().Seed(seed); }
    static int Range(int minInclusive, int maxExclusive) { return source().Range(minInclusive, maxExclusive); }
    static float Range(float minInclusive, float maxInclusive) { return source().Range(minInclusive, maxInclusive); }
    template <class A, class B>
    requires std::is_arithmetic_v<A> && std::is_arithmetic_v<B> &&
        (!std::same_as<A, B> || (!std::same_as<A, int> && !std::same_as<A, float>)) static auto Range(A a, B b)
    {
        return source().Range(a, b);
    }
    static float value() { return source().value(); }
    static Vector3 insideUnitSphere() { return source().insideUnitSphere(); }
    static Vector2 insideUnitCircle() { return source().insideUnitCircle(); }
    static Vector3 onUnitSphere() { return source().onUnitSphere(); }
    static Quaternion rotationUniform() { return source().rotationUniform(); }
};

} // namespace engine
