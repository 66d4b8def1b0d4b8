#pragma once
// HUD controls around the button layer: the two skill buttons with their cooldowns, the sprint-boost gauge and
// the hold-to-stop-the-bus button.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/gameplay/GameInput.h"

namespace engine
{
class Image;
}
class vPlayerController;
class vFreeFlying;

// A skill key with a 120 s cooldown in scaled time, started by the press.
class ButtonSkill : public engine::Behaviour
{
public:
    static constexpr float kCooldown = 120;

    bool isDown = false;
    bool isReady = true;
    engine::Ref<engine::Image> countDown;
    GameInput::LISTKEY key = GameInput::LISTKEY::SKILL1;
    float timeCount = kCooldown;

    void OnSkillDown() { Press(true); }
    void OnSkillUp() { Release(); }
    void ResetCountDown();

    void Update() override;

protected:
    void Press(bool startCooldown);
    void Release();
};

// The second skill: the press starts no cooldown; the skill calls ResetCountDown when it fires.
class ButtonSkill2 : public ButtonSkill
{
public:
    ButtonSkill2() { key = GameInput::LISTKEY::SKILL2; }

    void OnSkill2Down() { Press(false); }
    void OnSkill2Up() { Release(); }
};

// Sprint boost: a full gauge of 15 units drains by 1.2 a second while the hero sprints and refills by 1.
class ButtonSpeedUp : public engine::Behaviour
{
public:
    static constexpr float kGauge = 15;

    engine::Ref<engine::Image> process;
    float _process = 1;
    bool isActive = false;
    engine::Ref<vPlayerController> player; // re-taken from the hub when gone
    float maxProcess = kGauge;
    float tmpCount = kGauge;

    void OnSpeedUpDown();
    void OnSpeedUpUp();

    void Update() override;

private:
    engine::Ref<vFreeFlying> flight_;
};

// Hold-to-stop: six steps, one per full second held or per tap; the sixth hides the button and stops the bus.
class StopCarButton : public engine::Behaviour
{
public:
    static constexpr int kSteps = 6;

    engine::Ref<engine::Image> process;
    engine::Ref<engine::Image> process1;
    int processIndex = 0;
    float tmpCount = 0; // kept across enables
    bool isDown = false;

    void OnPointDown() { isDown = true; }
    void OnPointUp() { isDown = false; }
    void OnClick();

    void OnEnable() override;
    void OnDisable() override { isDown = false; }
    void Update() override;

private:
    void ShowAndCheck();
};
