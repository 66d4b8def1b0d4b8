// The armoured hero's combat script: in scene_night the hero changes to the armoured one, the rocket button's
// animation fires five missiles from the left hand 0.15 s apart, each ends at the building ahead, and the laser
// button casts the beam onto that building for 10 s. Same seed, same trace.
#include "tests/app/ScriptRun.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

struct Line
{
    double t = 0;
    std::string text; // "action target value"
};

std::vector<Line> RunIronCombat()
{
    const zk::testkit::ScriptRunResult run = zk::testkit::RunDataScript("iron_combat.json");
    std::vector<Line> lines;
    if (run.exitCode != 0) lines.push_back({0, "run failed"});
    for (const std::string& error : run.errors)
        lines.push_back({0, "error " + error});
    for (const nlohmann::json& j : run.entries)
    {
        const auto& d = j["data"];
        const std::string action = d["action"].get<std::string>();
        if (action == "record" || action == "log" || action == "animatorState")
            lines.push_back({j["t"].get<double>(),
                             action + " " + d["target"].get<std::string>() +
                                 (!d.contains("value") || d["value"].is_null() ? "" : " " + d["value"].dump())});
    }
    return lines;
}

std::vector<Line> Starting(const std::vector<Line>& lines, const std::string& prefix)
{
    std::vector<Line> out;
    for (const Line& l : lines)
        if (l.text.starts_with(prefix)) out.push_back(l);
    return out;
}

TEST(IronCombatRun, TheArmouredHeroFiresAVolleyAndTheBeamTheSameEveryRun)
{
    const std::vector<Line> lines = RunIronCombat();
    std::vector<std::string> texts;
    for (const Line& l : lines)
        texts.push_back(l.text);
    ASSERT_FALSE(lines.empty());
    for (const std::string& t : texts)
        EXPECT_FALSE(t.starts_with("error") || t == "run failed") << t;

    const auto spawns = Starting(lines, "log missile spawn");
    const auto contacts = Starting(lines, "log missile contact");
    ASSERT_EQ(spawns.size(), 5u) << ::testing::PrintToString(texts);
    ASSERT_EQ(contacts.size(), 5u);
    for (size_t i = 1; i < spawns.size(); ++i)
        EXPECT_NEAR(spawns[i].t - spawns[i - 1].t, 0.15, 1.0 / 60 + 1e-6);
    // Each ends at the building ahead, before the beam starts.
    for (const Line& c : contacts)
        EXPECT_TRUE(c.text.ends_with("(20.7, 1.4, 28.5)")) << c.text;

    const auto on = Starting(lines, "log beam on");
    const auto off = Starting(lines, "log beam off");
    ASSERT_EQ(on.size(), 1u);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_GT(on[0].t, contacts.back().t);
    EXPECT_NEAR(off[0].t - on[0].t, 10, 2.0 / 60);
    EXPECT_TRUE(on[0].text.ends_with("(21.0, 1.4, 28.1)")) << on[0].text; // on the building's face
    const auto laser = Starting(lines, "record ironHero(Clone) vCustomIronCombatSystem.isLaser");
    ASSERT_EQ(laser.size(), 2u);
    EXPECT_TRUE(laser[0].text.ends_with("true"));
    EXPECT_TRUE(laser[1].text.ends_with("false"));
    const auto states = Starting(lines, "animatorState ironHero(Clone)");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front().text, "animatorState ironHero(Clone) \"iron_shoot\"");
    EXPECT_LT(states.front().t, spawns.front().t);

    const std::vector<Line> again = RunIronCombat();
    std::vector<std::string> againTexts;
    for (const Line& l : again)
        againTexts.push_back(l.text);
    EXPECT_EQ(againTexts, texts);
}

} // namespace
