#pragma once
// Gameplay tweens: moves, turns, paths and values on scene objects. Each function starts one tween on the object
// (its target) and returns a handle with chained setters; the tween starts advancing in the next frame:
//
//   GameTween::MoveY(hero, hero.transform().position().y + 2, 0.3f).SetOnComplete([this] { Land(); });
//   GameTween::Value(gameObject(), 3, 1, 1).SetOnUpdate([this](float v) { SetWind(v); });
//
// Defaults: linear ease, scaled time (switch with SetIgnoreTimeScale). Cancel(object) kills the object's tweens
// without completing them.

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine
{

class Graphic;
class Object;
class SceneObject;

class GameTweenHandle final : public TweenHandle
{
public:
    GameTweenHandle() = default;
    explicit GameTweenHandle(const std::shared_ptr<Tween>& tween) : TweenHandle(tween) {}

    GameTweenHandle SetEase(Ease ease) const;
    // Real time (true) or scaled game time (false).
    GameTweenHandle SetIgnoreTimeScale(bool ignore) const;
    GameTweenHandle SetOnComplete(std::function<void()> fn) const;
    // Each step: the current value of a value tween, the eased progress (0..1) of any other.
    GameTweenHandle SetOnUpdate(std::function<void(float)> fn) const;
};

class GameTween
{
public:
    // A float from `from` to `to` (ints convert), owned by `owner`.
    static GameTweenHandle Value(SceneObject& owner, float from, float to, float seconds);
    static GameTweenHandle Move(SceneObject& object, const Vector3& to, float seconds);
    static GameTweenHandle MoveLocal(SceneObject& object, const Vector3& to, float seconds);
    static GameTweenHandle MoveY(SceneObject& object, float to, float seconds);
    static GameTweenHandle MoveLocalY(SceneObject& object, float to, float seconds);
    static GameTweenHandle MoveLocalZ(SceneObject& object, float to, float seconds);
    // Local Euler angles, each the short way round.
    static GameTweenHandle RotateLocal(SceneObject& object, const Vector3& euler, float seconds);
    // Turns by `degrees` about a world axis from where it is (720 about up spins twice).
    static GameTweenHandle RotateAround(SceneObject& object, const Vector3& axis, float degrees, float seconds);
    // A Catmull-Rom path of local positions through points[1] .. points[n-2]; the first and last points are the
    // handles (pass the end points doubled to pass through them). Each segment takes an equal share of the time.
    // Fewer than 4 points: an error and an empty handle.
    static GameTweenHandle MovePathLocal(SceneObject& object, std::vector<Vector3> points, float seconds);
    // The colour of an image or text.
    static GameTweenHandle ColorTo(Graphic& graphic, const Color& to, float seconds);
    // A colour property of `target`.
    static GameTweenHandle ColorTo(Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                                   const Color& to, float seconds);

    // Kills every tween on the object or on one of its components, without completing them; returns how many.
    static int Cancel(SceneObject& object);

    // Point at s in [0, 1] of the Catmull-Rom segment from p1 to p2 with neighbours p0 and p3.
    static Vector3 CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float s);
};

} // namespace engine
