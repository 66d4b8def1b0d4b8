/*
 * Builds the same button tweens as CommonHelper but with its own duration constant, so a timing
 * change in one class does not reach the other. Only activation is shared, through
 * CommonHelper::ShowObject.
 */
#include "game/Intro/Scripts/CommonHelperTween.h"

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "game/Intro/Scripts/CommonHelper.h"

namespace _0::WexloLib::Scripts::Common
{

namespace
{
constexpr float kPopSeconds = 0.2f;
}

engine::MotionTween CommonHelperTween::ShowButtonTween(engine::Object* target)
{
    auto* component = dynamic_cast<engine::Component*>(target);
    if (!component) return {};
    CommonHelper::ShowObject(component);
    engine::Transform& transform = component->transform();
    // DoScale is given only the end value, so the start scale has to be set first.
    transform.SetLocalScale(engine::Vector3::zero());
    return engine::Motion::DoScale(transform, engine::Vector3::one(), kPopSeconds).SetUpdate(true);
}

engine::MotionTween CommonHelperTween::HideButtonTween(engine::Object* target)
{
    auto* component = dynamic_cast<engine::Component*>(target);
    if (!component) return {};
    return engine::Motion::DoScale(component->transform(), engine::Vector3::zero(), kPopSeconds);
}

} // namespace _0::WexloLib::Scripts::Common
