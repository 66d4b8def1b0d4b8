/*
 * Builds tweens for positions, rotations, colors and plain numbers, and hands back handles for
 * tuning them. Each factory wraps its getters, setters or render callback in a shared tween, and
 * Start configures it and adds it to the TweenManager. The callbacks hold raw pointers to the
 * object they change, so a tween must not run once that object is gone. Handle setters return the
 * handle itself, which lets calls be chained after a factory.
 */
#include "engine/tween/GameTween.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{

// Shared last step of the factories: target, duration and easing are set before the manager gets
// the tween. Linear is only the starting choice, and a later SetEase on the returned handle
// replaces it.
GameTweenHandle Start(const std::shared_ptr<Tween>& tween, Object& target, float seconds)
{
    tween->SetTarget(&target);
    tween->SetDuration(seconds);
    tween->SetEasing(Ease::Linear);
    TweenManager::Get().Add(tween);
    return GameTweenHandle(tween);
}

template <class V>
GameTweenHandle Property(Object& target, std::function<V()> get, std::function<void(const V&)> set, V to, float seconds)
{
    return Start(std::make_shared<PropertyTween<V>>(std::move(get), std::move(set), to), target, seconds);
}

// One axis of a position, world or local.
GameTweenHandle Axis(SceneObject& object, int axis, bool local, float to, float seconds)
{
    // The axis indexes the vector: 0 is x, 1 is y, 2 is z.
    Transform* t = &object.transform();
    return Property<float>(
        object, [t, axis, local] { return (local ? t->localPosition() : t->position())[axis]; },
        [t, axis, local](const float& v)
        {
            // Rereads the whole position on each update and replaces one component, so changes
            // made meanwhile to the other two axes survive. A MoveLocalY and a MoveLocalZ can
            // therefore run together on one object.
            Vector3 p = local ? t->localPosition() : t->position();
            p[axis] = v;
            local ? t->SetLocalPosition(p) : t->SetPosition(p);
        },
        to, seconds);
}

} // namespace

// ---- Handle ----------------------------------------------------------------------------------------------------

GameTweenHandle GameTweenHandle::SetEase(Ease ease) const
{
    // Without a live core the setter does nothing, yet the chain can go on.
    if (const auto t = core()) t->SetEasing(ease);
    return *this;
}

GameTweenHandle GameTweenHandle::SetIgnoreTimeScale(bool ignore) const
{
    if (const auto t = core()) t->SetUnscaled(ignore);
    return *this;
}

GameTweenHandle GameTweenHandle::SetOnComplete(std::function<void()> fn) const
{
    if (const auto t = core()) t->SetOnComplete(std::move(fn));
    return *this;
}

GameTweenHandle GameTweenHandle::SetOnUpdate(std::function<void(float)> fn) const
{
    if (const auto t = core())
    {
        // The callback lives in the tween and runs only while it does.
        Tween* self = t.get();
        // Captures the raw pointer because a shared one would make the tween own itself through
        // its callback and never be freed.
        t->SetOnUpdate(
            [self, fn = std::move(fn)]
            {
                if (fn) fn(self->value());
            });
    }
    return *this;
}

// ---- Tweens ----------------------------------------------------------------------------------------------------

GameTweenHandle GameTween::Value(SceneObject& owner, float from, float to, float seconds)
{
    // There is no getter or setter, so the start must be given explicitly, and the numbers reach
    // the caller through SetOnUpdate.
    auto tween = std::make_shared<PropertyTween<float>>(nullptr, nullptr, to);
    tween->SetFrom(from);
    return Start(tween, owner, seconds);
}

GameTweenHandle GameTween::Move(SceneObject& object, const Vector3& to, float seconds)
{
    return Start(std::make_shared<TransformTween>(object.transform(), TransformTween::Property::Position, to), object,
                 seconds);
}

GameTweenHandle GameTween::MoveLocal(SceneObject& object, const Vector3& to, float seconds)
{
    return Start(std::make_shared<TransformTween>(object.transform(), TransformTween::Property::LocalPosition, to),
                 object, seconds);
}

GameTweenHandle GameTween::MoveY(SceneObject& object, float to, float seconds)
{
    return Axis(object, 1, false, to, seconds);
}

GameTweenHandle GameTween::MoveLocalY(SceneObject& object, float to, float seconds)
{
    return Axis(object, 1, true, to, seconds);
}

