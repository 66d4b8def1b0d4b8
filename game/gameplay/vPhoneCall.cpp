/*
 * Holds the hero in a seated pose from Start until Update sees a jump or movement input, and runs
 * a phone-call scene on request. TakePhoneCall stores two callbacks, hides the controls and starts
 * the clip and the call camera; OnShowMessage and OnEndCall, registered by name, later run those
 * callbacks. OnEndCall must follow TakePhoneCall, because it is what brings the controls and the
 * main camera back.
 */
#include "game/gameplay/vPhoneCall.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "addons/joystick/Joystick.h"
#include "engine/animation/Animator.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vRopeController.h"

void vPhoneCall::Start()
{
    if (!tpInput) tpInput = GetComponent<addons::controller::TpInput>();
    if (!cc) cc = GetComponent<addons::controller::TpController>();
    if (!animator) animator = GetComponent<engine::Animator>();
    if (animator) animator->Play("StartSit");
    isSit = true;
}

void vPhoneCall::Update()
{
    // This class sets isSit only in Start, so once a jump or movement clears it the polling is
    // over.
    if (!isSit) return;
    GameInput* input = GameInput::instance();
    if (input != nullptr && input->GetKey(GameInput::LISTKEY::JUMP))
    {
        if (animator) animator->Play("SitJump");
        if (auto* body = GetComponent<engine::Rigidbody>())
            body->SetVelocity(engine::Vector3::up() * kJumpUp + transform().forward() * kJumpForward);
        isSit = false;
    }
    if (cc && cc->input.sqrMagnitude() > 0)
    {
        isSit = false;
        if (animator) animator->Play("Free Movement");
    }
}

void vPhoneCall::ShowControls(bool shown)
{
    GameManager* hub = GameManager::Instance();
    if (hub == nullptr) return;
    if (hub->characterUI) hub->characterUI->SetActive(shown);
    if (hub->joyStick) hub->joyStick->SetActive(shown);
    if (hub->mainCamera) hub->mainCamera->SetEnabled(shown);
}

void vPhoneCall::TakePhoneCall(std::function<void()> onShowMessage, std::function<void()> onEndCall)
{
    _OnShowMessage = std::move(onShowMessage);
    _OnEndCall = std::move(onEndCall);
    // A swing in progress is ended and the stick reset first, so that neither carries on into the
    // call.
    if (auto* rope = GetComponent<vRopeController>()) rope->ForceExitGrappling();
    if (auto* stick = addons::joystick::Joystick::Find("Movement")) stick->Reset();
    ShowControls(false);
    if (animator) animator->CrossFadeInFixedTime("PhoneCall", 0.1f);
    if (cameraPhone)
    {
        const engine::Transform& hero = transform();
        engine::Transform& cam = cameraPhone->transform();
        // Detached before it is placed: for a hero at the origin facing +Z with +X on the right,
        // the camera goes to (0.5, 1.5, 2).
        cam.SetParent(nullptr, true);
        cam.SetPosition(hero.position() + engine::Vector3::up() * 1.5f + hero.forward() * 2.0f + hero.right() * 0.5f);
        cameraPhone->SetActive(true);
    }
}

void vPhoneCall::OnShowMessage()
{
    if (_OnShowMessage) _OnShowMessage();
}

void vPhoneCall::OnEndCall()
{
    // The callback runs before ShowControls, so any of the controls it hides are shown again
    // straight afterwards.
    if (_OnEndCall) _OnEndCall();
    if (cameraPhone) cameraPhone->SetActive(false);
    ShowControls(true);
}

ZK_REFLECT(vPhoneCall, engine::Behaviour)
    .field("cameraPhone", &vPhoneCall::cameraPhone)
    .field("animator", &vPhoneCall::animator)
    .method("OnShowMessage", &vPhoneCall::OnShowMessage)
    .method("OnEndCall", &vPhoneCall::OnEndCall);
