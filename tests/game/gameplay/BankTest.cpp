#include "addons/controller/TpMeleeAI.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Catalogue.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "game/gameplay/BankPoint.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/TriggerHook.h"
#include "game/gameplay/kxSpringRope.h"
#include "game/gameplay/vPlayerController.h"
#include "tests/game/gameplay/MissionWorld.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

using Key = GameInput::LISTKEY;
using engine::Vector3;

// The cut scene: figure, camera, car with its animator, hands, rope target, two ropes, a sample and two robbers.
constexpr const char* kBankScene =
    R"({"objects": [{"name": "BankScene", "components": [{"type": "BankScene", "fields": {
    "player": {"ref": "BankScene/Figure", "component": "Animator"},
    "cameraAnim": {"ref": "BankScene/Camera", "component": "Animator"},
    "leftHand": {"ref": "BankScene/Figure/HandL", "component": "Transform"},
    "rightHand": {"ref": "BankScene/Figure/HandR", "component": "Transform"},
    "ropeTarget": {"ref": "BankScene/Car/RopeTarget", "component": "Transform"},
    "car": {"ref": "BankScene/Car", "component": "Transform"},
    "ropeL": {"ref": "BankScene/RopeL", "component": "kxSpringRope"},
    "ropeR": {"ref": "BankScene/RopeR", "component": "kxSpringRope"},
    "enemySamples": [{"ref": "BankScene/Sample"}],
    "enemyReals": [{"ref": "BankScene/Robber0", "component": "TpMeleeAI"},
                   {"ref": "BankScene/Robber1", "component": "TpMeleeAI"}],
    "_camera": {"ref": "BankScene/Camera"}}}],
  "children": [
    {"name": "Figure", "transform": {"position": {"x": 0, "y": 0, "z": -3}},
     "components": [{"type": "Animator", "fields": {"controller": "bank_figure"}}],
     "children": [{"name": "HandL"}, {"name": "HandR"}]},
    {"name": "Camera", "components": [{"type": "Camera"}, {"type": "Animator", "fields": {"controller": "bank_camera"}}]},
    {"name": "Car", "transform": {"position": {"x": 1, "y": 0, "z": 30}},
     "components": [{"type": "Animator", "fields": {"controller": "bank_car"}}], "children": [{"name": "RopeTarget"}]},
    {"name": "RopeL", "components": [{"type": "LineRenderer"}, {"type": "kxSpringRope",
     "fields": {"lineRenderer": {"ref": "BankScene/RopeL", "component": "LineRenderer"}}}]},
    {"name": "RopeR", "components": [{"type": "LineRenderer"}, {"type": "kxSpringRope",
     "fields": {"lineRenderer": {"ref": "BankScene/RopeR", "component": "LineRenderer"}}}]},
    {"name": "Sample"},
    {"name": "Robber0", "active": false, "components": [{"type": "TpMeleeAI"}]},
    {"name": "Robber1", "active": false, "components": [{"type": "TpMeleeAI"}]}]}]})";

// A building zone that counts the hook presses it takes.
class CountingZone : public TriggerHook
{
public:
    int clicks = 0;
    void OnHookClick() override { ++clicks; }
};

class BankTest : public missions_test::MissionWorld
{
protected:
    BankTest() : MissionWorld(3)
    {
        for (const char* name : {"bank_figure", "bank_camera", "bank_car"})
        {
            std::ifstream in(std::filesystem::path(ZK_SOURCE_DIR) / "data" / "animators" /
                             (std::string(name) + ".json"));
            std::stringstream text;
            text << in.rdbuf();
            WriteFile(std::string("animators/") + name + ".json", text.str());
        }
        WriteFile("templates/Missions/BankScene.json", kBankScene);
        engine::SceneObject& object = Make("BankPoint");
        object.SetActive(false);
        object.transform().SetPosition({0, 0, 40});
        point = &object.AddComponent<BankPoint>();
        point->bankPrefab = engine::Catalogue::LoadTemplate("Missions/BankScene");
        point->indicator = Make("Indicator");
        point->eff = Make("Eff");
        Zone(object, 3);
        director->bankPoint = object;
        PutHero({0, 0, 0});
    }

    // The director offers the bank and the hero walks in.
    BankScene& Enter()
    {
        director->StartNewMission();
        StepFrames(1);
        PutHero({0, 0, 40});
        StepFrames(2);
        EXPECT_TRUE(point->bankScene);
        return *point->bankScene->GetComponent<BankScene>();
    }

    // Runs until the cut scene waits for the hook button.
    void UntilHookWait()
    {
        for (int i = 0; i < 600 && !hub->btHookCar->activeSelf(); ++i)
            StepFrames(1);
        ASSERT_TRUE(hub->btHookCar->activeSelf());
    }

    BankPoint* point = nullptr;
};

