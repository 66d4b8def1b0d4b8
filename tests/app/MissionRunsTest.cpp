// The city's missions played one after another in one session on scene_night, in the director's order, each by
// its script of taps, keys and stick holds (data/scripts/mission_<id>.json); between goals the hero is put 6 m
// before the arrow's target, facing it. The trace shows every mission started, reached, completed and paid.
#include "addons/controller/TpCamera.h"
#include "addons/controller/TpHealth.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/script/ScriptRunner.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/FrontEnd.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionPoint.h"
#include "game/gameplay/TriggerHook.h"
#include "game/gameplay/vPlayerController.h"
#include "tests/testkit/SdkWorld.h"
#include "tests/testkit/TraceQuery.h"

#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

class MissionRuns : public zk::testkit::SdkWorld
{
protected:
    // A fresh store with the tutorial done, the city loaded.
    void Open()
    {
        engine::PlayerPrefs::SetInt("FirstTut", 1);
        ASSERT_TRUE(LoadScene("scene_night"));
        // The director offers every mission here; a mission point ridden through would offer one more.
        for (MissionPoint* point : engine::FindAll<MissionPoint>())
            point->gameObject().SetActive(false);
        StepSeconds(1.5);
    }

    // The script of the mission the director offers next ("bus", "bomb", "fire", "police", "pizza" or "bank").
    std::string WaitForMission(double seconds = 10)
    {
        GameMisison::missionName.clear();
        GameMisison* director = GameMisison::instance();
        const auto bank = [director] { return director->bankPoint && director->bankPoint->activeSelf(); };
        StepUntil([&] { return !GameMisison::missionName.empty() || bank(); }, seconds);
        if (bank()) return "bank";
        const std::string root = director->currentMission ? director->currentMission->name() : "";
        for (const auto& [name, script] : {std::pair{"CrimeBus", "bus"},
                                           {"Bomb", "bomb"},
                                           {"FireRescue", "fire"},
                                           {"PoliceFight", "police"},
                                           {"Pizza", "pizza"}})
            if (root.starts_with(name)) return script;
        return "none";
    }

    // A roof edge's hook zone would take the hook press meant for the bus.
    static bool InBuildingHookZone(const engine::Vector3& at)
    {
        for (engine::Collider* c :
             engine::Physics::OverlapSphere(at + engine::Vector3::up(), 0.5f, engine::Physics::kAllLayers,
                                            engine::QueryTriggerInteraction::Collide))
            if (auto* zone = c->GetComponent<TriggerHook>(); zone != nullptr && !zone->isCar) return true;
        return false;
    }

    // The hero 6 m before the arrow's target, facing it.
    void PutHeroBeforeTarget()
    {
        GameManager* hub = GameManager::Instance();
        auto* arrow = hub && hub->arrowController ? hub->arrowController->GetComponent<ArrowController>() : nullptr;
        if (arrow == nullptr || !arrow->targetPoint || !hub->player) return;
        engine::Transform& hero = hub->player->transform();
        const engine::Vector3 goal = arrow->targetPoint->transform().position();
        // Of the four ways along the streets, the one that starts on a street nearest to the hero, out of the roof
        // edges' hook zones.
        const auto onStreet = [](float v) { return std::fmod(v + 55.0f, 55.0f) <= 15.0f; };
        engine::Vector3 way = engine::Vector3::forward(), at;
        float best = 1e9f;
        for (const engine::Vector3 dir :
             {engine::Vector3(1, 0, 0), engine::Vector3(-1, 0, 0), engine::Vector3(0, 0, 1), engine::Vector3(0, 0, -1)})
        {
            const engine::Vector3 start{goal.x - dir.x * 6, hero.position().y, goal.z - dir.z * 6};
            const float d = engine::Vector3::Distance(start, hero.position());
            if ((onStreet(start.x) || onStreet(start.z)) && !InBuildingHookZone(start) && d < best)
            {
                best = d;
                way = dir;
                at = start;
            }
        }
        const engine::Quaternion facing =
            engine::Quaternion::Euler(0, std::atan2(way.x, way.z) * engine::Mathf::Rad2Deg, 0);
        if (auto* body = hub->player->GetComponent<engine::Rigidbody>())
        {
            body->SetPosition(at);
            body->SetRotation(facing);
            body->SetVelocity(engine::Vector3::zero());
        }
        hero.SetPositionAndRotation(at, facing);
        // The camera turns with him, so that the stick's forward is his.
        if (auto* camera = engine::FindFirst<addons::controller::TpCamera>()) camera->ResetAngle();
    }

