// The armoured-hero script: in scene_night the player changes to the armoured hero, takes off, flies back from
// the buildings, escapes, sprints, rolls, slows, lands softly, climbs past 10 m on Space, lands hard and sprints
// from the ground into a building, where it fires a volley of missiles and the laser. The trace shows the flight's
// states, events and figures in order, the same on every run.
#include "tests/app/AppRun.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

class ArmouredHeroRun : public zk::apptest::AppRun
{
protected:
    // Past the tutorial at level 3: the home menu's start has the director offer the bank's fixed point, so no crime
    // bus drives through the flight.
    std::vector<std::string> RunArmouredHero()
    {
        return PlayLines("armoured_hero.json", {"record", "log"}, R"({"FirstTut": 1, "level_": 3})");
    }
};

bool StartsWith(const std::string& line, const std::string& prefix)
{
    return line.rfind(prefix, 0) == 0;
}

// The index of the first line at or after `from` that starts with `prefix`; the size when none.
size_t Find(const std::vector<std::string>& lines, const std::string& prefix, size_t from)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (StartsWith(lines[i], prefix)) return i;
    return lines.size();
}

float Number(const std::string& line, const std::string& word)
{
    const auto at = line.find(" " + word + " ");
    return at == std::string::npos ? -1 : std::stof(line.substr(at + word.size() + 2));
}

TEST_F(ArmouredHeroRun, TheHeroFliesDodgesSprintsRollsLandsSoftAndHardAndCrashesTheSameEveryRun)
{
    const std::vector<std::string> lines = RunArmouredHero();
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines)
        ASSERT_FALSE(StartsWith(line, "error") || StartsWith(line, "run failed")) << line;
    EXPECT_EQ(lines[Find(lines, "record", 0)], "record ironHero(Clone) state \"StartSit\"");

    // The flight's story, in order.
    const std::vector<std::string> story = {
        "log flight state 1",                     // takes off from the ground
        "log flight event OnStartActionOnGround", //
        "log flight event OnStartEscape",         // escape
        "log flight escape distance",             //
        "log flight event OnFinshEscape",         //
        "log flight event OnStartSprinting",      // sprint
        "log flight sprint speed 10.00",          //
        "log flight event OnStartSprintRoll",     // roll on the left button
        "log flight roll distance",               //
        "log flight event OnFinishSprinting",     // slow
        "log flight state 0",                     // soft landing
        "log flight state 1",                     // takes off again
        "log flight state 2",                     // hard landing
        "log flight event OnStartLanding",        //
        "log flight event OnFinishLanding",       //
        "log flight touch-down",                  //
        "log flight crater",                      //
        "log flight state 0",                     //
        "log flight event OnStartActionOnAir",    // sprint from the ground: flight without impulse
        "log flight sprint speed 10.00",          //
        "log flight crash angle",                 // into the building
        "log flight state 0",                     //
    };
    std::vector<size_t> at;
    size_t from = 0;
    for (const std::string& step : story)
    {
        from = Find(lines, step, from);
        ASSERT_LT(from, lines.size()) << "no \"" << step << "\" in order in " << ::testing::PrintToString(lines);
        at.push_back(from++);
    }
    EXPECT_NEAR(Number(lines[at[3]], "distance"), 4.75f, 0.05f);
    EXPECT_GT(Number(lines[at[8]], "distance"), 4);
    const std::string& crash = lines[at[20]];
    EXPECT_GE(Number(crash, "angle"), 40);
    EXPECT_NEAR(Number(crash, "speed"), 10, 0.01f);
    EXPECT_NE(crash.find(" crash"), std::string::npos);

    // Heights: the soft landing below 5 m, the hard one from above 10 m, the crater on the ground.
    std::vector<float> heights;
    for (const std::string& line : lines)
        if (StartsWith(line, "record ironHero(Clone) Transform.position"))
            heights.push_back(TraceValue(line)["y"].get<float>());
    ASSERT_GE(heights.size(), 4u);
    EXPECT_LT(heights[2], 5);  // before LAND: soft
    EXPECT_GT(heights[3], 10); // before LAND: hard
    float x = 0, y = -1, z = 0;
    EXPECT_EQ(std::sscanf(lines[at[16]].c_str(), "log flight crater %f %f %f", &x, &y, &z), 3);
    EXPECT_NEAR(y, 0.1f, 0.01f); // the street's height plus 0.1

    // Then the combat: the rocket button's animation fires five missiles that end at the building ahead, and the
    // laser button casts the beam for 10 s.
    size_t combat = at.back();
    for (int i = 1; i <= 5; ++i)
    {
        combat = Find(lines, "log missile spawn " + std::to_string(i), combat);
        ASSERT_LT(combat, lines.size()) << "missile " << i;
        EXPECT_TRUE(StartsWith(lines[Find(lines, "log missile", combat + 1)], "log missile contact")) << i;
    }
    EXPECT_EQ(Find(lines, "log missile spawn 6", 0), lines.size());
    const size_t on = Find(lines, "log beam on", combat);
    const size_t off = Find(lines, "log beam off", on);
    ASSERT_LT(off, lines.size());
    std::vector<std::string> laser;
    for (size_t i = combat; i < lines.size(); ++i)
        if (StartsWith(lines[i], "record ironHero(Clone) vCustomIronCombatSystem.isLaser")) laser.push_back(lines[i]);
    EXPECT_EQ(laser, (std::vector<std::string>{"record ironHero(Clone) vCustomIronCombatSystem.isLaser true",
                                               "record ironHero(Clone) vCustomIronCombatSystem.isLaser true",
                                               "record ironHero(Clone) vCustomIronCombatSystem.isLaser false"}));
    EXPECT_EQ(RunArmouredHero(), lines);
}

} // namespace