// At level 3 the director shows the point: the bank's HUD, the arrow on the point; entering hides the hero, the
// camera and the HUD, and a second entry starts no second cut scene.
TEST_F(BankTest, OfferAndOneCutScene)
{
    director->StartNewMission();
    StepFrames(1);
    EXPECT_TRUE(point->gameObject().activeSelf());
    EXPECT_EQ(panel->missionId(), "bank");
    EXPECT_EQ(Title(), "Mission: Investigate the City Bank");
    EXPECT_FLOAT_EQ(panel->maxTime, 300);
    EXPECT_EQ(ArrowTarget(), &point->gameObject());

    point->StartMission();
    const engine::Ref<engine::SceneObject> first = point->bankScene;
    point->StartMission();
    EXPECT_EQ(point->bankScene.Get(), first.Get());
    EXPECT_EQ(point->transform().childCount(), 1);
    EXPECT_FALSE(hero->activeSelf());
    EXPECT_FALSE(hub->mainCamera->enabled());
    EXPECT_FALSE(hub->characterUI->activeSelf());
    EXPECT_FALSE(point->indicator->activeSelf());
    EXPECT_EQ(ArrowTarget(), nullptr);
}

// The wait for the hook button freezes time: the countdown and the cut scene's own count stand still; the jump
// reports the whole seconds of scaled time before the wait; the jump's slow motion ends at scale 1, step 0.02.
TEST_F(BankTest, HookWaitFreezesTimeAndTheJumpRestoresIt)
{
    BankScene& scene = Enter();
    UntilHookWait();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    const float left = panel->timeCount;
    const float counted = scene.timeCount;
    StepSeconds(10);
    EXPECT_FLOAT_EQ(panel->timeCount, left);
    EXPECT_FLOAT_EQ(scene.timeCount, counted);
    EXPECT_FALSE(scene.isJump);

    GameInput::OnButtonDown(Key::HOOK);
    StepFrames(1);
    EXPECT_TRUE(scene.isJump);
    EXPECT_FALSE(hub->btHookCar->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    const auto reach = Events("reach_target_location");
    ASSERT_EQ(reach.size(), 1u);
    EXPECT_NE(reach[0].find("mission_id:text=bank"), std::string::npos) << reach[0];
    EXPECT_TRUE(reach[0].ends_with("duration:text=4")) << reach[0];

    StepSeconds(1.5); // through the jump's slow motion
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    StepSeconds(4);
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_TRUE(hub->mainCamera->enabled());
    EXPECT_TRUE(hub->characterUI->activeSelf());
    EXPECT_FALSE(scene.player->gameObject().activeSelf());
    EXPECT_TRUE(scene.enemyReals[0]->gameObject().activeSelf());
    EXPECT_FALSE(scene.enemySamples[0]->activeSelf());
    EXPECT_FALSE(scene.checkWin);
    StepSeconds(0.6); // the robbers turn on the hero a second after the hand-over
    EXPECT_TRUE(scene.checkWin);
    EXPECT_EQ(scene.enemyReals[1]->currentTarget(), &hero->transform());
}

// During the fight the hook button is left to the hook zone the hero stands in.
TEST_F(BankTest, FightTimeHookReachesABuildingZone)
{
    BankScene& scene = Enter();
    UntilHookWait();
    GameInput::OnButtonDown(Key::HOOK);
    StepFrames(1);
    ASSERT_TRUE(scene.isJump);
    auto& zone = Make("RoofHook").AddComponent<CountingZone>(); // after the cut scene in the frame
    StepFrames(1);
    zone.player = hero;
    GameInput::OnButtonDown(Key::HOOK);
    StepFrames(1);
    EXPECT_EQ(zone.clicks, 1);
    EXPECT_FALSE(input->GetKeyPress(Key::HOOK));
}

// Robbers dead or destroyed win the fight: 2 s later the cut scene goes, the mission succeeds and the point hides.
TEST_F(BankTest, RobbersDownWinTheBank)
{
    BankScene& scene = Enter();
    UntilHookWait();
    GameInput::OnButtonDown(Key::HOOK);
    StepSeconds(6.5);
    ASSERT_TRUE(scene.checkWin);
    scene.enemyReals[0]->ChangeHealth(-1000);
    StepFrames(2);
    EXPECT_FALSE(scene.isWin);
    engine::Destroy(scene.enemyReals[1]->gameObject());
    StepFrames(2);
    EXPECT_TRUE(scene.isWin);
    StepSeconds(2.1);
    EXPECT_FALSE(point->bankScene);
    EXPECT_FALSE(point->gameObject().activeSelf());
    EXPECT_TRUE(panel->isEnding());
    EXPECT_EQ(ArrowTarget(), nullptr);
    EXPECT_EQ(Events("mission_end").size(), 1u);
}

// A time-up during the fight ends the bank through the director: cut scene gone, point hidden, hero, camera, HUD
// and time back; the time-up panel follows and nothing else pays.
TEST_F(BankTest, TimeUpEndsTheBank)
{
    BankScene& scene = Enter();
    UntilHookWait();
    GameInput::OnButtonDown(Key::HOOK);
    StepFrames(1);
    StepSeconds(0.75);
    ASSERT_FLOAT_EQ(engine::Time::timeScale(), 0.2f); // inside the jump's slow motion
    const engine::Ref<BankScene> alive(scene);
    panel->TimeUp();
    StepFrames(1);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(point->gameObject().activeSelf());
    EXPECT_TRUE(hero->activeSelf());
    EXPECT_TRUE(hub->mainCamera->enabled());
    EXPECT_TRUE(hub->characterUI->activeSelf());
    EXPECT_TRUE(hub->joyStick->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    const auto ends = Events("mission_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_NE(ends[0].find("timeup"), std::string::npos) << ends[0];
    EXPECT_EQ(hub->money, 0);
}

} // namespace