    // Plays data/scripts/NAME to its end; false with the runner's error when it fails.
    bool Play(const std::string& name)
    {
        engine::ScriptRunner runner(engine());
        if (!runner.Load((std::filesystem::path(ZK_SOURCE_DIR) / "data" / "scripts" / name).string())) return false;
        GameManager* hub = GameManager::Instance();
        auto* arrow = hub->arrowController->GetComponent<ArrowController>();
        engine::Ref<engine::SceneObject> goal;
        for (int frame = 0; frame < 60 * 600 && !runner.finished(); ++frame)
        {
            if (arrow->targetPoint && arrow->targetPoint != goal)
            {
                goal = arrow->targetPoint;
                PutHeroBeforeTarget();
            }
            runner.Advance();
            if (runner.finished()) break;
            StepFrames(1);
        }
        return runner.exitCode() == 0;
    }

    // "event param=value ..." of the mission events and "property name=value" lines, in trace order.
    Strings Story()
    {
        const std::set<std::string> events = {"mission_start", "reach_target_location", "mission_end", "level_up",
                                              "inter_mission"};
        const std::set<std::string> properties = {"mission_count", "best_mission", "money_number", "best_level"};
        Strings lines;
        const zk::testkit::TraceQuery calls = Trace().Sdk("analytics").Calls();
        for (const zk::testkit::TraceEntry& e : calls.Entries())
        {
            if (e.name == "LogEvent" && events.contains(e.data["event"]))
            {
                lines.push_back(
                    e.data["event"].get<std::string>() +
                    zk::testkit::ParamsText(e.data["params"], {"mission_id", "mission_result", "level_id"}));
            }
            else if (e.name == "SetUserProperty" && properties.contains(e.data["name"]))
                lines.push_back("property " + e.data["name"].get<std::string>() + "=" +
                                e.data["value"].get<std::string>());
        }
        return lines;
    }

    // One session: the first offer, then each mission played by its script until six have been paid. The
    // scripts played, in order.
    Strings Session()
    {
        Open();
        // The home menu's start gives the play to the hero; the session offers the first mission itself, now, in
        // place of the director's offer 5 s later.
        engine::FindFirst<MenuView>()->OnMenuClick();
        GameMisison::instance()->StopAllRoutines();
        GameMisison::instance()->StartNewMission();
        Strings played;
        for (int i = 0; i < 6; ++i)
        {
            const std::string mission = WaitForMission();
            played.push_back(mission);
            if (!Play("mission_" + mission + ".json")) break;
        }
        return played;
    }
};

// Five templates once each in the bag's order (the seed's draws), the bank after the third claim; each mission starts,
// is reached, completes and is paid 100 money; the bank's claim raises the level to 4 without a level-up screen of its
// own.
TEST_F(MissionRuns, TheDirectorsMissionsArePlayedAndPaidInOneSession)
{
    EXPECT_EQ(Session(), (Strings{"fire", "bomb", "pizza", "bank", "police", "bus"}));
    const Strings story = Story();
    const Strings want = {
        "mission_start level_id=1 mission_id=police",
        "reach_target_location mission_id=police",
        "mission_end level_id=1 mission_id=police mission_result=completed",
        "property mission_count=1",
        "property best_mission=police",
        "level_up level_id=2",
        "property best_level=2",
        "property money_number=100",
        "inter_mission",
        "mission_start level_id=2 mission_id=Bomb",
        "reach_target_location mission_id=Bomb",
        "mission_end level_id=2 mission_id=Bomb mission_result=completed",
        "property mission_count=2",
        "property best_mission=Bomb",
        "property best_level=2",
        "property money_number=200",
        "inter_mission",
        "mission_start level_id=2 mission_id=pizza",
        "reach_target_location mission_id=pizza",
        "mission_start level_id=2 mission_id=",
        "mission_end level_id=2 mission_id= mission_result=completed",
        "property mission_count=3",
        "property best_mission=pizza",
        "level_up level_id=3",
        "property best_level=3",
        "property money_number=300",
        "inter_mission",
        "mission_start level_id=3 mission_id=bank",
        "reach_target_location mission_id=bank",
        "mission_end level_id=3 mission_id=bank mission_result=completed",
        "property mission_count=4",
        "property best_mission=bank",
        "property best_level=4",
        "property money_number=400",
        "inter_mission",
        "mission_start level_id=4 mission_id=police",
        "reach_target_location mission_id=police",
        "mission_end level_id=4 mission_id=police mission_result=completed",
        "property mission_count=5",
        "property best_mission=police",
        "property best_level=4",
        "property money_number=500",
        "inter_mission",
        "mission_start level_id=4 mission_id=crime_bus",
        "reach_target_location mission_id=crime_bus",
        "mission_end level_id=4 mission_id=crime_bus mission_result=completed",
        "property mission_count=6",
        "property best_mission=crime_bus",
        "property best_level=4",
        "property money_number=600",
        "inter_mission",
    };
    EXPECT_EQ(story, want);
    EXPECT_EQ(log().Errors(), Strings{});
    EXPECT_EQ(GameManager::Instance()->level, 4);

    // Same seed, same trace: a fresh store and a new engine play it again.
    prefs().DeleteAll();
    Restart();
    EXPECT_EQ(Session(), (Strings{"fire", "bomb", "pizza", "bank", "police", "bus"}));
    EXPECT_EQ(Story(), story);
}

} // namespace
