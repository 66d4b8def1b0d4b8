/*
 * Builds a small city for mission tests and wires it to the hub, so that code going through the
 * hub and tests going through the fixture's pointers reach the same objects. The constructor does
 * the wiring; the library and the game come first because the later steps write into the hub. The
 * other methods move the hero, prepare trigger zones and read back what a mission changed: the HUD
 * title, the arrow's target and the analytics lines.
 */
#include "tests/game/gameplay/MissionWorld.h"

#include "addons/controller/TpCamera.h"
#include "addons/minimap/Minimap.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/ArrowController.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/vPlayerController.h"

namespace missions_test
{

MissionWorld::MissionWorld(int level)
{
    BuildLibrary();
    BuildGame(level);
    input = &Make("GameInput").AddComponent<GameInput>();

    engine::SceneObject& panelObject = Make("MissionPanel");
    panel = &panelObject.AddComponent<MissionPanel>();
    engine::SceneObject& title = Make("Title");
    title.transform().SetParent(&panelObject.transform(), false);
    title.AddComponent<engine::RectTransform>();
    panel->textMission = title.AddComponent<engine::Text>();
    panelObject.SetActive(false);
    hub->missionPanel1 = panelObject;

    arrow = &Make("Arrow").AddComponent<ArrowController>();
    hub->arrowController = arrow->gameObject();
    engine::SceneObject& lock = Make("LockOn");
    rig = &lock.AddComponent<addons::controller::CamRig>();
    lockOn = &lock.AddComponent<addons::controller::LockOn>();
    lockOn->rig = *rig;
    hub->lockOnTarget = lock;
    minimap = &Make("Minimap").AddComponent<addons::minimap::MinimapRenderer>();
    hub->minimapRenderer = minimap->gameObject();
    director = &Make("Director").AddComponent<GameMisison>();
    hub->gameMission = director->gameObject();

    hero = &Make("Hero");
    hero->SetTag("Player");
    auto& body = hero->AddComponent<engine::Rigidbody>();
    // Kinematic, so forces and gravity leave the hero where PutHero places it.
    body.SetIsKinematic(true);
    hero->AddComponent<engine::CapsuleCollider>();
    player = &hero->AddComponent<vPlayerController>();
    hub->player = *player;

    // The first entry spells out std::pair so that the braced entries after it take its type. Each
    // object starts inactive, so a test that finds one active knows the game switched it on.
    for (auto [link, name] : {std::pair{&GameManager::btHookCar, "btHookCar"},
                              {&GameManager::btKickCar, "btKickCar"},
                              {&GameManager::btStopCar, "btStopCar"},
                              {&GameManager::wind, "Wind"},
                              {&GameManager::missionCamera, "MissionCamera"}})
    {
        engine::SceneObject& button = Make(name);
        button.SetActive(false);
        hub->*link = button;
    }
    // Both fields refer to one object, so hiding either UI hides the other.
    hub->characterUI = hub->uiSpider = Make("CharacterUI");
    hub->joyStick = Make("Movement");
    engine::SceneObject& camera = Make("MainCamera");
    camera.SetTag("MainCamera");
    hub->mainCamera = camera.AddComponent<engine::Camera>();
}

void MissionWorld::PutHero(const engine::Vector3& position)
{
    hero->transform().SetPosition(position);
}

std::string MissionWorld::Title() const
{
    // A panel without a title text reads as an empty title instead of failing on a null reference.
    return panel->textMission ? panel->textMission->text() : "";
}

engine::SceneObject* MissionWorld::ArrowTarget() const
{
    return arrow->targetPoint.Get();
}

// Adds the trigger to the object passed in, leaves its position alone and returns it so that the
// caller can go on adding components.
engine::SceneObject& MissionWorld::Zone(engine::SceneObject& object, float radius)
{
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(true);
    return object;
}

std::vector<std::string> MissionWorld::Events(const std::string& name)
{
    std::vector<std::string> out;
    // The separator is part of the match, so "mission_end" finds "mission_end|..." but not a
    // longer event name that merely begins the same way.
    for (const std::string& line : Analytics())
        if (line == name || line.starts_with(name + "|")) out.push_back(line);
    return out;
}

} // namespace missions_test
