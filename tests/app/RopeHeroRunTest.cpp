// The rope-hero script on "scene_night" at level 3: the hero swings from the ground and from the air, hooks the
// roof edge of the block in front, zips up and sits, jumps off, locks a thug across the street, attacks, pulls it
// with skill 1, fires skill 2 and lands a blow on the second thug. The trace shows the swing, hook and combat
// changes in that order, the same on every run.
#include "tests/app/AppRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

class RopeHeroRun : public zk::apptest::AppRun
{
protected:
    // The game's trace lines of the run, then any error line.
    Strings RunRopeHero();
};

Strings RopeHeroRun::RunRopeHero()
{
    const Played run = Play("rope_hero.json", R"({"level_": 3, "FirstTut": 1})");
    Strings lines;
    if (run.exitCode != 0) lines.push_back("run failed");
    for (const nlohmann::json& j : run.trace)
        if (j["sdk"] == "script" && j["data"]["action"] == "log") lines.push_back(j["data"]["target"]);
    for (const std::string& error : run.errors)
        lines.push_back("error " + error);
    return lines;
}

Strings Starting(const Strings& lines, const std::string& prefix)
{
    Strings out;
    for (const std::string& line : lines)
        if (line.starts_with(prefix)) out.push_back(line);
    return out;
}

size_t IndexOf(const Strings& lines, const std::string& prefix, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].starts_with(prefix)) return i;
    return lines.size();
}

TEST_F(RopeHeroRun, SwingsHooksSitsJumpsOffLocksAttacksAndHitsWithBothSkillsTheSameEveryRun)
{
    const Strings lines = RunRopeHero();
    ASSERT_TRUE(Starting(lines, "error").empty() && Starting(lines, "run failed").empty())
        << ::testing::PrintToString(lines);

    // Two swings, from the ground and from the air, each with its pull along the rope and forward.
    const Strings swing = Starting(lines, "GrapplingRopeState");
    EXPECT_EQ(swing, (Strings{"GrapplingRopeState 1", "GrapplingRopeState 2", "GrapplingRopeState 3",
                              "GrapplingRopeState 0", "GrapplingRopeState 1", "GrapplingRopeState 2",
                              "GrapplingRopeState 3", "GrapplingRopeState 0"}));
    EXPECT_EQ(Starting(lines, "pull (").size(), 2u);

    // The hook: ropes out, the zip of distance / 20 m/s (44.8 m: 2.24 s), the sit, then the jump off.
    const Strings hook = Starting(lines, "HookState");
    ASSERT_EQ(hook.size(), 3u);
    EXPECT_EQ(hook[0], "HookState 1");
    ASSERT_TRUE(hook[1].starts_with("HookState 2 after zip "));
    EXPECT_NEAR(std::stod(hook[1].substr(22)), 2.24, 0.05);
    EXPECT_EQ(hook[2], "HookState 0");

    // In order: swings, hook, lock, attack, skill 1's hit, skill 2, a blow.
    const size_t lastSwing = IndexOf(lines, "GrapplingRopeState 0", IndexOf(lines, "GrapplingRopeState 3", 10));
    const size_t hooked = IndexOf(lines, "HookState 1");
    const size_t off = IndexOf(lines, "HookState 0");
    const size_t lock = IndexOf(lines, "lock Thug0");
    const size_t attack = IndexOf(lines, "attack ID", lock);
    const size_t skill1 = IndexOf(lines, "skill 1: hit Thug0 -100", attack);
    const size_t skill2 = IndexOf(lines, "skill 2", skill1);
    const size_t blow = IndexOf(lines, "hit Thug1 10 at", skill2);
    EXPECT_LT(lastSwing, hooked);
    EXPECT_LT(off, lock);
    EXPECT_LT(lock, attack);
    EXPECT_LT(attack, skill1);
    EXPECT_LT(skill1, skill2);
    EXPECT_LT(skill2, blow);
    EXPECT_LT(blow, lines.size());
    EXPECT_GT(IndexOf(lines, "lock Thug"), off); // no thug locked before the jump

    EXPECT_EQ(RunRopeHero(), lines);
}

} // namespace
