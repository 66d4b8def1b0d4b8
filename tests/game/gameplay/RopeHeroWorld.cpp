/*
 * Builds the flat scene the rope hero tests play in. The constructor makes the HUD objects, loads
 * the hero, points the hub at them and then runs half a second of frames, so a derived fixture
 * starts with a wired hub and a hero that has had time to settle. The helpers add targets to that
 * running scene: a bus with a hook trigger on top, or a lone trigger for a roof. Callers step
 * frames themselves after using a helper.
 */
#include "tests/game/gameplay/RopeHeroWorld.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpMeleeAI.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/CrimeBus.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/TriggerHook.h"
#include "game/gameplay/vPlayerController.h"

namespace rope_hero_test
{

RopeHeroWorld::RopeHeroWorld()
{
    auto& ground = Make("Ground").AddComponent<engine::BoxCollider>();
    // The box is 1 m thick and centred at y = -0.5, so its top face lies at y = 0, the height the
    // tests measure from.
    ground.SetSize({400, 1, 400});
    ground.SetCenter({0, -0.5f, 0});
    input = &Make("GameInput").AddComponent<GameInput>();
    for (auto [slot, name] : {std::pair{&characterUI, "UISpider"},
                              {&joyStick, "Movement"},
                              {&btHookCar, "btHookCar"},
                              {&btKickCar, "btKickCar"},
                              {&btStopCar, "btStopCar"},
                              {&btHook, "btHook"},
                              {&btSkill1, "btSkill1"}})
        *slot = &Make(name);
    // The panel and the joystick stay active; the ability buttons start hidden, so a test that
    // sees one active knows something showed it.
    for (engine::SceneObject* hidden : {btHookCar, btKickCar, btStopCar, btHook, btSkill1})
        hidden->SetActive(false);
    // A constructor cannot use the ASSERT_ macros, because they return from the function.
    EXPECT_TRUE(BuildFromJson(R"({"objects": [{"instance": "Heroes/spiderHero", "name": "Hero"}]})"));
    hero = engine::Engine::Current().FindWithTag("Player");
    cc = hero->GetComponent<addons::controller::TpController>();
    hub = &Make("GameManager").AddComponent<GameManager>();
    hub->player = hero->GetComponent<vPlayerController>();
    hub->characterUI = characterUI;
    hub->uiSpider = characterUI; // the hub takes its panel from here when it starts
    hub->joyStick = joyStick;
    hub->btHookCar = btHookCar;
    hub->btKickCar = btKickCar;
    hub->btStopCar = btStopCar;
    hub->btHook = btHook;
    hub->btSkill1 = btSkill1;
    // Runs only after the last hub field is set, since components start on these frames and read
    // those fields. Tests rely on the hero being grounded afterwards.
    StepSeconds(0.5);
}

CrimeBus& RopeHeroWorld::MakeBus(const engine::Vector3& position, float zoneHalfSize)
{
    engine::SceneObject& busObject = Make("CrimeBus");
    busObject.transform().SetPosition(position);
    auto& body = busObject.AddComponent<engine::Rigidbody>();
    // Kinematic and without gravity, the bus stays where it was placed until a script moves it.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& bus = busObject.AddComponent<CrimeBus>();
    engine::SceneObject& zone = Make("HookZone");
    // The zone has to be the first child attached to the bus, because HookZone() finds it by index
    // 0.
    zone.transform().SetParent(&busObject.transform(), false);
    zone.transform().SetLocalPosition({0, 3.4f, 0});
    auto& trigger = zone.AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    // The box takes full edge lengths, so the half size is doubled: 25 gives a 50 m cube.
    trigger.SetSize(engine::Vector3{2, 2, 2} * zoneHalfSize);
    zone.AddComponent<TriggerHook>().isCar = true;
    Make("Hook").transform().SetParent(&zone.transform(), false);
    engine::SceneObject& cam = Make("BusCam");
    cam.transform().SetParent(&busObject.transform(), false);
    cam.SetActive(false);
    bus.busCam = cam;
    engine::SceneObject& door = Make("Door");
    door.transform().SetParent(&busObject.transform(), false);
    door.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    bus.breakDoor = door;
    for (auto [slot, x] : {std::pair{&bus.webL, -1.3f}, {&bus.webR, 1.3f}})
    {
        engine::Transform& anchor = Make("WebAnchor").transform();
        anchor.SetParent(&busObject.transform(), false);
        anchor.SetLocalPosition({x, 3.2f, 4.5f});
        *slot = anchor;
    }
    return bus;
}

engine::SceneObject& RopeHeroWorld::HookZone(CrimeBus& bus) const
{
    return bus.transform().GetChild(0).gameObject();
}

engine::SceneObject& RopeHeroWorld::MakeRoofZone(const engine::Vector3& position)
{
    engine::SceneObject& zone = Make("RoofHook");
    zone.transform().SetPosition(position);
    auto& trigger = zone.AddComponent<engine::BoxCollider>();
    trigger.SetIsTrigger(true);
    // A 4 m cube reaches 2 m each way from `position`; a hero farther off than that starts outside
    // the trigger.
    trigger.SetSize({4, 4, 4});
    zone.AddComponent<TriggerHook>();
    return zone;
}

} // namespace rope_hero_test
