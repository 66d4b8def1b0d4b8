#pragma once
// Free climbing on walls of the climb layer: the hero grabs a wall ahead while the enter binding is held, hangs
// and moves over it with the move input, climb-jumps upward, pulls itself up at the top, or lets go with the
// exit binding once the re-entry delay since the grab has passed (the same delay guards the next grab).

#include "addons/controller/TpBehaviour.h"
#include "addons/controller/TpInputBinding.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/physics/LayerMask.h"

namespace addons::controller
{

class TpController;

class TpFreeClimb : public TpBehaviour
{
public:
    engine::LayerMask climbLayer = 0;
    TpInputBinding enterInput{"W", "", "W"};
    TpInputBinding exitInput{"Z", "", "ExitClimb"};
    TpInputBinding climbJumpInput{"Space", "", "ClimbJump"};
    float climbSpeed = 2;
    float climbJumpSpeed = 6;
    float climbJumpSeconds = 0.25f;
    float reEnterDelaySeconds = 1;
    float handHeight = 1.5f;     // grab height above the hero's origin
    float detectDistance = 0.8f; // wall search ahead of the hands
    float wallDistance = 0.35f;  // the origin keeps this far from the wall

    bool isClimbing() const { return climbing_; }
    // Hanging on the wall (not pulling up at the top).
    bool isHanging() const { return climbing_; }
    bool inClimbJump() const { return climbJumpLeft_ > 0; }
    float secondsSinceGrab() const { return sinceGrab_; }
    engine::Vector3 wallNormal() const { return wallNormal_; }
    TpController* cc() const { return cc_.Get(); }

    // Lets go of the wall (no effect when not climbing).
    void ExitClimb();

protected:
    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

private:
    struct WallHit
    {
        bool hit = false;
        engine::Vector3 point;
        engine::Vector3 normal;
    };
    WallHit WallAhead(const engine::Vector3& from, const engine::Vector3& direction) const;
    void EnterClimb(const WallHit& wall);
    void ClimbHandling();
    void ClimbUp();

    engine::Ref<TpController> cc_;
    bool climbing_ = false;
    float sinceGrab_ = 0;
    float sinceExit_ = 1e9f;
    float climbJumpLeft_ = 0;
    engine::Vector3 wallNormal_;
    engine::Vector3 lastWallPoint_;
};

} // namespace addons::controller