GameTweenHandle GameTween::MoveLocalZ(SceneObject& object, float to, float seconds)
{
    return Axis(object, 2, true, to, seconds);
}

GameTweenHandle GameTween::RotateLocal(SceneObject& object, const Vector3& euler, float seconds)
{
    Transform* t = &object.transform();
    auto tween = std::make_shared<PropertyTween<Vector3>>([t] { return t->localEulerAngles(); },
                                                          [t](const Vector3& e) { t->SetLocalEulerAngles(e); }, euler);
    // Moves the target to the equivalent angle nearest the start, since plain interpolation would
    // take the long way round. From 350 to 10 the difference is 20, so the end becomes 370 and the
    // turn covers 20 degrees, not 340 backwards.
    tween->SetPrepare(
        [](Vector3& from, Vector3& to)
        {
            to = from + Vector3(Mathf::DeltaAngle(from.x, to.x), Mathf::DeltaAngle(from.y, to.y),
                                Mathf::DeltaAngle(from.z, to.z));
        });
    return Start(tween, object, seconds);
}

GameTweenHandle GameTween::RotateAround(SceneObject& object, const Vector3& axis, float degrees, float seconds)
{
    Transform* t = &object.transform();
    // Shared by both callbacks: the first stores the starting rotation, the second turns from it.
    // Working from the start instead of the current rotation keeps updates from piling up. Angles
    // are not shortened, so 720 degrees at e = 0.25 is a half turn. Only the orientation changes,
    // not the position.
    auto start = std::make_shared<Quaternion>();
    auto tween =
        std::make_shared<CustomTween>([t, start] { *start = t->rotation(); }, [t, start, axis, degrees](float e)
                                      { t->SetRotation(Quaternion::AngleAxis(degrees * e, axis) * *start); });
    return Start(tween, object, seconds);
}

// The curve passes through p1 at s = 0 and p2 at s = 1; p0 and p3 only shape the tangents, such as
// (p2 - p0) / 2 at p1.
Vector3 GameTween::CatmullRom(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3, float s)
{
    const float s2 = s * s, s3 = s2 * s;
    return (p1 * 2.0f + (p2 - p0) * s + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * s2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * s3) *
           0.5f;
}

GameTweenHandle GameTween::MovePathLocal(SceneObject& object, std::vector<Vector3> points, float seconds)
{
    if (points.size() < 4)
    {
        Log::Errorf("GameTween.MovePathLocal on '{}': {} points; a path needs at least 4 (end points as handles)",
                    object.name(), points.size());
        return {};
    }
    Transform* t = &object.transform();
    const auto render = [t, points = std::move(points)](float e)
    {
        // Each segment needs four neighbouring points, so five points give two segments. At e =
        // 0.75, u is 1.5, which is halfway through segment 1, between points[2] and points[3].
        const size_t segments = points.size() - 3;
        const float u = e * static_cast<float>(segments);
        // At e = 1 the index would run one past the last segment; the cap keeps it there with s =
        // 1, ending on the second-to-last point. An ease that dips below 0 stays in segment 0 with
        // a negative s, extending the curve backwards.
        const size_t i = std::min(static_cast<size_t>(std::max(0.0f, u)), segments - 1);
        t->SetLocalPosition(
            CatmullRom(points[i], points[i + 1], points[i + 2], points[i + 3], u - static_cast<float>(i)));
    };
    // No start callback is needed, because the path never reads the object's current position; it
    // begins at points[1] wherever the object was.
    return Start(std::make_shared<CustomTween>(nullptr, render), object, seconds);
}

GameTweenHandle GameTween::ColorTo(Object& target, std::function<Color()> get, std::function<void(const Color&)> set,
                                   const Color& to, float seconds)
{
    return Property<Color>(target, std::move(get), std::move(set), to, seconds);
}

GameTweenHandle GameTween::ColorTo(Graphic& graphic, const Color& to, float seconds)
{
    // The graphic itself is the tween's target here, not its scene object.
    Graphic* g = &graphic;
    return ColorTo(
        graphic, [g] { return g->color(); }, [g](const Color& c) { g->SetColor(c); }, to, seconds);
}

int GameTween::Cancel(SceneObject& object)
{
    // Looks tweens up by the target that Start gave them.
    return TweenManager::Get().KillTarget(object, false, true);
}

} // namespace engine
