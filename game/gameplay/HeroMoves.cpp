/*
 * Switches the character controller between its normal handling and a scripted move, and gathers
 * small lookups that give null when a link is missing. A move calls BeginScriptedMove first and
 * EndScriptedMove last, and drives the hero itself in between. Nothing is saved at the start: the
 * end writes fixed values, not the ones found before the move.
 */
#include "game/gameplay/HeroMoves.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameManager.h"

namespace hero_moves
{

void BeginScriptedMove(addons::controller::TpController& cc)
{
    cc.useRootMotion = false;
    cc.disableCheckGround = true;
    cc.disableAnimations = true;
    cc.ResetInputAnimatorParameters();
    cc.isCrouching = true;
}

// Leaves useRootMotion as the start set it. The input may be null; the controller's own locks are
// released all the same.
void EndScriptedMove(addons::controller::TpController& cc, addons::controller::TpInput* input)
{
    cc.isCrouching = false;
    cc.isJumping = false;
    cc.isSprinting = false;
    cc.isStrafing = false;
    if (input != nullptr) input->lockMoveInput = false;
    cc.lockMovement = false;
    cc.lockRotation = false;
    cc.disableCheckGround = false;
    cc.disableAnimations = false;
    cc.ResetInputAnimatorParameters();
    // Gravity goes on whether or not the move had switched it off; BeginScriptedMove does not
    // touch it.
    if (auto* body = cc.body()) body->SetUseGravity(true);
}

void PlayAtRandomPitch(engine::AudioSource* source, engine::AudioClip* clip, float range)
{
    if (source == nullptr || clip == nullptr) return;
    // A range of 0.1 gives a pitch between 0.9 and 1.1. The pitch stays set on the source after
    // the shot.
    source->SetPitch(engine::Random::Range(1 - range, 1 + range));
    source->PlayOneShot(clip);
}

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

addons::controller::CamRig* FollowRig()
{
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return nullptr;
    // The follow link is tried first; if it is unset or carries no rig, the search goes from the
    // main camera up through its parents.
    if (hub->cameraFollow)
        if (auto* rig = hub->cameraFollow->GetComponent<addons::controller::CamRig>()) return rig;
    return hub->mainCamera ? hub->mainCamera->GetComponentInParent<addons::controller::CamRig>() : nullptr;
}

addons::controller::LockOn* HubLockOn()
{
    GameManager* hub = GameManager::Instance();
    return hub != nullptr && hub->lockOnTarget ? hub->lockOnTarget->GetComponent<addons::controller::LockOn>()
                                               : nullptr;
}

engine::Transform* HandBone(const engine::SceneObject& hero, bool left)
{
    auto* animator = hero.GetComponent<engine::Animator>();
    if (animator == nullptr) return nullptr;
    return animator->GetBoneTransform(left ? engine::HumanBodyBones::LeftHand : engine::HumanBodyBones::RightHand);
}

} // namespace hero_moves
