/*
 * Starts ready-made animations on images, texts, canvas groups, sprites, transforms, rects and
 * cameras, and hands most of them back as tweens or sequences that the caller can chain or kill.
 * The basic presets pass a target, an end value and a duration to Motion and then choose scaled or
 * unscaled time. Variants with a start value write it to the target at once, and variants with a
 * velocity first turn the distance into a duration. Callers reach the shared manager through Ins,
 * which also initialises Motion while no loaded asset is held. The compound presets at the end fix
 * their own values, timing and easing.
 */
#include "game/TarnLib/Common/MotiqManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Common/LoadSource.h"

#include <cmath>
#include <memory>

namespace Tarn_Library::Common
{

using engine::Color;
using engine::Motion;
using engine::MotionSequence;
using engine::MotionTween;
using engine::Vector2;
using engine::Vector3;

namespace
{

// Both capacities go to Motion::Init in Ins, tweens first and sequences second. They are plain
// ints, so the compiler would not notice if the two were swapped there.
constexpr int kTweenCapacity = 250;
constexpr int kSequenceCapacity = 1000;

// Seconds to cover `distance` at `velocity`; a velocity of 0 or less is logged and gives 0.
float DurationFor(float distance, float velocity, const char* preset)
{
    // The distance may have either sign, so callers can subtract in whichever order they like:
    // from 10 to 4 at velocity 3 gives |-6| / 3 = 2 seconds. A NaN velocity fails this test too
    // and takes the logged path below.
    if (velocity > 0) return std::abs(distance) / velocity;
    engine::Log::Errorf("MotiqManager::{}: velocity must be above 0, got {}; the tween ends at once", preset,
                        engine::ToText(velocity));
    // A duration of 0 still lets the caller build and return a tween, so code that chains on the
    // result needs no special case for a bad velocity.
    return 0;
}

// Shared last step of the single-tween presets. It returns the tween from SetUpdate so that
// callers can go on chaining. Sequences have another type and set their update mode themselves, as
// TweenJumpTime does.
MotionTween Timed(const MotionTween& tween, bool isUsingUnscaleTime)
{
    return tween.SetUpdate(isUsingUnscaleTime);
}

// A sequence that ends quietly with its target.
MotionSequence SequenceOn(engine::Transform& target)
{
    const MotionSequence sequence = Motion::Sequence();
    // The compound presets append several tweens to one sequence. The target is set on the
    // sequence itself, because Motion::Sequence() is given no object it could be tied to.
    sequence.core()->SetTarget(&target);
    return sequence;
}

// Replaces one component of the position, 0 for x and 1 for y, and keeps the other two. Despite
// the name it works in world space when isLocal is false.
void SetLocalAxis(engine::Transform& t, int axis, float value, bool isLocal)
{
    // The read and the write below must use the same space. Mixing them would put world values for
    // the untouched axes into a local position, which moves any child whose parent is not at the
    // origin.
    Vector3 p = isLocal ? t.localPosition() : t.position();
    p[axis] = value;
    isLocal ? t.SetLocalPosition(p) : t.SetPosition(p);
}

// The reading counterpart of SetLocalAxis, with the same axis numbers. The velocity presets for x
// and y use it to measure how far the target still has to go.
float AxisOf(const engine::Transform& t, int axis, bool isLocal)
{
    return isLocal ? t.localPosition()[axis] : t.position()[axis];
}

// The anchored position is written as a whole, so the other axis is read first and written back
// unchanged. With (30, 80), axis 0 and value 5 the rect ends at (5, 80).
void SetAnchorAxis(engine::RectTransform& rect, int axis, float value)
{
    Vector2 p = rect.anchoredPosition();
    p[axis] = value;
    rect.SetAnchoredPosition(p);
}

} // namespace

MotiqManager& MotiqManager::Ins()
{
    // 1.
    if (MotiqManager* held = ins.Get()) return *held;
    // 2.
    ins = LoadSource::LoadObject<MotiqManager>(AssetName);
    if (!ins)
        engine::Log::Errorf("MotiqManager: the asset \"{}\" is missing; create it in the asset catalogue "
                            "(data/assets/{}.json)",
                            AssetName, AssetName);
    // 3.
    Motion::Init(kTweenCapacity, kSequenceCapacity);
    // 4.
    if (MotiqManager* held = ins.Get()) return *held;
    if (!standIn)
        standIn.Reset(static_cast<MotiqManager*>(&engine::Engine::Current().Adopt(std::make_unique<MotiqManager>())));
    return *standIn;
}

// ---- Images ------------------------------------------------------------------------------------------------

MotionTween MotiqManager::TweenFillImageTime(engine::Image& image, float to, float duration,
                                             bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoFillAmount(image, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenFillImageTime(engine::Image& image, float start, float to, float duration,
                                             bool isUsingUnscaleTime) const
{
    // The start value is applied during this call and not on the tween's first update, so the
    // image shows it straight away.
    image.SetFillAmount(start);
    return TweenFillImageTime(image, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenFillImageVelocity(engine::Image& image, float to, float velocity,
                                                 bool isUsingUnscaleTime) const
{
    // The distance is measured from the fill at the time of the call, and later changes to the
    // image do not alter the duration. From 0.25 to 1 at velocity 0.5 this gives 0.75 / 0.5 = 1.5
    // seconds.
    const float duration = DurationFor(to - image.fillAmount(), velocity, "TweenFillImageVelocity");
    return TweenFillImageTime(image, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenFillImageVelocity(engine::Image& image, float start, float to, float velocity,
                                                 bool isUsingUnscaleTime) const
{
    // This has to come before the call below, because that overload reads the current fill to work
    // out the duration. In the other order the time would fit the old fill and not start.
    image.SetFillAmount(start);
    return TweenFillImageVelocity(image, to, velocity, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenChangeAlphaImage(engine::Image& image, float to, float duration,
                                                bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoFade(image, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenChangeAlphaImage(engine::Image& image, float start, float to, float duration,
                                                bool isUsingUnscaleTime) const
{
    image.SetAlpha(start);
    return TweenChangeAlphaImage(image, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenColorImage(engine::Image& image, const Color& to, float duration,
                                          bool isUsingUnscaleTime) const
{
    // Unlike the alpha presets, this one drives the whole colour, so the alpha in `to` counts as
    // well. To recolour without fading, pass a colour with the image's current alpha.
    return Timed(Motion::DoColor(image, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenColorImage(engine::Image& image, const Color& start, const Color& to, float duration,
                                          bool isUsingUnscaleTime) const
{
    image.SetColor(start);
    return TweenColorImage(image, to, duration, isUsingUnscaleTime);
}

// ---- Texts ---------------------------------------------------------------------------------------------------

MotionTween MotiqManager::TweenerColorText(engine::Text& text, const Color& to, float duration,
                                           bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoColor(text, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenerColorText(engine::Text& text, const Color& start, const Color& to, float duration,
                                           bool isUsingUnscaleTime) const
{
    text.SetColor(start);
    return TweenerColorText(text, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenChangeAlphaText(engine::Text& text, float to, float duration,
                                               bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoFade(text, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenChangeAlphaText(engine::Text& text, float start, float to, float duration,
                                               bool isUsingUnscaleTime) const
{
    text.SetAlpha(start);
    return TweenChangeAlphaText(text, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenChangeAlphaText(engine::TextLabel& label, float to, float duration,
                                               bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoFade(label, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenChangeAlphaText(engine::TextLabel& label, float start, float to, float duration,
                                               bool isUsingUnscaleTime) const
{
    label.SetAlpha(start);
    return TweenChangeAlphaText(label, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenRunTextTime(engine::Text& text, const std::string& st, float duration,
                                           bool isUsingUnscaleTime) const
{
    // The setter runs long after this function has returned, so it captures a pointer to the text
    // component by value. The same component is also passed to ToText as its first argument.
    engine::Text* t = &text;
    return Timed(Motion::ToText(
                     &text, [t](const std::string& shown) { t->SetText(shown); }, st, duration, true),
                 isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenRunTextVelocity(engine::Text& text, const std::string& st, float secondPerLetter,
                                               bool isUsingUnscaleTime) const
{
    // The rate here is seconds per letter, so a larger number means a slower text, the reverse of
    // the velocity presets. Five letters at 0.05 take 0.25 seconds. Length is counted in UTF-16
    // units, in which a character outside the basic plane, such as most emoji, counts as two. An
    // empty text gives a duration of 0.
    const float duration = static_cast<float>(engine::Utf16Length(st)) * secondPerLetter;
    return TweenRunTextTime(text, st, duration, isUsingUnscaleTime);
}

// ---- Canvas groups and sprites ---------------------------------------------------------------------------------

MotionTween MotiqManager::TweenChangeAlphaCanvasGroup(engine::CanvasGroup& group, float to, float duration,
                                                      bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoFade(group, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenChangeAlphaCanvasGroup(engine::CanvasGroup& group, float start, float to, float duration,
                                                      bool isUsingUnscaleTime) const
{
    group.SetAlpha(start);
    return TweenChangeAlphaCanvasGroup(group, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenChangeAlphaSpriteRend(engine::SpriteRenderer& sprite, float to, float duration,
                                                     bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoFade(sprite, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenChangeAlphaSpriteRend(engine::SpriteRenderer& sprite, float start, float to,
                                                     float duration, bool isUsingUnscaleTime) const
{
    // The colour is read, changed and written back so that red, green and blue survive; only the
    // alpha jumps to start.
    Color c = sprite.color();
    c.a = start;
    sprite.SetColor(c);
    return TweenChangeAlphaSpriteRend(sprite, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenColorSpriteRend(engine::SpriteRenderer& sprite, const Color& start, const Color& to,
                                               float duration, bool isUsingUnscaleTime) const
{
    // There is no overload without a start colour for sprites, so this one builds its tween
    // directly.
    sprite.SetColor(start);
    return Timed(Motion::DoColor(sprite, to, duration), isUsingUnscaleTime);
}

// ---- Scale -----------------------------------------------------------------------------------------------------

MotionTween MotiqManager::TweenScaleTime(engine::Transform& target, const Vector3& to, float duration,
                                         bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoScale(target, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenScaleTime(engine::Transform& target, const Vector3& start, const Vector3& to,
                                         float duration, bool isUsingUnscaleTime) const
{
    target.SetLocalScale(start);
    return TweenScaleTime(target, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenScaleTime(engine::Transform& target, float to, float duration,
                                         bool isUsingUnscaleTime) const
{
    // A single number means a uniform scale, z included. A target whose axes differ ends with all
    // three equal to `to`.
    return TweenScaleTime(target, Vector3(to, to, to), duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenScaleTime(engine::Transform& target, float start, float to, float duration,
                                         bool isUsingUnscaleTime) const
{
    // Both ends are widened to vectors so that the vector overload sets the start and builds the
    // tween.
    return TweenScaleTime(target, Vector3(start, start, start), Vector3(to, to, to), duration, isUsingUnscaleTime);
}

// Another name for the uniform TweenScaleTime, with the same arguments and result. A change to
// TweenScaleTime therefore reaches callers of both.
MotionTween MotiqManager::TweenScale(engine::Transform& target, float to, float duration, bool isUsingUnscaleTime) const
{
    return TweenScaleTime(target, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenScale(engine::Transform& target, float start, float to, float duration,
                                     bool isUsingUnscaleTime) const
{
    return TweenScaleTime(target, start, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenScaleY(engine::Transform& target, float to, float duration,
                                      bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoScaleY(target, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenScaleY(engine::Transform& target, float start, float to, float duration,
                                      bool isUsingUnscaleTime) const
{
    // Only y is replaced, so a target at (2, 1, 1) with start 0 begins at (2, 0, 1) and keeps its
    // x and z while y runs to `to`.
    Vector3 scale = target.localScale();
    scale.y = start;
    target.SetLocalScale(scale);
    return TweenScaleY(target, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenScaleVelocity(engine::Transform& target, float to, float velocity,
                                             bool isUsingUnscaleTime) const
{
    // The x scale stands for the whole scale when the time is worked out, while the tween drives
    // all three axes. A uniform 0.5 going to 2 at velocity 3 takes 1.5 / 3 = 0.5 seconds.
    const float duration = DurationFor(to - target.localScale().x, velocity, "TweenScaleVelocity");
    return TweenScaleTime(target, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenScaleVelocity(engine::Transform& target, float start, float to, float velocity,
                                             bool isUsingUnscaleTime) const
{
    target.SetLocalScale(Vector3(start, start, start));
    // After the line above x equals start, so this gives the same duration as the overload without
    // a start value would.
    const float duration = DurationFor(to - start, velocity, "TweenScaleVelocity");
    return TweenScaleTime(target, to, duration, isUsingUnscaleTime);
}

// ---- Rect size ---------------------------------------------------------------------------------------------------

MotionTween MotiqManager::TweenSizeDelta(engine::RectTransform& rect, const Vector2& to, float duration,
                                         bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoSizeDelta(rect, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenSizeDelta(engine::RectTransform& rect, const Vector2& start, const Vector2& to,
                                         float duration, bool isUsingUnscaleTime) const
{
    rect.SetSizeDelta(start);
    return TweenSizeDelta(rect, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenSizeDeltaY(engine::RectTransform& rect, float to, float duration,
                                          bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoSizeDeltaY(rect, to, duration), isUsingUnscaleTime);
}

// ---- Position ----------------------------------------------------------------------------------------------------

MotionTween MotiqManager::TweenMoveTime(engine::Transform& target, const Vector3& to, float duration, bool isLocal,
                                        bool isUsingUnscaleTime) const
{
    // isLocal decides how `to` is read: relative to the parent when true, in world space when
    // false. For a target without a parent the two are the same.
    return Timed(isLocal ? Motion::DoLocalMove(target, to, duration) : Motion::DoMove(target, to, duration),
                 isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveTime(engine::Transform& target, const Vector3& start, const Vector3& to,
                                        float duration, bool isLocal, bool isUsingUnscaleTime) const
{
    isLocal ? target.SetLocalPosition(start) : target.SetPosition(start);
    return TweenMoveTime(target, to, duration, isLocal, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveVelocity(engine::Transform& target, const Vector3& to, float velocity, bool isLocal,
                                            bool isUsingUnscaleTime) const
{
    // The start point must be taken in the same space as `to`, or the distance and with it the
    // duration would be meaningless.
    const Vector3 from = isLocal ? target.localPosition() : target.position();
    // The velocity applies along the straight line and not per axis: from (0, 0, 0) to (3, 4, 0)
    // the distance is 5, so velocity 2.5 gives 2 seconds.
    const float duration = DurationFor(Vector3::Distance(from, to), velocity, "TweenMoveVelocity");
    return TweenMoveTime(target, to, duration, isLocal, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveVelocity(engine::Transform& target, const Vector3& start, const Vector3& to,
                                            float velocity, bool isLocal, bool isUsingUnscaleTime) const
{
    // The target is placed first because the overload below measures the distance from where it
    // stands.
    isLocal ? target.SetLocalPosition(start) : target.SetPosition(start);
    return TweenMoveVelocity(target, to, velocity, isLocal, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveVelocityX(engine::Transform& target, float to, float velocity, bool isLocal,
                                             bool isUsingUnscaleTime) const
{
    // Only the x distance counts, in the space chosen by isLocal, and the tween below drives x
    // alone. Another tween may therefore move y at the same time.
    const float duration = DurationFor(AxisOf(target, 0, isLocal) - to, velocity, "TweenMoveVelocityX");
    return Timed(isLocal ? Motion::DoLocalMoveX(target, to, duration) : Motion::DoMoveX(target, to, duration),
                 isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveVelocityX(engine::Transform& target, float start, float to, float velocity,
                                             bool isLocal, bool isUsingUnscaleTime) const
{
    // Only x jumps to start; the target keeps its y and z. The overload below then reads x back in
    // the same space, so isLocal must be passed on unchanged.
    SetLocalAxis(target, 0, start, isLocal);
    return TweenMoveVelocityX(target, to, velocity, isLocal, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveVelocityY(engine::Transform& target, float to, float velocity, bool isLocal,
                                             bool isUsingUnscaleTime) const
{
    // The same scheme as TweenMoveVelocityX, on axis 1. The axis number here and the Y calls below
    // have to agree, or the duration would be taken from a different axis than the one that moves.
    const float duration = DurationFor(AxisOf(target, 1, isLocal) - to, velocity, "TweenMoveVelocityY");
    return Timed(isLocal ? Motion::DoLocalMoveY(target, to, duration) : Motion::DoMoveY(target, to, duration),
                 isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveVelocityY(engine::Transform& target, float start, float to, float velocity,
                                             bool isLocal, bool isUsingUnscaleTime) const
{
    SetLocalAxis(target, 1, start, isLocal);
    return TweenMoveVelocityY(target, to, velocity, isLocal, isUsingUnscaleTime);
}

MotionSequence MotiqManager::TweenJumpTime(engine::Transform& target, const Vector3& to, float jumpPower, int numJump,
                                           float duration, bool isLocal, bool isUsingUnscaleTime) const
{
    // A jump comes back from Motion as a sequence and not as a single tween, which is why this
    // preset returns MotionSequence and cannot go through Timed.
    const MotionSequence jump = isLocal ? Motion::DoLocalJump(target, to, jumpPower, numJump, duration)
                                        : Motion::DoJump(target, to, jumpPower, numJump, duration);
    return jump.SetUpdate(isUsingUnscaleTime);
}

MotionSequence MotiqManager::TweenJumpTime(engine::Transform& target, const Vector3& start, const Vector3& to,
                                           float jumpPower, int numJump, float duration, bool isLocal,
                                           bool isUsingUnscaleTime) const
{
    target.SetPosition(start);
    return TweenJumpTime(target, to, jumpPower, numJump, duration, isLocal, isUsingUnscaleTime);
}

MotionSequence MotiqManager::TweenJumpVelocity(engine::Transform& target, const Vector3& to, float jumpPower,
                                               int numJump, float velocity, bool isLocal, bool isUsingUnscaleTime) const
{
    const float duration = DurationFor(Vector3::Distance(target.position(), to), velocity, "TweenJumpVelocity");
    return TweenJumpTime(target, to, jumpPower, numJump, duration, isLocal, isUsingUnscaleTime);
}

MotionSequence MotiqManager::TweenJumpVelocity(engine::Transform& target, const Vector3& start, const Vector3& to,
                                               float jumpPower, int numJump, float velocity, bool isLocal,
                                               bool isUsingUnscaleTime) const
{
    target.SetPosition(start);
    return TweenJumpVelocity(target, to, jumpPower, numJump, velocity, isLocal, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenRotate(engine::Transform& target, const Vector3& to, float duration,
                                      engine::RotateMode mode, bool isLocal, bool isUsingUnscaleTime) const
{
    // The angles are Euler angles, and isLocal selects rotation relative to the parent or in world
    // space. The mode goes to Motion as given, so the caller decides how the turn is made.
    return Timed(isLocal ? Motion::DoLocalRotate(target, to, duration, mode)
                         : Motion::DoRotate(target, to, duration, mode),
                 isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenRotate(engine::Transform& target, const Vector3& start, const Vector3& to,
                                      float duration, engine::RotateMode mode, bool isLocal,
                                      bool isUsingUnscaleTime) const
{
    // The start angles are set in the same space that the tween uses; otherwise a child of a
    // rotated parent would begin at the wrong angle.
    isLocal ? target.SetLocalEulerAngles(start) : target.SetEulerAngles(start);
    return TweenRotate(target, to, duration, mode, isLocal, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenShake(engine::Transform& target, float duration, float strength, int vibrato,
                                     float randomness, bool snapping, bool fadeOut, bool isUsingUnscaleTime) const
{
    // A shake has no end value, so there are no variants with a start or a velocity. The shape of
    // the movement comes entirely from the arguments, which are handed on unchanged.
    return Timed(Motion::DoShakePosition(target, duration, strength, vibrato, randomness, snapping, fadeOut),
                 isUsingUnscaleTime);
}

// ---- Anchored position ---------------------------------------------------------------------------------------------

MotionTween MotiqManager::TweenMoveAnchorTime(engine::RectTransform& rect, const Vector2& to, float duration,
                                              bool isUsingUnscaleTime) const
{
    // Works on the position relative to the rect's anchors, not on the transform's position, so
    // `to` must be given in anchored coordinates.
    return Timed(Motion::DoAnchorPos(rect, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorTime(engine::RectTransform& rect, const Vector2& start, const Vector2& to,
                                              float duration, bool isUsingUnscaleTime) const
{
    rect.SetAnchoredPosition(start);
    return TweenMoveAnchorTime(rect, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorVelocity(engine::RectTransform& rect, const Vector2& to, float velocity,
                                                  bool isUsingUnscaleTime) const
{
    // Measured in anchored units along the straight line: from (0, 0) to (300, 400) is 500, so
    // velocity 1000 gives half a second.
    const float duration =
        DurationFor(Vector2::Distance(rect.anchoredPosition(), to), velocity, "TweenMoveAnchorVelocity");
    return TweenMoveAnchorTime(rect, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorVelocity(engine::RectTransform& rect, const Vector2& start, const Vector2& to,
                                                  float velocity, bool isUsingUnscaleTime) const
{
    // Has to precede the call below, which measures the distance from the current anchored
    // position.
    rect.SetAnchoredPosition(start);
    return TweenMoveAnchorVelocity(rect, to, velocity, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorTimeX(engine::RectTransform& rect, float to, float duration,
                                               bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoAnchorPosX(rect, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorTimeX(engine::RectTransform& rect, float start, float to, float duration,
                                               bool isUsingUnscaleTime) const
{
    // Axis 0 is x, and y keeps its value, so a running tween on y is not reset by this.
    SetAnchorAxis(rect, 0, start);
    return TweenMoveAnchorTimeX(rect, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorTimeY(engine::RectTransform& rect, float to, float duration,
                                               bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoAnchorPosY(rect, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorTimeY(engine::RectTransform& rect, float start, float to, float duration,
                                               bool isUsingUnscaleTime) const
{
    SetAnchorAxis(rect, 1, start);
    return TweenMoveAnchorTimeY(rect, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorVelocityX(engine::RectTransform& rect, float to, float velocity,
                                                   bool isUsingUnscaleTime) const
{
    // Reads x only and hands over to the x preset, so the y offset of the rect neither lengthens
    // the duration nor changes.
    const float duration = DurationFor(rect.anchoredPosition().x - to, velocity, "TweenMoveAnchorVelocityX");
    return TweenMoveAnchorTimeX(rect, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorVelocityX(engine::RectTransform& rect, float start, float to, float velocity,
                                                   bool isUsingUnscaleTime) const
{
    // x must already stand at start when the overload below reads it. From 0 to 200 at velocity
    // 400 the result is 0.5 seconds, wherever the rect was before.
    SetAnchorAxis(rect, 0, start);
    return TweenMoveAnchorVelocityX(rect, to, velocity, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorVelocityY(engine::RectTransform& rect, float to, float velocity,
                                                   bool isUsingUnscaleTime) const
{
    // Matches the x version. DurationFor drops the sign, so moving up and moving down over the
    // same distance take equally long.
    const float duration = DurationFor(rect.anchoredPosition().y - to, velocity, "TweenMoveAnchorVelocityY");
    return TweenMoveAnchorTimeY(rect, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenMoveAnchorVelocityY(engine::RectTransform& rect, float start, float to, float velocity,
                                                   bool isUsingUnscaleTime) const
{
    SetAnchorAxis(rect, 1, start);
    return TweenMoveAnchorVelocityY(rect, to, velocity, isUsingUnscaleTime);
}

// ---- Cameras -------------------------------------------------------------------------------------------------------

MotionTween MotiqManager::TweenOrthoCameraSize(engine::Camera& camera, float to, float duration,
                                               bool isUsingUnscaleTime) const
{
    return Timed(Motion::DoOrthoSize(camera, to, duration), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenOrthoCameraSizeVelocity(engine::Camera& camera, float to, float velocity,
                                                       bool isUsingUnscaleTime) const
{
    // Velocity means size units per second: zooming from size 5 to 8 at velocity 2 takes 1.5
    // seconds, and zooming back takes the same time.
    const float duration = DurationFor(camera.orthographicSize() - to, velocity, "TweenOrthoCameraSizeVelocity");
    return TweenOrthoCameraSize(camera, to, duration, isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenOrthoCameraSizeVelocity(engine::Camera& camera, float start, float to, float velocity,
                                                       bool isUsingUnscaleTime) const
{
    // Changes the view at once, then lets the overload below measure from the new size.
    camera.SetOrthographicSize(start);
    return TweenOrthoCameraSizeVelocity(camera, to, velocity, isUsingUnscaleTime);
}

// ---- Calls, values and kills -----------------------------------------------------------------------------------

MotionTween MotiqManager::TweenDelay(float delayTime, std::function<void()> callback, bool isUsingUnscaleTime) const
{
    // DelayedCall takes the time mode itself, so Timed is not needed. The callback is moved in,
    // and whatever it captures must still be valid when the delay is over.
    return Motion::DelayedCall(delayTime, std::move(callback), isUsingUnscaleTime);
}

MotionTween MotiqManager::TweenFloatTime(float from, float to, float duration,
                                         std::function<void(float)> onUpdate) const
{
    // The tween is given no object to belong to, only the function. The caller has to kill it
    // before anything that onUpdate captures goes away. There is no parameter for unscaled time
    // either; a caller can set that on the returned tween.
    return Motion::DoValue(from, to, duration, std::move(onUpdate));
}

MotionTween MotiqManager::TweenFloatVelocity(float from, float to, float velocity,
                                             std::function<void(float)> onUpdate) const
{
    // Counting from 100 down to 0 at velocity 50 takes 2 seconds. With a velocity of 0 or less the
    // duration is 0 and the error names this preset.
    return TweenFloatTime(from, to, DurationFor(from - to, velocity, "TweenFloatVelocity"), std::move(onUpdate));
}

float MotiqManager::TweenEasedValue(float from, float to, float lifetimePercentage, engine::Ease ease) const
{
    // Starts no tween: the value is computed and returned on the spot, which suits code that keeps
    // its own progress. The other overload differs only in taking a curve in place of a named
    // ease.
    return Motion::EasedValue(from, to, lifetimePercentage, engine::Easing(ease));
}

float MotiqManager::TweenEasedValue(float from, float to, float lifetimePercentage,
                                    const engine::AnimationCurve& curve) const
{
    return Motion::EasedValue(from, to, lifetimePercentage, engine::Easing(curve));
}

void MotiqManager::KillTween(const engine::TweenHandle& tween) const
{
    // Makes it harmless to kill the same handle twice or to kill one whose tween has already
    // ended.
    if (!tween.isActive()) return;
    tween.Pause();
    tween.Kill(false);
}

void MotiqManager::KillAllTween() const
{
    // Takes no target or filter, so it is not limited to tweens started through this manager. Use
    // KillTween to stop a single one.
    Motion::KillAll(false);
}

// ---- Compound presets ------------------------------------------------------------------------------------------

MotionTween MotiqManager::ScaleToShow(engine::Transform& target) const
{
    // Starting from zero makes the whole effect play whatever scale the target had. OutBack
    // carries the scale a little past 1 before it settles there.
    target.SetLocalScale(Vector3::zero());
    return Motion::DoScale(target, Vector3::one(), 0.4f).SetEase(engine::Ease::OutBack);
}

MotionTween MotiqManager::ScaleToHide(engine::Transform& target) const
{
    // Starts from full size, and InBack swells the target slightly before it shrinks. The object
    // is left at scale zero and is not deactivated here, so a caller that wants it inactive has to
    // do that on completion.
    target.SetLocalScale(Vector3::one());
    return Motion::DoScale(target, Vector3::zero(), 0.4f).SetEase(engine::Ease::InBack);
}

MotionSequence MotiqManager::ShakeFail(engine::Transform& target) const
{
    // Builds one turn about z to an absolute local angle, with x and y going to 0. The lambda
    // holds target by reference, which is fine because it is used only within this call.
    const auto turn = [&target](float z, float seconds)
    { return Motion::DoLocalRotate(target, Vector3(0, 0, z), seconds, engine::RotateMode::Fast); };
    // The middle swing covers 30 degrees, twice the first, and gets twice the time, so a target
    // that began at 0 keeps a steady pace of 150 degrees per second. The whole shake takes 0.4
    // seconds and ends at local rotation zero, whatever the angle was before.
    return SequenceOn(target).Append(turn(15, 0.1f)).Append(turn(-15, 0.2f)).Append(turn(0, 0.1f));
}

void MotiqManager::ScaleConfirm(engine::Transform& target, std::function<void()> onComplete) const
{
    // A pulse of 0.3 seconds in all: up to 1.35, then back to 1. The end scale is always 1, so a
    // target that rests at another scale does not return to it.
    SequenceOn(target)
        .Append(Motion::DoScale(target, 1.35f, 0.2f))
        .Append(Motion::DoScale(target, 1.0f, 0.1f))
        .OnComplete(
            [onComplete = std::move(onComplete)]
            {
                // The callback is optional. Calling an empty std::function throws
                // std::bad_function_call, hence the test.
                if (onComplete) onComplete();
            });
}

MotionSequence MotiqManager::JumpTo(engine::Transform& target, const Vector3& to) const
{
    // Fixed choices: jump power 3, a single jump, half a second, world space and scaled time. Call
    // TweenJumpTime directly to vary any of them.
    return TweenJumpTime(target, to, 3, 1, 0.5f, false, false);
}

void MotiqManager::FallToGroundAnim(engine::Transform& target) const
{
    // Has to come before the new sequence is built, since a kill made afterwards could take that
    // one with it.
    engine::TweenManager::Get().KillTarget(target.gameObject(), false, true);
    // Squashes, stretches and then settles in 0.25 seconds. Width and height change in opposite
    // directions, so 1.1 x 0.9 = 0.99 keeps the apparent area almost constant. It ends at scale
    // one whatever the scale was before.
    SequenceOn(target)
        .Append(Motion::DoScale(target, Vector3(1.1f, 0.9f, 1), 0.1f))
        .Append(Motion::DoScale(target, Vector3(0.9f, 1.1f, 1), 0.1f))
        .Append(Motion::DoScale(target, Vector3::one(), 0.05f));
}

// The full name is written with dots, not with the C++ separators. Code that looks classes up by
// full name, such as the check of editor bindings in Master, depends on this exact text, so
// renaming the class or namespace needs care here.
ZK_REFLECT(MotiqManager, engine::ScriptableAsset).fullName("Tarn_Library.Common.MotiqManager");

} // namespace Tarn_Library::Common
