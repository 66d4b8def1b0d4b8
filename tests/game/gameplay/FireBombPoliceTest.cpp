#include "addons/controller/TpController.h"
#include "addons/controller/TpHealth.h"
#include "addons/controller/TpMeleeAI.h"
#include "addons/minimap/Minimap.h"
#include "engine/animation/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/FireQuest.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionBomb.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/vPlayerController.h"
#include "tests/game/gameplay/MissionWorld.h"

#include <string>
#include <vector>

namespace
{

using addons::controller::TpHealth;
using addons::controller::TpMeleeAI;
using engine::Vector3;

class BombTest : public missions_test::MissionWorld
{
protected:
    // A bomb mission with bombs at the given x positions (hidden, as the template holds them).
    MissionBomb& Mission(const std::vector<float>& xs)
    {
        engine::SceneObject& root = Make("Bomb");
        root.SetActive(false);
        auto& mission = root.AddComponent<MissionBomb>();
        for (const float x : xs)
        {
            engine::SceneObject& bomb = Make("Bomb" + std::to_string(static_cast<int>(x)));
            bomb.transform().SetParent(&root.transform(), false);
            bomb.transform().SetPosition({x, 0, 0});
            auto& health = bomb.AddComponent<TpHealth>();
            auto& boom = bomb.AddComponent<vBoomController>();
            boom.smoke = bomb.AddComponent<engine::ParticleSystem>();
            boom.body = Make("Body");
            boom.body->transform().SetParent(&bomb.transform(), false);
            boom.indicator = Make("Indicator");
            boom.indicator->transform().SetParent(&bomb.transform(), false);
            mission.healthController.emplace_back(health);
            bomb.SetActive(false);
        }
        return mission;
    }
    static vBoomController& Boom(MissionBomb& mission, size_t i)
    {
        return *mission.healthController[i]->GetComponent<vBoomController>();
    }
};

// The bomb nearest to the hero is the one to destroy; the HUD comes a second later, without a counter.
TEST_F(BombTest, NearestBombStartsTheMission)
{
    PutHero({0, 0, 0});
    MissionBomb& mission = Mission({300, -40, 1500});
    mission.gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(mission.selectedBomb.Get(), mission.healthController[1].Get());
    EXPECT_TRUE(mission.selectedBomb->gameObject().activeSelf());
    EXPECT_EQ(ArrowTarget(), &mission.selectedBomb->gameObject());
    EXPECT_FALSE(panel->gameObject().activeSelf());
    StepSeconds(1.05);
    EXPECT_EQ(panel->missionId(), "Bomb");
    EXPECT_EQ(Title(), "Destroy all bombs in the city");
    EXPECT_EQ(GameMisison::missionName, "Bomb");

    PutHero({5000, 0, 0}); // none within reach: the nearest of all
    MissionBomb& far = Mission({300, 1500});
    far.gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(far.selectedBomb.Get(), far.healthController[1].Get());
}

// Smoke starts strictly below 50 health; another bomb going off counts but does not end the mission; the title
// keeps no counter; the selected bomb's death is the one success, and the mission goes 5 s later.
TEST_F(BombTest, DamageSmokeAndTheSelectedBombsDeath)
{
    PutHero({0, 0, 0});
    MissionBomb& mission = Mission({10, 40});
    mission.gameObject().SetActive(true);
    StepSeconds(1.1);
    TpHealth& selected = *mission.healthController[0];
    TpHealth& other = *mission.healthController[1];
    other.gameObject().SetActive(true);
    StepFrames(1);
    ASSERT_EQ(hub->listEnemies.size(), 2u);
    Boom(mission, 0).smoke->Stop(); // the template's smoke waits

    selected.TakeDamage({.value = 50});
    EXPECT_FALSE(Boom(mission, 0).smoke->isPlaying());
    selected.TakeDamage({.value = 1});
    EXPECT_TRUE(Boom(mission, 0).smoke->isPlaying());

    other.TakeDamage({.value = 100});
    StepFrames(2);
    EXPECT_FALSE(mission.isDone);
    EXPECT_FALSE(Boom(mission, 1).body->activeSelf());
    EXPECT_FALSE(Boom(mission, 1).indicator->activeSelf());
    EXPECT_EQ(panel->currentProcess, 1);
    EXPECT_EQ(Title(), "Destroy all bombs in the city");
    EXPECT_EQ(hub->listEnemies.size(), 1u);

    selected.TakeDamage({.value = 100});
    StepFrames(1);
    EXPECT_TRUE(mission.isDone);
    EXPECT_TRUE(panel->isEnding());
    EXPECT_EQ(ArrowTarget(), nullptr);
    const engine::Ref<MissionBomb> alive(mission);
    StepSeconds(4.9);
    EXPECT_TRUE(alive);
    StepSeconds(0.2);
    EXPECT_FALSE(alive);
    EXPECT_EQ(Events("mission_end").size(), 1u);
}

// Guards of a hurt bomb turn on the hero.
TEST_F(BombTest, HurtBombSendsItsGuards)
{
    PutHero({0, 0, 0});
    MissionBomb& mission = Mission({10});
    engine::SceneObject& guardObject = Make("Guard");
    auto& guard = guardObject.AddComponent<TpMeleeAI>();
    Boom(mission, 0).simpleMeleeController.emplace_back(guard);
    mission.gameObject().SetActive(true);
    StepFrames(1);
    mission.healthController[0]->TakeDamage({.value = 5});
    EXPECT_EQ(guard.currentTarget(), &hero->transform());
}

// The intro cut-in puts its camera 4 m above and 6 m north of the bomb, looking at 1 m above it, and shows the
// hub's mission camera until the call ends.
TEST_F(BombTest, IntroCutInFramesTheBomb)
{
    PutHero({0, 0, 0});
    MissionBomb& mission = Mission({10});
    engine::SceneObject& cam = Make("MissionCam");
    cam.transform().SetParent(&mission.transform(), false);
    cam.SetActive(false);
    mission.missionCam = cam.AddComponent<engine::Camera>();
    mission.gameObject().SetActive(true);
    StepFrames(1);
    mission.OnShowMess();
    EXPECT_TRUE(cam.activeSelf());
    EXPECT_TRUE(hub->missionCamera->activeSelf());
    EXPECT_EQ(cam.transform().position(), Vector3(10, 4, 6));
    const Vector3 look = Vector3(Vector3(10, 1, 0) - cam.transform().position()).normalized();
    EXPECT_NEAR(Vector3::Distance(cam.transform().forward(), look), 0, 1e-4);
    mission.OnPhoneEnd();
    EXPECT_FALSE(hub->missionCamera->activeSelf());
}

class FireTest : public missions_test::MissionWorld
{
protected:
    // A fire or police mission with points at the given x positions (hidden).
    FireQuest& Mission(const std::vector<float>& xs, const std::string& title = "Save the girl from the fire")
    {
        engine::SceneObject& root = Make("FireRescue");
        root.SetActive(false);
        auto& quest = root.AddComponent<FireQuest>();
        quest.questName = title;
        engine::SceneObject& marker = Make("Marker");
        marker.transform().SetParent(&root.transform(), false);
        quest.minimapItem = marker.AddComponent<addons::minimap::MinimapItem>();
        for (const float x : xs)
        {
            engine::SceneObject& point = Make("Point" + std::to_string(static_cast<int>(x)));
            point.transform().SetParent(&root.transform(), false);
            point.transform().SetPosition({x, 0, 0});
            point.SetActive(false);
            quest.firePoints.emplace_back(point);
        }
        return quest;
    }

