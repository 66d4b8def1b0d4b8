#pragma once
// Presentation tweens (popups, presets, splash and loader screens). Each function builds one tween on a target and
// returns a handle whose chained modifiers configure it; the tween starts advancing in the next frame:
//
//   Motion::DoScale(transform, 1.0f, 0.4f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([] { ... });
//
// Defaults: quad-out ease (sequences, jumps, shakes, typing and delayed calls linear), scaled time, one pass, no
// snapping. UI and media properties have their own functions below; any other property goes through the generic
// To / ToAlpha / ToText forms: the owning object is the target (its tweens end quietly when it is freed), the
// getter and setter reach the property.

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace engine
{

class Camera;
class CanvasGroup;
class Graphic;
class Image;
class Object;
class RectTransform;
class SpriteRenderer;
class TextBase;
class Transform;

enum class RotateMode
{
    Fast,          // the shortest way to the target angles
    FastBeyond360, // the angles as given: (0, 720, 0) turns twice
};

// Modifiers shared by tweens and sequences; each returns the handle for chaining.
template <class Self> class MotionOptions : public TweenHandle
{
public:
    Self SetEase(Easing easing) const
    {
        return With([&](Tween& t) { t.SetEasing(std::move(easing)); });
    }
    Self SetEase(const AnimationCurve& curve) const { return SetEase(Easing(curve)); }
    // Real time (true) or scaled game time (false).
    Self SetUpdate(bool unscaled) const
    {
        return With([&](Tween& t) { t.SetUnscaled(unscaled); });
    }
    Self SetDelay(float seconds) const
    {
        return With([&](Tween& t) { t.SetDelay(seconds); });
    }
    // A count, or -1 for endless.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const
    {
        return With([&](Tween& t) { t.SetLoops(loops, type); });
    }
    Self OnComplete(std::function<void()> fn) const
    {
        return With([&](Tween& t) { t.SetOnComplete(std::move(fn)); });
    }
    // After every advance that moved the tween.
    Self OnUpdate(std::function<void()> fn) const
    {
        return With([&](Tween& t) { t.SetOnUpdate(std::move(fn)); });
    }

protected:
    MotionOptions() = default;
    explicit MotionOptions(const std::shared_ptr<Tween>& tween) : TweenHandle(tween) {}
    template <class F> Self With(F&& apply) const
    {
        if (const auto t = core()) apply(*t);
        return static_cast<const Self&>(*this);
    }
};

class MotionTween final : public MotionOptions<MotionTween>
{
public:
    MotionTween() = default;
    explicit MotionTween(const std::shared_ptr<Tween>& tween) : MotionOptions(tween) {}
};

class MotionSequence final : public MotionOptions<MotionSequence>
{
public:
    MotionSequence() = default;
    explicit MotionSequence(const std::shared_ptr<Tween>& sequence) : MotionOptions(sequence) {}

    // After everything placed so far.
    MotionSequence Append(const TweenHandle& tween) const;
    // Alongside the last placed item.
    MotionSequence Join(const TweenHandle& tween) const;
    MotionSequence Insert(float atSeconds, const TweenHandle& tween) const;
    MotionSequence AppendCallback(std::function<void()> callback) const;
};

class Motion
{
public:
    // Capacity for the expected tweens and sequences; repeatable. Tweens are never recycled and always check
    // their targets.
    static void Init(int tweenCapacity = 250, int sequenceCapacity = 1000);

    // ---- Transforms ---------------------------------------------------------------------------------------
    static MotionTween DoMove(Transform& transform, const Vector3& to, float seconds, bool snapping = false);
    static MotionTween DoMoveX(Transform& transform, float to, float seconds, bool snapping = false);
    static MotionTween DoMoveY(Transform& transform, float to, float seconds, bool snapping = false);
    static MotionTween DoLocalMove(Transform& transform, const Vector3& to, float seconds, bool snapping = false);
    static MotionTween DoLocalMoveX(Transform& transform, float to, float seconds, bool snapping = false);
    static MotionTween DoLocalMoveY(Transform& transform, float to, float seconds, bool snapping = false);
    // Local scale, to a vector or to (n, n, n).
    static MotionTween DoScale(Transform& transform, const Vector3& to, float seconds);
    static MotionTween DoScale(Transform& transform, float to, float seconds);
    static MotionTween DoScaleY(Transform& transform, float to, float seconds);
    // Euler angles, world or local.
    static MotionTween DoRotate(Transform& transform, const Vector3& euler, float seconds,
                                RotateMode mode = RotateMode::Fast);
    static MotionTween DoLocalRotate(Transform& transform, const Vector3& euler, float seconds,
                                     RotateMode mode = RotateMode::Fast);
    // Shakes the local position about where it starts and ends there: about `vibrato` moves per second, each
    // turning up to `randomness` degrees off the way back, `strength` per axis, shrinking to 0 with fadeOut.
    // Linear unless eased.
    static MotionTween DoShakePosition(Transform& transform, float seconds, const Vector3& strength, int vibrato = 10,
                                       float randomness = 90, bool snapping = false, bool fadeOut = true);
    static MotionTween DoShakePosition(Transform& transform, float seconds, float strength = 1, int vibrato = 10,
                                       float randomness = 90, bool snapping = false, bool fadeOut = true);
    // Hops to `to` in `jumps` even arcs `power` high, as a sequence.
    static MotionSequence DoJump(Transform& transform, const Vector3& to, float power, int jumps, float seconds,
                                 bool snapping = false);
    static MotionSequence DoLocalJump(Transform& transform, const Vector3& to, float power, int jumps, float seconds,
                                      bool snapping = false);

    // ---- UI and media (images, texts and labels are graphics) --------------------------------------------
    static MotionTween DoFillAmount(Image& image, float to, float seconds);
    static MotionTween DoColor(Graphic& graphic, const Color& to, float seconds);
    static MotionTween DoFade(Graphic& graphic, float alpha, float seconds);
    static MotionTween DoColor(SpriteRenderer& sprite, const Color& to, float seconds);
    static MotionTween DoFade(SpriteRenderer& sprite, float alpha, float seconds);
    static MotionTween DoFade(CanvasGroup& group, float alpha, float seconds);
    // Types `text` into the label (see ToText); rich text as the label has it.
    static MotionTween DoText(TextBase& label, std::string text, float seconds);
    static MotionTween DoSizeDelta(RectTransform& rect, const Vector2& to, float seconds);
    static MotionTween DoSizeDeltaY(RectTransform& rect, float to, float seconds);
    static MotionTween DoAnchorPos(RectTransform& rect, const Vector2& to, float seconds, bool snapping = false);
    static MotionTween DoAnchorPosX(RectTransform& rect, float to, float seconds, bool snapping = false);
    static MotionTween DoAnchorPosY(RectTransform& rect, float to, float seconds, bool snapping = false);
    static MotionTween DoOrthoSize(Camera& camera, float to, float seconds);

    // ---- Any property -------------------------------------------------------------------------------------
    // V: float, Vector2, Vector3 or Color. The start is read from `get` when the tween starts.
    template <class V>
    static MotionTween To(Object* target, std::type_identity_t<std::function<V()>> get,
                          std::type_identity_t<std::function<void(const V&)>> set, V to, float seconds);
    // The colour's alpha; RGB keep their values at each step.
    static MotionTween ToAlpha(Object* target, std::function<Color()> get, std::function<void(const Color&)> set,
                               float alpha, float seconds);
    // Types `text` in: each step shows the leading part; with richText, markup tags appear whole and are closed.
    // Linear unless eased.
    static MotionTween ToText(Object* target, std::function<void(const std::string&)> set, std::string text,
                              float seconds, bool richText = true);
    // A float from `from` to `to`, handed to onValue each step.
    static MotionTween DoValue(float from, float to, float seconds, std::function<void(float)> onValue);
    // Calls `callback` once after delaySeconds (its completion); killing it cancels the call.
    static MotionTween DelayedCall(float delaySeconds, std::function<void()> callback, bool unscaled = false);
    static MotionSequence Sequence();

    // ---- All tweens ---------------------------------------------------------------------------------------
    static int KillAll(bool complete = false);
    // Kills the tweens whose target is `target`; returns how many.
    static int Kill(const Object& target, bool complete = false);
    static float EasedValue(float from, float to, float fraction, const Easing& easing);

    // Leading part of `text` covering `fraction` of its visible letters (see ToText).
    static std::string TypedPrefix(const std::string& text, float fraction, bool richText);

private:
    template <class V>
    static std::shared_ptr<Tween> MakeProperty(Object* target, std::function<V()> get,
                                               std::function<void(const V&)> set, V to, float seconds);
    static MotionTween Start(const std::shared_ptr<Tween>& tween, Object* target, float seconds, Ease ease);
    static MotionTween TransformMove(Transform& transform, TransformTween::Property property, const Vector3& to,
                                     float seconds, bool snapping);
};

extern template MotionTween Motion::To<float>(Object*, std::function<float()>, std::function<void(const float&)>, float,
                                              float);
extern template MotionTween Motion::To<Vector2>(Object*, std::function<Vector2()>, std::function<void(const Vector2&)>,
                                                Vector2, float);
extern template MotionTween Motion::To<Vector3>(Object*, std::function<Vector3()>, std::function<void(const Vector3&)>,
                                                Vector3, float);
extern template MotionTween Motion::To<Color>(Object*, std::function<Color()>, std::function<void(const Color&)>, Color,
                                              float);

} // namespace engine
