/*
 * Turns draws from the engine's random source into percent chances, weighted picks and range
 * picks, the last by redrawing until a value is allowed.
 */
#include "game/TarnLib/Common/RandomMaster.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <set>

namespace Tarn_Library::Common
{

bool RandomMaster::RandomRate(float rate)
{
    return engine::Random::Range(0.0f, 100.0f) < rate;
}

int RandomMaster::RandomRate(std::span<const float> listRate)
{
    const float draw = engine::Random::Range(0.0f, 100.0f);
    float lower = 0;
    for (size_t i = 0; i < listRate.size(); ++i)
    {
        const float upper = lower + listRate[i];
        // Rates {30, 50} give the buckets [0, 30) and [30, 80): a draw of 45 returns 1, a draw of
        // 90 returns 2.
        if (draw >= lower && draw < upper) return static_cast<int>(i);
        lower = upper;
    }
    return static_cast<int>(listRate.size());
}

int RandomMaster::RandomRangeExcept(int start, int end, std::span<const int> excepts)
{
    // The set drops duplicates, so the count below compares distinct values with the width.
    const std::set<int> excluded(excepts.begin(), excepts.end());
    const auto isExcluded = [&](int v) { return excluded.count(v) > 0; };
    // The engine's range gives start when end <= start.
    const long long width = std::max(1LL, static_cast<long long>(end) - start);
    const auto excludedInRange = std::count_if(
        excluded.begin(), excluded.end(),
        [&](int v) { return v >= start && (static_cast<long long>(v) < static_cast<long long>(start) + width); });
    if (excludedInRange >= width)
    {
        engine::Log::Errorf("RandomRangeExcept: every value of [{}, {}) is excluded", start, end);
        return start;
    }
    int value = engine::Random::Range(start, end);
    // This loop can end only because the check above left at least one allowed value.
    while (isExcluded(value))
        value = engine::Random::Range(start, end);
    return value;
}

} // namespace Tarn_Library::Common
