#pragma once
// The button pop tweens of CommonHelper. They act on a component (a transform included) of a scene object; any
// other object, a scene object itself included, and none are ignored and give an empty handle.

#include "engine/tween/Motion.h"

namespace engine
{
class Object;
}

namespace _0::WexloLib::Scripts::Common
{

class CommonHelperTween
{
public:
    // Activates the object, sets its scale to 0 and pops it to 1 in 0.2 s, real time.
    static engine::MotionTween ShowButtonTween(engine::Object* target);
    // Shrinks the scale from where it is to 0 in 0.2 s, game time; the object stays active.
    static engine::MotionTween HideButtonTween(engine::Object* target);
};

} // namespace _0::WexloLib::Scripts::Common
