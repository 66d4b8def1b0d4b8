/*
 * Links a hook zone to the hero standing in it. The enter and exit triggers keep player, Update
 * passes the held HOOK key on to the hub, and for a car hook FixedUpdate slows time and swaps the
 * UI by distance. slowed_ records that this hook did so, and leaving the zone, disabling the hook
 * or moving away undoes it.
 */
#include "game/gameplay/TriggerHook.h"

#include "addons/controller/TpMeleeAI.h"
#include "addons/joystick/Joystick.h"
#include "addons/time/SlowMotion.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/HeroMoves.h"
#include "game/gameplay/vPlayerController.h"

using hero_moves::SetShown;

void TriggerHook::Start()
{
    isActive = true;
    if (auto* stay = GetComponent<addons::controller::TpTriggerEvents>())
        stay->onStay.Add(*this, [this](engine::SceneObject& hero) { OnStayPlayerTrigger(hero); });
}

void TriggerHook::OnTriggerEnter(engine::Collider& other)
{
    GameManager* hub = GameManager::Instance();
    // Compares transforms, so only a collider on the hero's own object counts, not one on a child.
    if (hub != nullptr && hub->player && &other.transform() == &hub->player->transform()) player = other.gameObject();
}

void TriggerHook::OnTriggerExit(engine::Collider& other)
{
    if (player.Get() != &other.gameObject()) return;
    player = nullptr;
    if (slowed_) RestoreNormalTime();
}

// FixedUpdate no longer runs on a disabled hook, so slowed time has to be given back here.
void TriggerHook::OnDisable()
{
    player = nullptr;
    if (slowed_) RestoreNormalTime();
}

void TriggerHook::Update()
{
    if (!player) return;
    GameInput* input = GameInput::instance();
    if (input == nullptr || !input->GetKey(GameInput::LISTKEY::HOOK)) return;
    if (isCar)
        OnHookClickCar();
    else
        OnHookClick();
}

void TriggerHook::FixedUpdate()
{
    // A hero attached to a parent is left alone, and a car hook that has been used does nothing
    // more here.
    if (!isCar || !isActive || !player || player->transform().parent() != nullptr) return;
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return;
    const float d = engine::Vector3::Distance(transform().position(), player->transform().position());
    // Two limits keep the switch steady: between kSlowDistance and kNormalDistance nothing
    // changes, so small movements do not flip the time scale.
    if (d < kSlowDistance)
    {
        addons::time::SlowMotion::SetTimeScale(kSlowScale);
        if (!slowed_) engine::Log::Infof("[trace] time scale {} at {:.1f} m", kSlowScale, d);
        slowed_ = true;
        SetShown(hub->characterUI, false);
        SetShown(hub->joyStick, false);
        if (auto* stick = addons::joystick::Joystick::Find("Movement")) stick->Reset();
        SetShown(hub->btHookCar, true);
    }
    else if (d > kNormalDistance)
    {
        RestoreNormalTime();
    }
}

void TriggerHook::RestoreNormalTime()
{
    if (slowed_) engine::Log::Info("[trace] time scale 1");
    slowed_ = false;
    addons::time::SlowMotion::SetTimeScale(1);
    if (GameManager* hub = GameManager::Instance())
    {
        SetShown(hub->characterUI, true);
        SetShown(hub->joyStick, true);
        SetShown(hub->btHookCar, false);
    }
}

void TriggerHook::OnStayPlayerTrigger(engine::SceneObject& aPlayer)
{
    if (GameManager* hub = GameManager::Instance()) hub->OnPlayerStayInHook(transform(), aPlayer.transform());
}

void TriggerHook::OnHookClick()
{
    if (GameManager* hub = GameManager::Instance()) hub->OnHookClick(gameObject());
}

// Ends the slow motion itself instead of calling RestoreNormalTime, so characterUI and joyStick
// are not shown again here, and the cleared slowed_ keeps a later exit from doing it.
void TriggerHook::OnHookClickCar()
{
    GameManager* hub = GameManager::Instance();
    if (hub != nullptr) hub->OnHookClickCar(gameObject());
    addons::time::SlowMotion::SetTimeScale(1);
    if (slowed_) engine::Log::Info("[trace] time scale 1");
    slowed_ = false;
    // Keeps FixedUpdate from slowing time again; in this class only Start sets it back to true.
    isActive = false;
    if (transform().childCount() > 0) transform().GetChild(0).gameObject().SetActive(false);
    if (hub != nullptr) SetShown(hub->btHookCar, false);
    // Drops the held HOOK key, so Update does not fire again on the next frame.
    if (GameInput* input = GameInput::instance()) input->ResetAllKey();
}

ZK_REFLECT(TriggerHook, engine::Behaviour)
    .field("isCar", &TriggerHook::isCar)
    .method("OnHookClick", &TriggerHook::OnHookClick)
    .method("OnHookClickCar", &TriggerHook::OnHookClickCar);
