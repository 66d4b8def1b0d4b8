/*
 * Tests the random helpers: the RandomNoRepeat shuffle bag, weighted and percent picks, ranges
 * with excluded values and picks from a list. Draws from the bag are sorted or counted before
 * comparison, because only their contents are promised and not their order. The statistical tests
 * compare counts over many draws with wide margins.
 */
#include "game/TarnLib/Common/RandomMaster.h"

#include "game/TarnLib/Common/RandomNoRepeat.h"
#include "tests/testkit/TestWorld.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace
{

using Tarn_Library::Common::RandomMaster;
using Tarn_Library::Common::RandomNoRepeat;

class RandomMasterTest : public zk::testkit::TestWorld
{
protected:
    // Runs anew for each test, so a test draws the same numbers whichever tests ran before it.
    RandomMasterTest() { engine::Random::Seed(1234); }
};

TEST_F(RandomMasterTest, ShuffleBagReturnsEachElementOncePerCycle)
{
    // The 3 appears twice, so a cycle must return it twice: the bag tracks entries, not distinct
    // values.
    RandomNoRepeat<int> bag(std::vector<int>{1, 2, 3, 3});
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        std::vector<int> drawn;
        for (int i = 0; i < 4; ++i)
            drawn.push_back(bag.Random());
        std::sort(drawn.begin(), drawn.end());
        EXPECT_EQ(drawn, (std::vector<int>{1, 2, 3, 3})) << "cycle " << cycle;
        // The bag is empty after the fourth draw; refilling waits until the next call to Random.
        EXPECT_TRUE(bag.ListTemp().empty());
    }
}

TEST_F(RandomMasterTest, ShuffleBagUsesAReplacedBagAndRefillsFromTheFullList)
{
    RandomNoRepeat<std::string> bag({"a", "b", "c"});
    // Replaces only what is left of the current cycle. After "z" is drawn, the bag refills from
    // the list given at construction, which does not contain it.
    bag.SetListTemp({"z"});
    EXPECT_EQ(bag.Random(), "z");
    std::vector<std::string> next = {bag.Random(), bag.Random(), bag.Random()};
    std::sort(next.begin(), next.end());
    EXPECT_EQ(next, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(RandomMasterTest, EmptyShuffleBagGivesTheDefault)
{
    RandomNoRepeat<int> bag(std::vector<int>{});
    EXPECT_EQ(bag.Random(), 0);
    EXPECT_EQ(bag.Random(), 0);
}

TEST_F(RandomMasterTest, WeightedPickFollowsTheBuckets)
{
    std::map<int, int> counts;
    // The rates are percentages laid end to end: below 30 gives 0, the next 30 give 1, and the
    // remaining 40 give 2, the size of the list. Callers must expect that index when the rates sum
    // to less than 100.
    const std::vector<float> rates = {30, 30};
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[RandomMaster::RandomRate(rates)];
    ASSERT_EQ(counts.size(), 3u); // 0, 1 and past the last bucket
    // The margin is 400 draws, about six standard deviations of the expected 6000.
    EXPECT_NEAR(counts[0], kDraws * 0.3, kDraws * 0.02);
    EXPECT_NEAR(counts[1], kDraws * 0.3, kDraws * 0.02);
    EXPECT_NEAR(counts[2], kDraws * 0.4, kDraws * 0.02);
}

TEST_F(RandomMasterTest, PercentChance)
{
    int hits = 0;
    for (int i = 0; i < 10000; ++i)
        hits += RandomMaster::RandomRate(25.0f);
    EXPECT_NEAR(hits, 2500, 200);
    // A chance of 0 must never hit, even when the draw itself is 0.
    for (int i = 0; i < 1000; ++i)
        EXPECT_FALSE(RandomMaster::RandomRate(0.0f));
}

TEST_F(RandomMasterTest, RangeExceptNeverReturnsAnExcludedValue)
{
    // The end is exclusive, so 0 to 5 offers 0, 1, 2, 3 and 4; without the exclusions only 2 and 4
    // remain.
    const std::vector<int> excepts = {0, 1, 3};
    std::map<int, int> seen;
    for (int i = 0; i < 500; ++i)
        ++seen[RandomMaster::RandomRangeExcept(0, 5, excepts)];
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.count(2) && seen.count(4));
}

TEST_F(RandomMasterTest, RangeExceptWithEveryValueExcludedReturnsStartWithAnError)
{
    // Nothing is left to draw from 3, 4 and 5, so the start comes back even though it is excluded.
    // The empty range 7 to 7 behaves the same way, and each call logs one error.
    EXPECT_EQ(RandomMaster::RandomRangeExcept(3, 6, std::vector<int>{5, 4, 3}), 3);
    EXPECT_EQ(RandomMaster::RandomRangeExcept(7, 7, std::vector<int>{7}), 7);
    EXPECT_EQ(log().Errors().size(), 2u);
}

TEST_F(RandomMasterTest, RandomInListOfNothingIsTheDefault)
{
    EXPECT_EQ(RandomMaster::RandomInList(std::vector<int>{}), 0);
    EXPECT_EQ(RandomMaster::RandomInList(std::vector<std::string>{}), "");
    EXPECT_EQ(RandomMaster::RandomInList(std::vector<int>{8}), 8);
}

} // namespace