    FirePoint& Fires(engine::SceneObject& point, const std::vector<float>& zs)
    {
        auto& fire = point.AddComponent<FirePoint>();
        Zone(point, 3);
        for (const float z : zs)
        {
            engine::SceneObject& flame = Make("Fire");
            flame.transform().SetParent(&point.transform(), false);
            flame.transform().SetLocalPosition({0, 0, z});
            fire.redFires.emplace_back(flame.transform());
        }
        return fire;
    }
};

// The nearest point is shown and pointed at; the HUD shows the quest's own title under the id "police"; the
// marker turns with the hero.
TEST_F(FireTest, NearestPointBegins)
{
    PutHero({0, 0, 0});
    FireQuest& quest = Mission({200, -50, 400}, "Defeat the gang");
    quest.gameObject().SetActive(true);
    StepFrames(1);
    engine::SceneObject& chosen = *quest.firePoints[1];
    EXPECT_TRUE(chosen.activeSelf());
    EXPECT_FALSE(quest.firePoints[0]->activeSelf());
    EXPECT_EQ(ArrowTarget(), &chosen);
    EXPECT_EQ(panel->missionId(), "police");
    EXPECT_EQ(Title(), "Defeat the gang");
    EXPECT_EQ(GameMisison::missionName, "police");
    EXPECT_EQ(quest.minimapItem->rotationReference.Get(), &hero->transform());
    EXPECT_EQ(quest.minimapItem->transform().position(), chosen.transform().position());
    EXPECT_TRUE(minimap->ContainsHighlight(*quest.minimapItem));
}

// Of five fires only the two nearest to the camera burn, and they follow the camera.
TEST_F(FireTest, TwoFiresNearestTheCamera)
{
    PutHero({0, 0, 0});
    FireQuest& quest = Mission({20});
    FirePoint& point = Fires(*quest.firePoints[0], {0, 10, 20, 30, 40});
    quest.gameObject().SetActive(true);
    hub->mainCamera->transform().SetPosition({20, 0, 27});
    StepFrames(2);
    std::vector<bool> shown;
    for (const auto& fire : point.redFires)
        shown.push_back(fire->gameObject().activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true, true, false}));
    hub->mainCamera->transform().SetPosition({20, 0, -5});
    StepFrames(1);
    shown.clear();
    for (const auto& fire : point.redFires)
        shown.push_back(fire->gameObject().activeSelf());
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false, false}));
}

