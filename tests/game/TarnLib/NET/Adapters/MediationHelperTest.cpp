/*
 * Checks two calculations of MediationHelper against tables of inputs and exact results, including
 * inputs outside the normal range.
 */
#include "game/TarnLib/NET/MediationHelper.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace
{

using Tarn_Library::NET::MediationHelper;

// The delay is 2 to the power of the failures, with the exponent held to 0..6: -3 gives 1, 3 gives
// 8 and 1000 still gives 64.
TEST(MediationHelperTest, ABackOffDoublesPerFailureUpToSixtyFourSeconds)
{
    const struct
    {
        int failures;
        float seconds;
    } cases[] = {{-3, 1}, {0, 1}, {1, 2}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 64}, {7, 64}, {1000, 64}};
    for (const auto& c : cases)
        EXPECT_EQ(MediationHelper::RetryDelaySeconds(c.failures), c.seconds) << c.failures;
}

// For example, 12.5 to 12.7504 is about 250.4 ms and gives 250. A clock that went back or a NaN
// gives 0, and a span too long for an int gives its maximum.
TEST(MediationHelperTest, LoadTimesAreTruncatedWholeMillisecondsOfASaneSpan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float start, now;
        int ms;
    } cases[] = {
        {12.5f, 12.7504f, 250}, {0, 0.0009f, 0}, {3, 4.9999f, 1999}, {5, 4, 0}, {nan, 1, 0}, {0, 1e9f, 2147483647},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediationHelper::LoadTimeMs(c.start, c.now), c.ms) << c.start << " -> " << c.now;
}

} // namespace
