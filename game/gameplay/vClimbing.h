#pragma once
// Wall climb: a press of the climb binding with a wall in front starts it; each press frame moves the hero up.
// The climb ends when the wall ends (the hero steps onto its top) or on a jump press; gravity, the ground check
// and the animations then come back.

#include "addons/controller/TpInputBinding.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace engine
{
class Transform;
}
namespace addons::controller
{
class TpController;
}

class vClimbing : public engine::Behaviour
{
public:
    engine::Ref<engine::Transform> orirentation;          // default the hero's own transform
    engine::LayerMask whatIsWall = (1 << 0) | (1 << 8);   // "Default" and "Building"
    addons::controller::TpInputBinding climbForward{"W"}; // keyboard; the HUD has no climb button
    float climbSpeed = 6;
    float detectionLength = 0.7f;
    float sphereCastRadius = 0.25f;
    float maxWallLookAngle = 30;

    bool isClimbing = false;
    float wallLookAngle = 0;
    bool wallFront = false;
    engine::RaycastHit frontWallHit;

    void Start() override;
    void Update() override;

private:
    void WallCheck();
    void StartClimbing();
    void StopClimbing(bool stepOntoTop);

    addons::controller::TpController* cc_ = nullptr;
};
