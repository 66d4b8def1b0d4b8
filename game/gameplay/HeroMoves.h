#pragma once
// What the rope hero's scripted moves (hook, stop-the-bus, swing) do to the controller template at their start
// and end, and the small lookups they share.

#include "engine/core/Object.h"

namespace engine
{
class AudioClip;
class AudioSource;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class CamRig;
class LockOn;
class TpController;
class TpInput;
} // namespace addons::controller

namespace hero_moves
{

// The move takes over: root motion, ground check and animations off, animator input reset, crouching on.
void BeginScriptedMove(addons::controller::TpController& cc);
// The template takes back: crouching, jumping, sprinting and strafing off, the move lock and the movement and
// rotation locks off, ground check and animations on, animator input reset, gravity on.
void EndScriptedMove(addons::controller::TpController& cc, addons::controller::TpInput* input);
// One shot of the clip at a random pitch in [1 - range, 1 + range]; nothing without source or clip.
void PlayAtRandomPitch(engine::AudioSource* source, engine::AudioClip* clip, float range);
// Shows or hides a linked object; nothing when it is gone.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown);
// The hub's camera follow rig and lock-on, or none.
addons::controller::CamRig* FollowRig();
addons::controller::LockOn* HubLockOn();
// The hand bone of the hero's animator (left or right), or none.
engine::Transform* HandBone(const engine::SceneObject& hero, bool left);

} // namespace hero_moves
