#pragma once
// Percent chances, weighted picks, range picks with exclusions and uniform picks, on the engine's shared random
// source. "A uniform number in [0, 100]" has both ends possible.

#include "engine/core/Random.h"

#include <span>
#include <vector>

namespace Tarn_Library::Common
{

class RandomMaster
{
public:
    // True when a uniform number in [0, 100] is below rate (so 100 can be false).
    static bool RandomRate(float rate);
    // The bucket a uniform number in [0, 100] falls into, buckets of the given percents laid end to end from 0,
    // each [lower, upper); the count of buckets when it falls past the last one.
    static int RandomRate(std::span<const float> listRate);
    static int RandomRate(const std::vector<float>& listRate) { return RandomRate(std::span<const float>(listRate)); }
    // A uniform integer in [start, end) that is not in excepts. When no allowed value exists, logs an error and
    // returns start.
    static int RandomRangeExcept(int start, int end, std::span<const int> excepts);
    static int RandomRangeExcept(int start, int end, const std::vector<int>& excepts)
    {
        return RandomRangeExcept(start, end, std::span<const int>(excepts));
    }

    // A uniformly chosen element; the element type's default value when the collection is empty.
    template <class T> static T RandomInList(std::span<const T> list)
    {
        if (list.empty()) return T{};
        return list[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
    }
    template <class T> static T RandomInList(const std::vector<T>& list)
    {
        return RandomInList(std::span<const T>(list));
    }
};

} // namespace Tarn_Library::Common
