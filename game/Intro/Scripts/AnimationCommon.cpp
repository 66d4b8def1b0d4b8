/*
 * Each animation that moves something sets its start pose at once, then leaves the movement to
 * Motion tweens and returns before they end. Entrances return nothing, while the exit hands back
 * its sequence so that the caller can act on its end, for example to deactivate the popup.
 */
#include "game/Intro/Scripts/AnimationCommon.h"

#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"

namespace _0::KelmiLib::Scripts::Common
{

using engine::Motion;
using engine::Vector3;

void AnimationCommon::FadeInPopup(engine::CanvasGroup& canvasGroup, float time)
{
    engine::Transform& transform = canvasGroup.transform();
    transform.SetLocalScale(Vector3(1.05f, 1.05f, 1.05f));
    canvasGroup.SetAlpha(0);
    Motion::DoFade(canvasGroup, 1, time).SetUpdate(true);
    Motion::DoScale(transform, Vector3::one(), time).SetUpdate(true);
}

void AnimationCommon::ScaleInPopup(engine::Transform& target)
{
    target.SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
    // Back-out easing overshoots 1 slightly before it settles, which gives the pop.
    Motion::DoScale(target, Vector3::one(), 0.3f).SetEase(engine::Ease::OutBack).SetUpdate(true);
}

engine::MotionSequence AnimationCommon::FadeOutPopup(engine::CanvasGroup& canvasGroup, float time)
{
    engine::Transform& transform = canvasGroup.transform();
    transform.SetLocalScale(Vector3::one());
    const engine::MotionSequence sequence = Motion::Sequence();
    sequence.core()->SetTarget(&canvasGroup);
    // Join runs the scale beside the fade; with a second Append the exit would last twice `time`.
    return sequence.Append(Motion::DoFade(canvasGroup, 0, time))
        .Join(Motion::DoScale(transform, Vector3(0.9f, 0.9f, 0.9f), time));
}

} // namespace _0::KelmiLib::Scripts::Common