// Entering the point clears the arrow; the first exit lets the girl go, a second exit does nothing more.
TEST_F(FireTest, LeavingThePointOnce)
{
    PutHero({0, 0, 0});
    FireQuest& quest = Mission({20});
    FirePoint& point = Fires(*quest.firePoints[0], {0});
    quest.gameObject().SetActive(true);
    StepFrames(2);
    PutHero({20, 0, 0});
    StepFrames(3);
    EXPECT_EQ(ArrowTarget(), nullptr);
    PutHero({0, 0, 0});
    StepFrames(3);
    EXPECT_TRUE(point.isDone);
    EXPECT_TRUE(player->canReleaseGirl);
    player->ActiveGirl(); // picked up: cleared
    PutHero({20, 0, 0});
    StepFrames(3);
    PutHero({0, 0, 0});
    StepFrames(3);
    EXPECT_FALSE(player->canReleaseGirl);
}

// The girl's touch puts her on the hero; set down in free movement, the mission succeeds once and is gone 3 s
// later.
TEST_F(FireTest, GirlCarriedAndReleasedOnce)
{
    WriteFile("animators/walker.json", R"({"layers": [{"name": "Base Layer", "defaultState": "Free Movement",
        "states": [{"name": "Free Movement", "length": 1, "loop": true}]}]})");
    engine::SceneObject& floor = Make("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<engine::BoxCollider>().SetSize({400, 1, 400});
    hero->GetComponent<engine::Rigidbody>()->SetIsKinematic(false);
    auto* capsule = hero->GetComponent<engine::CapsuleCollider>();
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    hero->AddComponent<engine::Animator>().SetController("walker");
    player->cc = hero->AddComponent<addons::controller::TpController>();
    player->girl = Make("CarriedGirl");
    player->girl->transform().SetParent(&hero->transform(), false);
    player->girl->SetActive(false);
    PutHero({0, 0.05f, 0});

    FireQuest& quest = Mission({20});
    FirePoint& point = Fires(*quest.firePoints[0], {0});
    engine::SceneObject& girl = Make("Girl");
    girl.transform().SetParent(&point.transform(), false);
    girl.transform().SetLocalPosition({0, 0, 0});
    Zone(girl, 1).AddComponent<FireGirl>();
    point.girl = girl;
    director->currentMission = quest.gameObject();
    quest.gameObject().SetActive(true);
    StepFrames(5);
    ASSERT_TRUE(player->cc->isGrounded);

    PutHero({20, 0.05f, 0});
    StepFrames(5);
    EXPECT_FALSE(girl.activeSelf());
    // Carried, and set down at once: the hero stands below 3 m in free movement.
    EXPECT_FALSE(player->girl->activeSelf());
    EXPECT_TRUE(panel->isEnding());
    quest.MissionDone();
    EXPECT_EQ(Events("mission_end").size(), 1u);
    const engine::Ref<FireQuest> alive(quest);
    StepSeconds(3.1);
    EXPECT_FALSE(alive);
}

// Enemies dead at the start complete the police fight one second later, not at once; a destroyed one counts as
// dead.
TEST_F(FireTest, PoliceSuccessWaitsOneSecond)
{
    PutHero({0, 0, 0});
    FireQuest& quest = Mission({20}, "Defeat the gang");
    auto& police = quest.firePoints[0]->AddComponent<PolicePoint>();
    police.controller = quest;
    auto& dead = Make("Dead").AddComponent<TpMeleeAI>();
    dead.ChangeHealth(-1000);
    engine::SceneObject& gone = Make("Gone");
    police.listEnemies.emplace_back(dead);
    police.listEnemies.emplace_back(gone.AddComponent<TpMeleeAI>());
    engine::Destroy(gone);
    quest.gameObject().SetActive(true);
    StepFrames(1);
    StepSeconds(0.9);
    EXPECT_FALSE(panel->isEnding());
    StepSeconds(0.2);
    EXPECT_TRUE(panel->isEnding());
    EXPECT_EQ(ArrowTarget(), nullptr);
    EXPECT_FALSE(minimap->ContainsHighlight(*quest.minimapItem));
}

// A pick-up zone counts one step and hides; a target zone reports its whole seconds once.
TEST_F(FireTest, PickUpAndTargetZones)
{
    panel->InitMission("", "Collect", 0, true, 2);
    engine::SceneObject& pickUp = Make("PickUp");
    pickUp.transform().SetPosition({10, 0, 0});
    Zone(pickUp, 1).AddComponent<TriggerObject>();
    engine::SceneObject& target = Make("Target");
    target.transform().SetPosition({-10, 0, 0});
    Zone(target, 1).AddComponent<vTargetPoint>();
    GameMisison::missionName = "police";
    PutHero({0, 0, 0});
    StepSeconds(2.5);
    PutHero({10, 0, 0});
    StepFrames(2);
    EXPECT_FALSE(pickUp.activeSelf());
    EXPECT_EQ(Title(), "Collect (1/2)");
    PutHero({-10, 0, 0});
    StepFrames(2);
    EXPECT_FALSE(target.activeSelf());
    const auto reach = Events("reach_target_location");
    ASSERT_EQ(reach.size(), 1u);
    EXPECT_NE(reach[0].find("=2"), std::string::npos) << reach[0];
    EXPECT_NE(reach[0].find("police"), std::string::npos) << reach[0];
}

} // namespace
