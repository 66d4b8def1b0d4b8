#pragma once
// Popup entrances and exits. Entrances run in real time, so they finish behind a paused game; the fade-out runs in
// game time.

#include "engine/tween/Motion.h"

namespace engine
{
class CanvasGroup;
class Transform;
} // namespace engine

namespace _0::KelmiLib::Scripts::Common
{

class AnimationCommon
{
public:
    // Scale 1.05 and alpha 0, then alpha to 1 and scale to 1 together over `time`, real time.
    static void FadeInPopup(engine::CanvasGroup& canvasGroup, float time);
    // Scale 0.5, then to 1 in 0.3 s with back-out easing, real time.
    static void ScaleInPopup(engine::Transform& target);
    // Does nothing.
    static void ScaleOutPopup() {}
    // Scale 1, then alpha to 0 and scale to 0.9 together over `time`, game time. The object stays active.
    static engine::MotionSequence FadeOutPopup(engine::CanvasGroup& canvasGroup, float time);
};

} // namespace _0::KelmiLib::Scripts::Common
