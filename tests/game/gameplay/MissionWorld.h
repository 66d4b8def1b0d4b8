#pragma once
// The city pieces the missions work with, built in code: the hub with its ad facade, the button layer, the
// mission HUD with its title text, the target arrow, the lock-on with its rig, the minimap, the director, the
// hero (tagged "Player", a kinematic capsule) and the hub's buttons and cameras.

#include "tests/game/AdsScripts/GameAdsSupport.h"

#include <string>

namespace engine
{
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class CamRig;
class LockOn;
} // namespace addons::controller
namespace addons::minimap
{
class MinimapRenderer;
}
class ArrowController;
class GameInput;
class GameMisison;
class MissionPanel;
class vPlayerController;

namespace missions_test
{

class MissionWorld : public game_ads_test::GameAdsWorld
{
protected:
    explicit MissionWorld(int level = 1);

    // The hero's root at `position` (moved at once).
    void PutHero(const engine::Vector3& position);
    // The title the HUD shows.
    std::string Title() const;
    // The arrow's target, or none.
    engine::SceneObject* ArrowTarget() const;
    // A trigger sphere of `radius` on a new object at `position`.
    static engine::SceneObject& Zone(engine::SceneObject& object, float radius);
    // Analytics lines of one event name, in order.
    std::vector<std::string> Events(const std::string& name);

    GameInput* input = nullptr;
    MissionPanel* panel = nullptr;
    ArrowController* arrow = nullptr;
    addons::controller::LockOn* lockOn = nullptr;
    addons::controller::CamRig* rig = nullptr;
    addons::minimap::MinimapRenderer* minimap = nullptr;
    GameMisison* director = nullptr;
    vPlayerController* player = nullptr;
    engine::SceneObject* hero = nullptr;
};

} // namespace missions_test
