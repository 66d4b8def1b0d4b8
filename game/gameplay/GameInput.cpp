/*
 * Keeps a pressed flag per logical key between the HUD buttons and the gameplay code that polls
 * them. A press sets the flag, which stays set until GetKey reads it, a release or CancelPress
 * clears it, or ResetAllKey clears them all. The static OnButtonDown and OnButtonUp reach the
 * layer through instance, so they change no flag until Awake has registered one, while the editor
 * handlers act on their own object.
 */
#include "game/gameplay/GameInput.h"

#include "engine/core/EnumNames.h"
#include "engine/core/Reflection.h"
#include "game/AdsScripts/BreakTime.h"
#include "game/gameplay/GameBindings.h"
#include "game/gameplay/GameManager.h"

void GameInput::Awake()
{
    instance_ = this;
    InstallGameBindings();
}

// The range check keeps the index inside the 20 flags. After one press the first read returns true
// and the next false, until the key is pressed again.
bool GameInput::GetKey(LISTKEY key)
{
    if (key >= LISTKEY::MAX) return false;
    const bool down = listKeys[Index(key)];
    listKeys[Index(key)] = false;
    return down;
}

bool GameInput::GetKeyPress(LISTKEY key) const
{
    return key < LISTKEY::MAX && listKeys[Index(key)];
}

void GameInput::CancelPress(LISTKEY key)
{
    Set(key, false);
}

void GameInput::ResetAllKey()
{
    listKeys.fill(false);
}

// The handlers and CancelPress write through here, so an out-of-range key is dropped in one place.
void GameInput::Set(LISTKEY key, bool down)
{
    if (key < LISTKEY::MAX) listKeys[Index(key)] = down;
}

void GameInput::OnButtonDown(LISTKEY key)
{
    if (GameInput* input = instance()) input->Set(key, true);
}

void GameInput::OnButtonUp(LISTKEY key)
{
    if (GameInput* input = instance()) input->Set(key, false);
    // The range test must come first because it also keeps the shift below 32. The key's index
    // picks its bit in the mask: SHOOT is 15 and bit 15 of 0x18707 is set, so it goes on to the
    // ad; KICK is 6, its bit is clear and the function returns.
    if (key >= LISTKEY::MAX || (kBreakAdKeys >> Index(key) & 1U) == 0) return;
    GameManager* hub = GameManager::Instance();
    BreakTime* breakAds = hub != nullptr ? hub->breakAds.Get() : nullptr;
    if (breakAds != nullptr && breakAds->isReady) breakAds->ShowBreakAds();
}

// MAX is left out because it counts the keys and is not one itself. A new key needs an entry here
// as well as in the enum.
ZK_ENUM_NAMES(GameInput::LISTKEY, {"ATTACK", GameInput::LISTKEY::ATTACK}, {"JUMP", GameInput::LISTKEY::JUMP},
              {"SWING", GameInput::LISTKEY::SWING}, {"HOOK", GameInput::LISTKEY::HOOK},
              {"ROLL", GameInput::LISTKEY::ROLL}, {"CROUCH", GameInput::LISTKEY::CROUCH},
              {"KICK", GameInput::LISTKEY::KICK}, {"EXIT_CLIMB", GameInput::LISTKEY::EXIT_CLIMB},
              {"SKILL1", GameInput::LISTKEY::SKILL1}, {"SKILL2", GameInput::LISTKEY::SKILL2},
              {"FLY", GameInput::LISTKEY::FLY}, {"LAND", GameInput::LISTKEY::LAND},
              {"SPEED", GameInput::LISTKEY::SPEED}, {"SLOW", GameInput::LISTKEY::SLOW},
              {"ESCAPE", GameInput::LISTKEY::ESCAPE}, {"SHOOT", GameInput::LISTKEY::SHOOT},
              {"LASER", GameInput::LISTKEY::LASER}, {"LEFT", GameInput::LISTKEY::LEFT},
              {"RIGHT", GameInput::LISTKEY::RIGHT}, {"UP", GameInput::LISTKEY::UP});

// These handlers go straight to Set, so a release through them does not reach the break ad check
// in OnButtonUp. SHOOT, LASER, LEFT, RIGHT and UP have no pair here.
ZK_REFLECT(GameInput, engine::Behaviour)
    .method("OnAttackPressDown", &GameInput::OnAttackPressDown)
    .method("OnAttackPressUp", &GameInput::OnAttackPressUp)
    .method("OnJumpPressDown", &GameInput::OnJumpPressDown)
    .method("OnJumpPressUp", &GameInput::OnJumpPressUp)
    .method("OnSwingPressDown", &GameInput::OnSwingPressDown)
    .method("OnSwingPressUp", &GameInput::OnSwingPressUp)
    .method("OnHookPressDown", &GameInput::OnHookPressDown)
    .method("OnHookPressUp", &GameInput::OnHookPressUp)
    .method("OnRollPressDown", &GameInput::OnRollPressDown)
    .method("OnRollPressUp", &GameInput::OnRollPressUp)
    .method("OnCrouchPressDown", &GameInput::OnCrouchPressDown)
    .method("OnCrouchPressUp", &GameInput::OnCrouchPressUp)
    .method("OnKickCarDown", &GameInput::OnKickCarDown)
    .method("OnKickCarUp", &GameInput::OnKickCarUp)
    .method("OnExitClimbDown", &GameInput::OnExitClimbDown)
    .method("OnExitClimbUp", &GameInput::OnExitClimbUp)
    .method("OnSkill1Down", &GameInput::OnSkill1Down)
    .method("OnSkill1Up", &GameInput::OnSkill1Up)
    .method("OnSkill2Down", &GameInput::OnSkill2Down)
    .method("OnSkill2Up", &GameInput::OnSkill2Up)
    .method("OnFlyDown", &GameInput::OnFlyDown)
    .method("OnFlyUp", &GameInput::OnFlyUp)
    .method("OnLandDown", &GameInput::OnLandDown)
    .method("OnLandUp", &GameInput::OnLandUp)
    .method("OnSpeedDown", &GameInput::OnSpeedDown)
    .method("OnSpeedUp", &GameInput::OnSpeedUp)
    .method("OnSlowDown", &GameInput::OnSlowDown)
    .method("OnSlowUp", &GameInput::OnSlowUp)
    .method("OnEscapeDown", &GameInput::OnEscapeDown)
    .method("OnEscapeUp", &GameInput::OnEscapeUp);

// The key is a reflected field so that each button can carry its own; one left at the default acts
// as ATTACK.
ZK_REFLECT(GameButton, engine::Behaviour)
    .field("key", &GameButton::key)
    .method("OnButtonDown", &GameButton::OnButtonDown)
    .method("OnButtonUp", &GameButton::OnButtonUp);
