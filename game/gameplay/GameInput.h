#pragma once
// The button layer of the city scene: one flag per logical key. A read by GetKey consumes the press, GetKeyPress
// looks at a held key. Releasing an action button through OnButtonUp is when a due break interstitial shows.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <array>
#include <cstdint>

class GameInput : public engine::Behaviour
{
public:
    enum class LISTKEY : std::uint8_t
    {
        ATTACK,
        JUMP,
        SWING,
        HOOK,
        ROLL,
        CROUCH,
        KICK,
        EXIT_CLIMB,
        SKILL1,
        SKILL2,
        FLY,
        LAND,
        SPEED,
        SLOW,
        ESCAPE,
        SHOOT,
        LASER,
        LEFT,
        RIGHT,
        UP,
        MAX,
    };
    static constexpr std::size_t kKeyCount = static_cast<std::size_t>(LISTKEY::MAX);
    // Keys whose release through OnButtonUp may show the break ad: ATTACK, JUMP, SWING, SKILL1, SKILL2, FLY,
    // SHOOT, LASER.
    static constexpr std::uint32_t kBreakAdKeys = 0x18707;

    // The scene's button layer, or none.
    static GameInput* instance() { return instance_.Get(); }

    std::array<bool, kKeyCount> listKeys{};

    bool GetKey(LISTKEY key);            // the flag, cleared
    bool GetKeyPress(LISTKEY key) const; // the flag, left
    void CancelPress(LISTKEY key);
    void ResetAllKey();

    // Set and clear a flag of the scene's layer (nothing without one); the release shows a due break ad for the
    // action keys.
    static void OnButtonDown(LISTKEY key);
    static void OnButtonUp(LISTKEY key);

    // Editor handlers: each only sets or clears its flag.
    void OnAttackPressDown() { Set(LISTKEY::ATTACK, true); }
    void OnAttackPressUp() { Set(LISTKEY::ATTACK, false); }
    void OnJumpPressDown() { Set(LISTKEY::JUMP, true); }
    void OnJumpPressUp() { Set(LISTKEY::JUMP, false); }
    void OnSwingPressDown() { Set(LISTKEY::SWING, true); }
    void OnSwingPressUp() { Set(LISTKEY::SWING, false); }
    void OnHookPressDown() { Set(LISTKEY::HOOK, true); }
    void OnHookPressUp() { Set(LISTKEY::HOOK, false); }
    void OnRollPressDown() { Set(LISTKEY::ROLL, true); }
    void OnRollPressUp() { Set(LISTKEY::ROLL, false); }
    void OnCrouchPressDown() { Set(LISTKEY::CROUCH, true); }
    void OnCrouchPressUp() { Set(LISTKEY::CROUCH, false); }
    void OnKickCarDown() { Set(LISTKEY::KICK, true); }
    void OnKickCarUp() { Set(LISTKEY::KICK, false); }
    void OnExitClimbDown() { Set(LISTKEY::EXIT_CLIMB, true); }
    void OnExitClimbUp() { Set(LISTKEY::EXIT_CLIMB, false); }
    void OnSkill1Down() { Set(LISTKEY::SKILL1, true); }
    void OnSkill1Up() { Set(LISTKEY::SKILL1, false); }
    void OnSkill2Down() { Set(LISTKEY::SKILL2, true); }
    void OnSkill2Up() { Set(LISTKEY::SKILL2, false); }
    void OnFlyDown() { Set(LISTKEY::FLY, true); }
    void OnFlyUp() { Set(LISTKEY::FLY, false); }
    void OnLandDown() { Set(LISTKEY::LAND, true); }
    void OnLandUp() { Set(LISTKEY::LAND, false); }
    void OnSpeedDown() { Set(LISTKEY::SPEED, true); }
    void OnSpeedUp() { Set(LISTKEY::SPEED, false); }
    void OnSlowDown() { Set(LISTKEY::SLOW, true); }
    void OnSlowUp() { Set(LISTKEY::SLOW, false); }
    void OnEscapeDown() { Set(LISTKEY::ESCAPE, true); }
    void OnEscapeUp() { Set(LISTKEY::ESCAPE, false); }

    void Awake() override;

private:
    static std::size_t Index(LISTKEY key) { return static_cast<std::size_t>(key); }
    void Set(LISTKEY key, bool down);

    static inline engine::Ref<GameInput> instance_;
};

// A HUD button carrying one key; pointer down and up go to GameInput's OnButtonDown and OnButtonUp.
class GameButton : public engine::Behaviour
{
public:
    GameInput::LISTKEY key = GameInput::LISTKEY::ATTACK;

    void OnButtonDown() { GameInput::OnButtonDown(key); }
    void OnButtonUp() { GameInput::OnButtonUp(key); }
};
