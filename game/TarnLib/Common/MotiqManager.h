#pragma once
// Tween presets: each animates one property of one object and returns the tween, so the caller can chain, wait for
// or kill it. Presets with `isUsingUnscaleTime` run in real time when it is set, else in game time; the others run
// in game time. Start overloads first set the property to `start`. Velocity presets take their duration from the
// distance at the moment of the call; a velocity of 0 or less is logged and the tween ends at once.
//
//   MotiqManager::Ins().TweenChangeAlphaCanvasGroup(panel, 1, 0, 0.5f, false).OnComplete([] { ... });

#include "engine/assets/ScriptableAsset.h"
#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Motion.h"

#include <functional>
#include <string>

namespace engine
{
class Camera;
class CanvasGroup;
class Image;
class RectTransform;
class SpriteRenderer;
class Text;
class TextLabel;
class Transform;
} // namespace engine

namespace Tarn_Library::Common
{

class MotiqManager : public engine::ScriptableAsset
{
public:
    static constexpr const char* AssetName = "Motiq manager";

    // The preset asset; the first call (per run) loads it and sets up the tween engine. While the asset is missing
    // every call logs the error and returns a stand-in: the presets use no data of the asset.
    static MotiqManager& Ins();

    // ---- Images ------------------------------------------------------------------------------------------
    engine::MotionTween TweenFillImageTime(engine::Image& image, float to, float duration,
                                           bool isUsingUnscaleTime) const;
    engine::MotionTween TweenFillImageTime(engine::Image& image, float start, float to, float duration,
                                           bool isUsingUnscaleTime) const;
    engine::MotionTween TweenFillImageVelocity(engine::Image& image, float to, float velocity,
                                               bool isUsingUnscaleTime) const;
    engine::MotionTween TweenFillImageVelocity(engine::Image& image, float start, float to, float velocity,
                                               bool isUsingUnscaleTime) const;
    engine::MotionTween TweenChangeAlphaImage(engine::Image& image, float to, float duration,
                                              bool isUsingUnscaleTime) const;
    // The start sets only the alpha; RGB keep their values.
    engine::MotionTween TweenChangeAlphaImage(engine::Image& image, float start, float to, float duration,
                                              bool isUsingUnscaleTime) const;
    engine::MotionTween TweenColorImage(engine::Image& image, const engine::Color& to, float duration,
                                        bool isUsingUnscaleTime) const;
    engine::MotionTween TweenColorImage(engine::Image& image, const engine::Color& start, const engine::Color& to,
                                        float duration, bool isUsingUnscaleTime) const;

