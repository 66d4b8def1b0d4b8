/*
 * Connects the controller template to this game by storing small functions in TpHooks. The key
 * hooks take presses from GameInput, others act on components found on the calling template part,
 * and the rest go through the GameManager hub. Each function looks up what it needs when it is
 * called, so installing works before a hub or a hero exists, and a missing piece makes it skip
 * that work or return false, null or 0.
 */
#include "game/gameplay/GameBindings.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpFreeClimb.h"
#include "addons/controller/TpHooks.h"
#include "addons/controller/TpInput.h"
#include "addons/controller/TpMelee.h"
#include "addons/controller/TpMeleeInput.h"
#include "addons/effects/DamageNumber.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/media/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/AbilityShells.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/PlayerButtonController.h"
#include "game/gameplay/vCustomCombatSystem.h"
#include "game/gameplay/vHookController.h"
#include "game/gameplay/vLandingRoll.h"
#include "game/gameplay/vRopeController.h"
#include "game/gameplay/vStopCarController.h"

namespace
{
using namespace addons::controller;
using Key = GameInput::LISTKEY;

constexpr float kWindSpeed = 15;

// A consuming read of the scene's key; false without a button layer.
bool Consume(Key key)
{
    GameInput* input = GameInput::instance();
    // GetKey clears the flag, so hooks that share a key compete for one press. JUMP is read by
    // jumpKey and climbJumpKey, ATTACK by attackKey and drawKey; the first to ask gets true and
    // the other sees false.
    return input != nullptr && input->GetKey(key);
}

template <class T, class C> T* On(const C& part)
{
    return part.template GetComponent<T>();
}

// Shows the hub's wind object while the body moves faster than kWindSpeed; exactly 15 counts as
// slow. Without both ability components, with the hook unavailable or with the stop-car action
// active, it returns early and leaves the wind as it was.
void SpeedWind(TpController& cc)
{
    const vHookController* hook = On<vHookController>(cc);
    const vStopCarController* stopCar = On<vStopCarController>(cc);
    if (hook == nullptr || stopCar == nullptr || !hook->IsAvailable() || stopCar->isActive) return;
    GameManager* hub = GameManager::Instance();
    const engine::Rigidbody* body = On<engine::Rigidbody>(cc);
    if (hub == nullptr || !hub->wind || body == nullptr) return;
    const bool fast = body->velocity().magnitude() > kWindSpeed;
    if (hub->wind->activeSelf() != fast) hub->wind->SetActive(fast);
}

// True means a roll was started by this call; a missing component or a refusal by ShouldStart
// gives false.
bool LandingRoll(TpController& cc)
{
    vLandingRoll* roll = On<vLandingRoll>(cc);
    if (roll == nullptr || !roll->ShouldStart(cc)) return false;
    roll->StartAction();
    return true;
}

// vCustomCombatSystem is tried first, so its id wins if both components are present; with neither
// the id is 0.
int AttackId(TpMeleeManager& manager)
{
    if (const auto* combat = On<vCustomCombatSystem>(manager)) return combat->tmpattackID;
    if (const auto* combat = On<vCustomIronCombatSystem>(manager)) return combat->tmpattackID;
    return 0;
}

// This hook turns the button on and never off.
void ShowExitClimb(TpFreeClimb& /*climb*/)
{
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr || !hub->characterUI) return;
    if (auto* panel = hub->characterUI->GetComponent<PlayerButtonController>(); panel != nullptr && panel->btExitClimb)
        panel->btExitClimb->SetActive(true);
}

} // namespace

void InstallGameBindings()
{
    TpHooks& hooks = TpHooks::Get();
    hooks.inputStepEnd = [](TpInput&)
    {
        if (GameManager* hub = GameManager::Instance()) hub->UpdateHP();
    };
    hooks.cameraFallback = [](TpInput&) -> engine::Camera*
    {
        GameManager* hub = GameManager::Instance();
        return hub != nullptr ? hub->mainCamera.Get() : nullptr;
    };
    hooks.crouchKey = [](TpInput&) { return Consume(Key::CROUCH); };
    hooks.jumpKey = [](TpInput&) { return Consume(Key::JUMP); };
    hooks.rollKey = [](TpInput&) { return Consume(Key::ROLL); };
    hooks.beforeJumpConditions = [](TpController& cc)
    {
        if (auto* hook = On<vHookController>(cc)) hook->ExitHook();
    };
    hooks.extraGravity = SpeedWind;
    hooks.airMovement = LandingRoll;
    hooks.attackKey = [](TpMeleeInput&) { return Consume(Key::ATTACK); };
    hooks.skill1Key = [](TpMeleeInput&) { return Consume(Key::SKILL1); };
    hooks.skill2Key = [](TpMeleeInput&) { return Consume(Key::SKILL2); };
    hooks.climbHandling = ShowExitClimb;
    hooks.exitClimbKey = [](TpFreeClimb&) { return Consume(Key::EXIT_CLIMB); };
    hooks.climbJumpKey = [](TpFreeClimb&) { return Consume(Key::JUMP); };
    hooks.climbEntry = [](TpFreeClimb& climb)
    {
        if (auto* rope = On<vRopeController>(climb)) rope->ForceExitGrappling();
    };
    hooks.attackId = AttackId;
    hooks.drawKey = [](TpWeaponHolster&) { return Consume(Key::ATTACK); };
    hooks.hitEffect = [](TpHitEffect& hit, const TpDamage& damage)
    {
        const engine::Vector3& at = damage.hitPosition;
        engine::Log::Infof("[trace] hit {} {} at ({:.1f}, {:.1f}, {:.1f})", hit.gameObject().name(), damage.value, at.x,
                           at.y, at.z);
        // The trace line above is written even without a hub; the floating number needs both the
        // hub and its prefab.
        GameManager* hub = GameManager::Instance();
        if (hub != nullptr && hub->numberPrefab) hub->numberPrefab->Spawn(damage.hitPosition, damage.value);
    };
}
