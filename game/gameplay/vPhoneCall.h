#pragma once
// The hero's seated start pose, ended by the first jump or movement, and the phone-call cut-in.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>

namespace engine
{
class Animator;
class SceneObject;
} // namespace engine
namespace addons::controller
{
class TpController;
class TpInput;
} // namespace addons::controller

class vPhoneCall : public engine::Behaviour
{
public:
    static constexpr float kJumpUp = 10;
    static constexpr float kJumpForward = 3;

    engine::Ref<engine::SceneObject> cameraPhone;
    engine::Ref<engine::Animator> animator;
    std::function<void()> _OnShowMessage, _OnEndCall;
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<addons::controller::TpController> cc;
    bool isSit = false;

    void TakePhoneCall(std::function<void()> onShowMessage, std::function<void()> onEndCall);
    void OnShowMessage();
    void OnEndCall();

    void Start() override;
    void Update() override;

private:
    static void ShowControls(bool shown);
};