    // ---- Texts (the UI text, and the rich label of the text package where a second pair exists) -----------
    engine::MotionTween TweenerColorText(engine::Text& text, const engine::Color& to, float duration,
                                         bool isUsingUnscaleTime) const;
    engine::MotionTween TweenerColorText(engine::Text& text, const engine::Color& start, const engine::Color& to,
                                         float duration, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenChangeAlphaText(engine::Text& text, float to, float duration,
                                             bool isUsingUnscaleTime) const;
    engine::MotionTween TweenChangeAlphaText(engine::Text& text, float start, float to, float duration,
                                             bool isUsingUnscaleTime) const;
    engine::MotionTween TweenChangeAlphaText(engine::TextLabel& label, float to, float duration,
                                             bool isUsingUnscaleTime) const;
    engine::MotionTween TweenChangeAlphaText(engine::TextLabel& label, float start, float to, float duration,
                                             bool isUsingUnscaleTime) const;
    // Types `st` in: rich text on, linear.
    engine::MotionTween TweenRunTextTime(engine::Text& text, const std::string& st, float duration,
                                         bool isUsingUnscaleTime) const;
    // Lasts the UTF-16 length of `st` times secondPerLetter.
    engine::MotionTween TweenRunTextVelocity(engine::Text& text, const std::string& st, float secondPerLetter,
                                             bool isUsingUnscaleTime) const;

    // ---- Canvas groups and sprites ---------------------------------------------------------------------------
    engine::MotionTween TweenChangeAlphaCanvasGroup(engine::CanvasGroup& group, float to, float duration,
                                                    bool isUsingUnscaleTime) const;
    engine::MotionTween TweenChangeAlphaCanvasGroup(engine::CanvasGroup& group, float start, float to, float duration,
                                                    bool isUsingUnscaleTime) const;
    engine::MotionTween TweenChangeAlphaSpriteRend(engine::SpriteRenderer& sprite, float to, float duration,
                                                   bool isUsingUnscaleTime) const;
    engine::MotionTween TweenChangeAlphaSpriteRend(engine::SpriteRenderer& sprite, float start, float to,
                                                   float duration, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenColorSpriteRend(engine::SpriteRenderer& sprite, const engine::Color& start,
                                             const engine::Color& to, float duration, bool isUsingUnscaleTime) const;

    // ---- Scale --------------------------------------------------------------------------------------------
    engine::MotionTween TweenScaleTime(engine::Transform& target, const engine::Vector3& to, float duration,
                                       bool isUsingUnscaleTime) const;
    engine::MotionTween TweenScaleTime(engine::Transform& target, const engine::Vector3& start,
                                       const engine::Vector3& to, float duration, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenScaleTime(engine::Transform& target, float to, float duration,
                                       bool isUsingUnscaleTime) const;
    engine::MotionTween TweenScaleTime(engine::Transform& target, float start, float to, float duration,
                                       bool isUsingUnscaleTime) const;
    engine::MotionTween TweenScale(engine::Transform& target, float to, float duration, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenScale(engine::Transform& target, float start, float to, float duration,
                                   bool isUsingUnscaleTime) const;
    // x and z keep their values.
    engine::MotionTween TweenScaleY(engine::Transform& target, float to, float duration, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenScaleY(engine::Transform& target, float start, float to, float duration,
                                    bool isUsingUnscaleTime) const;
    // Without start the distance is measured from the current local scale x.
    engine::MotionTween TweenScaleVelocity(engine::Transform& target, float to, float velocity,
                                           bool isUsingUnscaleTime) const;
    engine::MotionTween TweenScaleVelocity(engine::Transform& target, float start, float to, float velocity,
                                           bool isUsingUnscaleTime) const;

    // ---- Rect size -----------------------------------------------------------------------------------------
    engine::MotionTween TweenSizeDelta(engine::RectTransform& rect, const engine::Vector2& to, float duration,
                                       bool isUsingUnscaleTime) const;
    engine::MotionTween TweenSizeDelta(engine::RectTransform& rect, const engine::Vector2& start,
                                       const engine::Vector2& to, float duration, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenSizeDeltaY(engine::RectTransform& rect, float to, float duration,
                                        bool isUsingUnscaleTime) const;

    // ---- Position (local when isLocal, else world; never snapped) ------------------------------------------
    engine::MotionTween TweenMoveTime(engine::Transform& target, const engine::Vector3& to, float duration,
                                      bool isLocal, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveTime(engine::Transform& target, const engine::Vector3& start,
                                      const engine::Vector3& to, float duration, bool isLocal,
                                      bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveVelocity(engine::Transform& target, const engine::Vector3& to, float velocity,
                                          bool isLocal, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveVelocity(engine::Transform& target, const engine::Vector3& start,
                                          const engine::Vector3& to, float velocity, bool isLocal,
                                          bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveVelocityX(engine::Transform& target, float to, float velocity, bool isLocal,
                                           bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveVelocityX(engine::Transform& target, float start, float to, float velocity,
                                           bool isLocal, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveVelocityY(engine::Transform& target, float to, float velocity, bool isLocal,
                                           bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveVelocityY(engine::Transform& target, float start, float to, float velocity,
                                           bool isLocal, bool isUsingUnscaleTime) const;
    // The start position is set, and the velocity distance measured, in world space also when isLocal is set;
    // only the jump itself follows isLocal.
    engine::MotionSequence TweenJumpTime(engine::Transform& target, const engine::Vector3& to, float jumpPower,
                                         int numJump, float duration, bool isLocal, bool isUsingUnscaleTime) const;
    engine::MotionSequence TweenJumpTime(engine::Transform& target, const engine::Vector3& start,
                                         const engine::Vector3& to, float jumpPower, int numJump, float duration,
                                         bool isLocal, bool isUsingUnscaleTime) const;
    engine::MotionSequence TweenJumpVelocity(engine::Transform& target, const engine::Vector3& to, float jumpPower,
                                             int numJump, float velocity, bool isLocal, bool isUsingUnscaleTime) const;
    engine::MotionSequence TweenJumpVelocity(engine::Transform& target, const engine::Vector3& start,
                                             const engine::Vector3& to, float jumpPower, int numJump, float velocity,
                                             bool isLocal, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenRotate(engine::Transform& target, const engine::Vector3& to, float duration,
                                    engine::RotateMode mode, bool isLocal, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenRotate(engine::Transform& target, const engine::Vector3& start, const engine::Vector3& to,
                                    float duration, engine::RotateMode mode, bool isLocal,
                                    bool isUsingUnscaleTime) const;
    engine::MotionTween TweenShake(engine::Transform& target, float duration, float strength, int vibrato,
                                   float randomness, bool snapping, bool fadeOut, bool isUsingUnscaleTime) const;

    // ---- Anchored position ---------------------------------------------------------------------------------
    engine::MotionTween TweenMoveAnchorTime(engine::RectTransform& rect, const engine::Vector2& to, float duration,
                                            bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorTime(engine::RectTransform& rect, const engine::Vector2& start,
                                            const engine::Vector2& to, float duration, bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorVelocity(engine::RectTransform& rect, const engine::Vector2& to, float velocity,
                                                bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorVelocity(engine::RectTransform& rect, const engine::Vector2& start,
                                                const engine::Vector2& to, float velocity,
                                                bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorTimeX(engine::RectTransform& rect, float to, float duration,
                                             bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorTimeX(engine::RectTransform& rect, float start, float to, float duration,
                                             bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorTimeY(engine::RectTransform& rect, float to, float duration,
                                             bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorTimeY(engine::RectTransform& rect, float start, float to, float duration,
                                             bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorVelocityX(engine::RectTransform& rect, float to, float velocity,
                                                 bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorVelocityX(engine::RectTransform& rect, float start, float to, float velocity,
                                                 bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorVelocityY(engine::RectTransform& rect, float to, float velocity,
                                                 bool isUsingUnscaleTime) const;
    engine::MotionTween TweenMoveAnchorVelocityY(engine::RectTransform& rect, float start, float to, float velocity,
                                                 bool isUsingUnscaleTime) const;

    // ---- Cameras -----------------------------------------------------------------------------------------
    engine::MotionTween TweenOrthoCameraSize(engine::Camera& camera, float to, float duration,
                                             bool isUsingUnscaleTime) const;
    engine::MotionTween TweenOrthoCameraSizeVelocity(engine::Camera& camera, float to, float velocity,
                                                     bool isUsingUnscaleTime) const;
    engine::MotionTween TweenOrthoCameraSizeVelocity(engine::Camera& camera, float start, float to, float velocity,
                                                     bool isUsingUnscaleTime) const;

    // ---- Calls, values and kills ---------------------------------------------------------------------------
    // Runs callback once after delayTime; killing the tween cancels the call.
    engine::MotionTween TweenDelay(float delayTime, std::function<void()> callback, bool isUsingUnscaleTime) const;
    // A value from `from` to `to` in game time, handed to onUpdate (when set) each step.
    engine::MotionTween TweenFloatTime(float from, float to, float duration, std::function<void(float)> onUpdate) const;
    engine::MotionTween TweenFloatVelocity(float from, float to, float velocity,
                                           std::function<void(float)> onUpdate) const;
    // The eased value at `lifetimePercentage` (0..1) of the way; starts no tween.
    float TweenEasedValue(float from, float to, float lifetimePercentage, engine::Ease ease) const;
    float TweenEasedValue(float from, float to, float lifetimePercentage, const engine::AnimationCurve& curve) const;
    // Pauses, then kills an active tween without completing it; anything else is ignored.
    void KillTween(const engine::TweenHandle& tween) const;
    // Kills every running tween without completing it.
    void KillAllTween() const;

    // ---- Compound presets (game time) ----------------------------------------------------------------------
    // Scale 0 -> 1 in 0.4 s, back-out.
    engine::MotionTween ScaleToShow(engine::Transform& target) const;
    // Scale 1 -> 0 in 0.4 s, back-in.
    engine::MotionTween ScaleToHide(engine::Transform& target) const;
    // Local z rotation 15, -15, 0 over 0.4 s.
    engine::MotionSequence ShakeFail(engine::Transform& target) const;
    // Scale 1.35 in 0.2 s, back to 1 in 0.1 s, then onComplete.
    void ScaleConfirm(engine::Transform& target, std::function<void()> onComplete) const;
    // One 0.5 s hop of height 3 to a world position.
    engine::MotionSequence JumpTo(engine::Transform& target, const engine::Vector3& to) const;
    // Kills the object's tweens, then squashes (1.1, 0.9), stretches (0.9, 1.1) and settles at 1 over 0.25 s.
    void FallToGroundAnim(engine::Transform& target) const;

private:
    static inline engine::Ref<MotiqManager> ins;
    static inline engine::Ref<MotiqManager> standIn;
};

} // namespace Tarn_Library::Common
