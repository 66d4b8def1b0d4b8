#pragma once
// A flat city block for the rope hero's abilities: ground, the hub with its HUD objects, the button layer and the
// rope hero from its template, standing at the origin facing +z.

#include "game/gameplay/GameInput.h"
#include "tests/testkit/TestWorld.h"

#include <string>

namespace engine
{
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class TpController;
}
class CrimeBus;
class GameManager;

namespace rope_hero_test
{

class RopeHeroWorld : public zk::testkit::TestWorld
{
protected:
    RopeHeroWorld();

    // A bus at `position` with a car hook zone on its roof (trigger reaching `zoneHalfSize` m each way).
    CrimeBus& MakeBus(const engine::Vector3& position, float zoneHalfSize = 25);
    engine::SceneObject& HookZone(CrimeBus& bus) const;
    // A non-car hook zone with its point at `position`.
    engine::SceneObject& MakeRoofZone(const engine::Vector3& position);
    // Runs frames until `done` or `seconds` of real time; the real seconds it took, or -1.
    template <class F> double RunUntil(F done, double seconds, double frame = kFrame)
    {
        for (double t = 0; t < seconds; t += frame)
        {
            StepFrames(1, frame);
            if (done()) return t + frame;
        }
        return -1;
    }
    static void Press(GameInput::LISTKEY key) { GameInput::OnButtonDown(key); }

    GameManager* hub = nullptr;
    GameInput* input = nullptr;
    engine::SceneObject* hero = nullptr;
    addons::controller::TpController* cc = nullptr;
    engine::SceneObject *characterUI = nullptr, *joyStick = nullptr, *btHookCar = nullptr, *btKickCar = nullptr,
                        *btStopCar = nullptr, *btHook = nullptr, *btSkill1 = nullptr;
};

} // namespace rope_hero_test
