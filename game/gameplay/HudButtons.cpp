/*
 * Turns presses on the HUD into key events for GameInput and keeps the timers that limit them. The
 * skill buttons count a cooldown down, the sprint boost drains and refills a gauge, and the stop
 * button adds held time and taps into one progress value. Each Update moves its timer by scaled
 * time and redraws the fill image, so these controls slow down with the game.
 */
#include "game/gameplay/HudButtons.h"

#include "addons/controller/TpController.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vFreeFlying.h"
#include "game/gameplay/vPlayerController.h"

#include <algorithm>

namespace
{
void SetFill(const engine::Ref<engine::Image>& image, float amount)
{
    if (image) image->SetFillAmount(amount);
}
} // namespace

void ButtonSkill::Press(bool startCooldown)
{
    // A press during the cooldown sends no key down and leaves isDown false, so the Release that
    // follows sends no key up either.
    if (!isReady) return;
    isDown = true;
    GameInput::OnButtonDown(key);
    if (startCooldown) ResetCountDown();
}

void ButtonSkill::Release()
{
    if (!isDown) return;
    GameInput::OnButtonUp(key);
    isDown = false;
}

void ButtonSkill::ResetCountDown()
{
    timeCount = kCooldown;
    isReady = false;
}

void ButtonSkill::Update()
{
    if (isReady) return;
    timeCount -= engine::Time::deltaTime();
    if (timeCount > 0)
    {
        // The fill shows the share still to wait: 30 s left of 120 gives 0.25.
        SetFill(countDown, timeCount / kCooldown);
        return;
    }
    isReady = true;
    SetFill(countDown, 0);
}

void ButtonSpeedUp::OnSpeedUpDown()
{
    // Only a full gauge starts a boost. From full it lasts 15 / 1.2 = 12.5 s, and an empty gauge
    // needs 15 s to refill.
    if (isActive || _process < 1) return;
    isActive = true;
    tmpCount = kGauge;
    GameInput::OnButtonDown(GameInput::LISTKEY::SPEED);
}

void ButtonSpeedUp::OnSpeedUpUp()
{
    GameInput::OnButtonUp(GameInput::LISTKEY::SPEED);
}

void ButtonSpeedUp::Update()
{
    // The flight component is taken together with the hero, so after a hero change both belong to
    // the new one. It is null when that hero cannot fly.
    if (!player)
    {
        GameManager* hub = GameManager::Instance();
        player = hub != nullptr ? hub->player : nullptr;
        flight_ = player ? player->GetComponent<vFreeFlying>() : nullptr;
    }
    const float dt = engine::Time::deltaTime();
    if (isActive)
    {
        tmpCount -= 1.2f * dt;
        _process = tmpCount / kGauge;
        SetFill(process, std::max(_process, 0.0f));
        const addons::controller::TpController* cc = player ? player->cc.Get() : nullptr;
        // When the sprint ends early the drain stops where it is: with 9 of 15 units left, the
        // next boost is 6 s away.
        if (cc == nullptr || !cc->isSprinting) isActive = false;
        if (_process <= 0)
        {
            isActive = false;
            // An empty gauge has to end the sprint itself, since the player may still be holding
            // the button.
            if (flight_) flight_->CancelSprint();
        }
        return;
    }
    // The last step may carry tmpCount past 15. That is harmless: _process then passes the
    // full-gauge test, the bar is clamped, and the next boost starts from exactly 15.
    if (tmpCount < kGauge)
    {
        tmpCount += dt;
        _process = tmpCount / kGauge;
        SetFill(process, std::min(_process, 1.0f));
    }
}

void StopCarButton::OnEnable()
{
    processIndex = 0;
    SetFill(process, 0);
    SetFill(process1, 0);
}

void StopCarButton::OnClick()
{
    ++processIndex;
    ShowAndCheck();
}

void StopCarButton::Update()
{
    if (!isDown) return;
    tmpCount += engine::Time::deltaTime();
    if (tmpCount > 1)
    {
        ++processIndex;
        // Subtracting 1 instead of zeroing keeps the fraction, so 1.02 s held counts one step and
        // carries 0.02 s over.
        tmpCount -= 1;
    }
    ShowAndCheck();
}

void StopCarButton::ShowAndCheck()
{
    // Two steps plus half a second held give 2.5 / 6, about 0.42. The clamp matters at the sixth
    // step, when a carried fraction would push the fill above 1.
    const float fill = std::min((tmpCount + static_cast<float>(processIndex)) / kSteps, 1.0f);
    SetFill(process, fill);
    SetFill(process1, fill);
    // Tests whole steps, not the fill, so a carried fraction can show a full bar no earlier than
    // the sixth step.
    if (processIndex < kSteps) return;
    gameObject().SetActive(false);
    if (GameManager* hub = GameManager::Instance()) hub->StopCar();
}

ZK_REFLECT(ButtonSkill, engine::Behaviour)
    .field("countDown", &ButtonSkill::countDown)
    .field("key", &ButtonSkill::key)
    .field("timeCount", &ButtonSkill::timeCount)
    .method("OnSkillDown", &ButtonSkill::OnSkillDown)
    .method("OnSkillUp", &ButtonSkill::OnSkillUp)
    .method("ResetCountDown", &ButtonSkill::ResetCountDown);

ZK_REFLECT(ButtonSkill2, ButtonSkill)
    .method("OnSkill2Down", &ButtonSkill2::OnSkill2Down)
    .method("OnSkill2Up", &ButtonSkill2::OnSkill2Up);

ZK_REFLECT(ButtonSpeedUp, engine::Behaviour)
    .field("process", &ButtonSpeedUp::process)
    .field("player", &ButtonSpeedUp::player)
    .field("maxProcess", &ButtonSpeedUp::maxProcess)
    .method("OnSpeedUpDown", &ButtonSpeedUp::OnSpeedUpDown)
    .method("OnSpeedUpUp", &ButtonSpeedUp::OnSpeedUpUp);

ZK_REFLECT(StopCarButton, engine::Behaviour)
    .field("process", &StopCarButton::process)
    .field("process1", &StopCarButton::process1)
    .method("OnPointDown", &StopCarButton::OnPointDown)
    .method("OnPointUp", &StopCarButton::OnPointUp)
    .method("OnClick", &StopCarButton::OnClick);
