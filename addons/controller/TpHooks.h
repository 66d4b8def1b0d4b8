#pragma once
// The points where a game binds itself to the controller template, one hook per template step. Each hook is
// empty by default (the template then runs as it stands); the game fills the ones it needs, once per engine.
// Key hooks read the game's own key flag and consume it: the template's button is always tested first, so a
// template press leaves the game key unread in that step.

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

#include <functional>

namespace engine
{
class Camera;
}

namespace addons::controller
{

class TpController;
class TpFreeClimb;
class TpHitEffect;
class TpInput;
class TpMeleeInput;
class TpMeleeManager;
class TpWeaponHolster;
struct TpDamage;

struct TpHooks final : engine::EngineService
{
    explicit TpHooks(engine::Engine& /*engine*/) {}
    // The running engine's hooks.
    static TpHooks& Get();

    // End of the input step (not run at time scale 0 or without a controller).
    std::function<void(TpInput&)> inputStepEnd;
    // The camera to use when the scene has no main camera; none keeps the template camera-less.
    std::function<engine::Camera*(TpInput&)> cameraFallback;
    // Game keys counted as presses of the template's crouch, jump and roll buttons.
    std::function<bool(TpInput&)> crouchKey;
    std::function<bool(TpInput&)> jumpKey;
    std::function<bool(TpInput&)> rollKey;
    // Runs each time a jump is asked for, before the template's own jump conditions.
    std::function<void(TpController&)> beforeJumpConditions;
    // The motor's extra-gravity step (every physics step).
    std::function<void(TpController&)> extraGravity;
    // The motor's air-movement step: true when the game acted instead of the template's air movement.
    std::function<bool(TpController&)> airMovement;
    // Game keys of the weak-attack input step: attack, skill 1, skill 2.
    std::function<bool(TpMeleeInput&)> attackKey;
    std::function<bool(TpMeleeInput&)> skill1Key;
    std::function<bool(TpMeleeInput&)> skill2Key;
    // Climb handling (every frame while hanging and able to move), with the game's exit key.
    std::function<void(TpFreeClimb&)> climbHandling;
    std::function<bool(TpFreeClimb&)> exitClimbKey;
    // A game key counted as the climb-jump button held.
    std::function<bool(TpFreeClimb&)> climbJumpKey;
    // Runs when a climb starts, before the template enters it.
    std::function<void(TpFreeClimb&)> climbEntry;
    // The attack id when the right-hand weapon gives none.
    std::function<int(TpMeleeManager&)> attackId;
    // A game key counted as the attack button held in the immediate weapon-draw condition.
    std::function<bool(TpWeaponHolster&)> drawKey;
    // After the template's hit effect, on every hit a controlled character receives.
    std::function<void(TpHitEffect&, const TpDamage&)> hitEffect;
};

} // namespace addons::controller
