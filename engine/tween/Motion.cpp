/*
 * Turns each request into a tween object, gives it a target, duration and ease, and registers it
 * with the shared TweenManager, so the returned handle refers to a tween that is already
 * scheduled. Single values go through To and MakeProperty as a getter and setter pair, whole
 * transform vectors through TransformMove, and shakes, typing and delays through a CustomTween
 * with callbacks; these paths meet in Start. Jumps bypass Start and register a sequence that holds
 * their arc. Modifiers on a handle take effect after registration, which works because the first
 * advance comes in the next frame.
 */
#include "engine/tween/Motion.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenSequence.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine
{

namespace
{

// Start receives its ease explicitly, so this applies where a builder passes it; shakes, typing
// and delayed calls pass Linear instead.
constexpr Ease kDefaultEase = Ease::OutQuad;

// Moves each target angle to the equivalent one nearest the start, so a plain lerp takes the short
// way. From 350 to 10 the delta is 20 and the target becomes 370; the result may lie outside
// 0..360.
Vector3 ShortestTarget(const Vector3& from, const Vector3& to)
{
    return from +
           Vector3(Mathf::DeltaAngle(from.x, to.x), Mathf::DeltaAngle(from.y, to.y), Mathf::DeltaAngle(from.z, to.z));
}

// Number of bytes of the UTF-8 sequence starting with `lead`.
size_t Utf8Length(unsigned char lead)
{
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 0x6, so 2 bytes. A stray
    // continuation byte or an invalid lead counts as 1, which keeps the scanning loops moving
    // forward.
    return lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
}

// The end of a markup tag starting at `i` ("<b>", "</color>", "<size=40>"), or npos when it is no tag.
size_t TagEnd(const std::string& text, size_t i)
{
    // A '<' with no '>' after it, or the empty pair "<>", is ordinary text. Anything else between
    // the brackets counts as a tag without checking its name. The result is one past the '>', so
    // callers can continue from it directly.
    if (text[i] != '<') return std::string::npos;
    const size_t close = text.find('>', i + 1);
    return close == std::string::npos || close == i + 1 ? std::string::npos : close + 1;
}

// Expects a whole tag as delimited by TagEnd. Drops "<" or "</" and cuts at '=', a space or '>',
// so "<size=40>" gives "size" and "</size>" gives the same name to match against.
std::string TagName(std::string_view tag)
{
    tag.remove_prefix(tag.starts_with("</") ? 2 : 1);
    return std::string(tag.substr(0, tag.find_first_of("= >")));
}

} // namespace

// ---- Handles ---------------------------------------------------------------------------------------------------

MotionSequence MotionSequence::Append(const TweenHandle& tween) const
{
    // With skips an empty handle. The cast is unchecked, so a MotionSequence must wrap a
    // TweenSequence, as the ones from Motion::Sequence do; the same holds for the three methods
    // below.
    return With([&](Tween& s) { static_cast<TweenSequence&>(s).Append(tween.core()); });
}

MotionSequence MotionSequence::Join(const TweenHandle& tween) const
{
    return With([&](Tween& s) { static_cast<TweenSequence&>(s).Join(tween.core()); });
}

MotionSequence MotionSequence::Insert(float atSeconds, const TweenHandle& tween) const
{
    return With([&](Tween& s) { static_cast<TweenSequence&>(s).Insert(atSeconds, tween.core()); });
}

MotionSequence MotionSequence::AppendCallback(std::function<void()> callback) const
{
    return With([&](Tween& s) { static_cast<TweenSequence&>(s).AppendCallback(std::move(callback)); });
}

// ---- Building --------------------------------------------------------------------------------------------------

void Motion::Init(int tweenCapacity, int sequenceCapacity)
{
    // Each count is clamped by itself so that a negative one cannot reduce the other. Both share
    // one reservation: the defaults reserve 250 + 1000 = 1250.
    TweenManager::Get().Reserve(static_cast<size_t>(std::max(0, tweenCapacity) + std::max(0, sequenceCapacity)));
}

// Common last step of the single tweens. The tween is fully set up before the manager gets it.
// `target` may be null for tweens that no object owns, as in DoValue and DelayedCall.
MotionTween Motion::Start(const std::shared_ptr<Tween>& tween, Object* target, float seconds, Ease ease)
{
    tween->SetTarget(target);
    tween->SetDuration(seconds);
    tween->SetEasing(ease);
    TweenManager::Get().Add(tween);
    return MotionTween(tween);
}

template <class V>
std::shared_ptr<Tween> Motion::MakeProperty(Object* target, std::function<V()> get, std::function<void(const V&)> set,
                                            V to, float seconds)
{
    // Start registers the tween; the handle it returns is dropped because To wraps the same tween
    // in its own.
    auto tween = std::make_shared<PropertyTween<V>>(std::move(get), std::move(set), to);
    Start(tween, target, seconds, kDefaultEase);
    return tween;
}

// type_identity_t keeps `get` and `set` out of template deduction: V comes from `to` alone, and
// lambdas can then convert to std::function.
template <class V>
MotionTween Motion::To(Object* target, std::type_identity_t<std::function<V()>> get,
                       std::type_identity_t<std::function<void(const V&)>> set, V to, float seconds)
{
    return MotionTween(MakeProperty<V>(target, std::move(get), std::move(set), to, seconds));
}

// The template body is visible only in this source file, so each supported V needs an
// instantiation here and a matching extern declaration in the header. Another type would compile
// at the call but fail to link.
template MotionTween Motion::To<float>(Object*, std::function<float()>, std::function<void(const float&)>, float,
                                       float);
template MotionTween Motion::To<Vector2>(Object*, std::function<Vector2()>, std::function<void(const Vector2&)>,
                                         Vector2, float);
template MotionTween Motion::To<Vector3>(Object*, std::function<Vector3()>, std::function<void(const Vector3&)>,
                                         Vector3, float);
template MotionTween Motion::To<Color>(Object*, std::function<Color()>, std::function<void(const Color&)>, Color,
                                       float);

namespace
{
// A position tween with optional snapping.
template <class V>
MotionTween Positional(Transform& t, std::function<V()> get, std::function<void(const V&)> set, V to, float seconds,
                       bool snapping)
{
    // The cast below relies on To<V> creating a PropertyTween of exactly this V.
    const MotionTween handle = Motion::To<V>(&t, std::move(get), std::move(set), to, seconds);
    if (snapping) static_cast<PropertyTween<V>&>(*handle.core()).SetSnapping(true);
    return handle;
}
} // namespace

// Handles a whole vector through TransformTween, which takes the property as an enum value instead
// of a getter and setter.
MotionTween Motion::TransformMove(Transform& transform, TransformTween::Property property, const Vector3& to,
                                  float seconds, bool snapping)
{
    auto tween = std::make_shared<TransformTween>(transform, property, to);
    tween->SetSnapping(snapping);
    return Start(tween, &transform, seconds, kDefaultEase);
}

MotionTween Motion::DoMove(Transform& transform, const Vector3& to, float seconds, bool snapping)
{
    return TransformMove(transform, TransformTween::Property::Position, to, seconds, snapping);
}

MotionTween Motion::DoMoveX(Transform& transform, float to, float seconds, bool snapping)
{
    // The lambdas hold a bare pointer. The same transform is passed as the tween's target, and
    // that is what ties the tween to its lifetime.
    Transform* t = &transform;
    return Positional<float>(
        transform, [t] { return t->position().x; },
        [t](const float& x)
        {
            // Reads the position again at each step and replaces one axis, so a simultaneous tween
            // or script moving y or z keeps its effect. The other single-axis setters do the same.
            Vector3 p = t->position();
            p.x = x;
            t->SetPosition(p);
        },
        to, seconds, snapping);
}

MotionTween Motion::DoMoveY(Transform& transform, float to, float seconds, bool snapping)
{
    Transform* t = &transform;
    return Positional<float>(
        transform, [t] { return t->position().y; },
        [t](const float& y)
        {
            Vector3 p = t->position();
            p.y = y;
            t->SetPosition(p);
        },
        to, seconds, snapping);
}

MotionTween Motion::DoLocalMove(Transform& transform, const Vector3& to, float seconds, bool snapping)
{
    return TransformMove(transform, TransformTween::Property::LocalPosition, to, seconds, snapping);
}

// Same scheme as DoMoveX, but in the parent's space.
MotionTween Motion::DoLocalMoveX(Transform& transform, float to, float seconds, bool snapping)
{
    Transform* t = &transform;
    return Positional<float>(
        transform, [t] { return t->localPosition().x; },
        [t](const float& x)
        {
            Vector3 p = t->localPosition();
            p.x = x;
            t->SetLocalPosition(p);
        },
        to, seconds, snapping);
}

MotionTween Motion::DoLocalMoveY(Transform& transform, float to, float seconds, bool snapping)
{
    Transform* t = &transform;
    return Positional<float>(
        transform, [t] { return t->localPosition().y; },
        [t](const float& y)
        {
            Vector3 p = t->localPosition();
            p.y = y;
            t->SetLocalPosition(p);
        },
        to, seconds, snapping);
}

MotionTween Motion::DoScale(Transform& transform, const Vector3& to, float seconds)
{
    return TransformMove(transform, TransformTween::Property::LocalScale, to, seconds, false);
}

MotionTween Motion::DoScale(Transform& transform, float to, float seconds)
{
    return DoScale(transform, Vector3(to, to, to), seconds);
}

MotionTween Motion::DoScaleY(Transform& transform, float to, float seconds)
{
    Transform* t = &transform;
    // Calls To directly because scaling offers no snapping.
    return To<float>(
        &transform, [t] { return t->localScale().y; },
        [t](const float& y)
        {
            Vector3 s = t->localScale();
            s.y = y;
            t->SetLocalScale(s);
        },
        to, seconds);
}

namespace
{
// Tweens the three Euler angles as a plain vector; `local` selects which pair of accessors the
// lambdas use.
MotionTween Rotation(Transform& transform, const Vector3& euler, float seconds, RotateMode mode, bool local)
{
    Transform* t = &transform;
    const MotionTween handle = Motion::To<Vector3>(
        &transform, [t, local] { return local ? t->localEulerAngles() : t->eulerAngles(); },
        [t, local](const Vector3& e) { local ? t->SetLocalEulerAngles(e) : t->SetEulerAngles(e); }, euler, seconds);
    // The target can be adjusted only once the start angles are known, hence a prepare hook
    // instead of a calculation here. Without it, 350 to 10 would turn back through 340 degrees.
    // FastBeyond360 skips it, so 720 remains two full turns.
    if (mode == RotateMode::Fast)
        static_cast<PropertyTween<Vector3>&>(*handle.core())
            .SetPrepare([](Vector3& from, Vector3& to) { to = ShortestTarget(from, to); });
    return handle;
}
} // namespace

MotionTween Motion::DoRotate(Transform& transform, const Vector3& euler, float seconds, RotateMode mode)
{
    return Rotation(transform, euler, seconds, mode, false);
}

MotionTween Motion::DoLocalRotate(Transform& transform, const Vector3& euler, float seconds, RotateMode mode)
{
    return Rotation(transform, euler, seconds, mode, true);
}

MotionTween Motion::DoShakePosition(Transform& transform, float seconds, float strength, int vibrato, float randomness,
                                    bool snapping, bool fadeOut)
{
    return DoShakePosition(transform, seconds, Vector3(strength, strength, strength), vibrato, randomness, snapping,
                           fadeOut);
}

MotionTween Motion::DoShakePosition(Transform& transform, float seconds, const Vector3& strength, int vibrato,
                                    float randomness, bool snapping, bool fadeOut)
{
    // State filled by startup and read by render; it is shared because the two lambdas are stored
    // separately.
    struct Shake
    {
        Vector3 origin;
        std::vector<Vector3> offsets; // from 0 back to 0
    };
    auto shake = std::make_shared<Shake>();
    Transform* t = &transform;
    // Number of segments, vibrato 10 over 0.5 s giving 5. The minimum of 2 guarantees at least one
    // displaced point between the two zero offsets, even for a zero or negative vibrato.
    const int moves = std::max(2, static_cast<int>(std::lround(std::max(0, vibrato) * seconds)));
    const auto startup = [shake, t, strength, moves, randomness, fadeOut]
    {
        // Taken at startup, not when the tween is built, so the shake centres on where the object
        // is by then.
        shake->origin = t->localPosition();
        // Assigning replaces an earlier list, so a repeated startup does not pile up offsets.
        shake->offsets.assign(1, Vector3::zero());
        Vector3 direction = Random::onUnitSphere();
        for (int i = 1; i < moves; ++i)
        {
            // Roughly back the other way, turned by up to `randomness` degrees about a random axis.
            const float turn = Random::Range(-randomness, randomness);
            direction = Quaternion::AngleAxis(turn, Random::onUnitSphere()) * Vector3(-direction);
            // With 5 moves the factors are 0.8, 0.6, 0.4 and 0.2, leading evenly down to the final
            // zero.
            const float fade = fadeOut ? static_cast<float>(moves - i) / static_cast<float>(moves) : 1.0f;
            shake->offsets.push_back(Vector3::Scale(direction, strength) * fade);
        }
        shake->offsets.push_back(Vector3::zero());
    };
    const auto render = [shake, t, snapping](float e)
    {
        // Depends on startup having filled the list; on an empty one the size subtractions below
        // would wrap around.
        const auto& points = shake->offsets;
        // Spreads progress evenly over the segments: 5 segments at e = 0.5 give u = 2.5, halfway
        // between points 2 and 3. Clamping is needed because an ease may overshoot 0..1.
        const float u = Mathf::Clamp01(e) * static_cast<float>(points.size() - 1);
        // At e = 1, u equals the last index; the cap keeps i + 1 in range and the lerp factor
        // becomes 1, landing on the last point.
        const size_t i = std::min(static_cast<size_t>(u), points.size() - 2);
        Vector3 p = shake->origin + Vector3::LerpUnclamped(points[i], points[i + 1], u - static_cast<float>(i));
        // Rounds the final position, origin included, not just the offset.
        if (snapping) p = glm::round(glm::vec3(p));
        t->SetLocalPosition(p);
    };
    return Start(std::make_shared<CustomTween>(startup, render), &transform, seconds, Ease::Linear);
}

namespace
{
// Adds a parabola per hop to a straight line from start to target. The arc is wrapped in a
// sequence so that callers can append to or join it.
MotionSequence Jump(Transform& transform, const Vector3& to, float power, int jumps, float seconds, bool snapping,
                    bool local)
{
    // Startup writes the start position here and render reads it, so the jump leaves from where
    // the object is when it starts.
    auto start = std::make_shared<Vector3>();
    Transform* t = &transform;
    const int hops = std::max(1, jumps);
    const auto startup = [start, t, local] { *start = local ? t->localPosition() : t->position(); };
    const auto render = [start, t, to, power, hops, snapping, local](float e)
    {
        const float phase = e * static_cast<float>(hops);
        // Forced to 0 at the end, so an ease that overshoots past 1 adds no extra hop height.
        const float u = e >= 1.0f ? 0.0f : phase - std::floor(phase); // progress within the current hop
        // 4u(1 - u) peaks at 1 in mid-hop. With power 2 and 2 hops, e = 0.25 gives phase 0.5, u =
        // 0.5 and a height of 2.
        Vector3 p = Vector3::LerpUnclamped(*start, to, e) + Vector3::up() * (power * 4.0f * u * (1.0f - u));
        if (snapping) p = glm::round(glm::vec3(p));
        local ? t->SetLocalPosition(p) : t->SetPosition(p);
    };
    // Configured by hand instead of through Start, which would also register the arc with the
    // manager by itself, beside the sequence that contains it.
    auto arc = std::make_shared<CustomTween>(startup, render);
    arc->SetTarget(&transform);
    arc->SetDuration(seconds);
    const MotionSequence sequence = Motion::Sequence();
    static_cast<TweenSequence&>(*sequence.core()).Append(arc);
    // The sequence needs the target as well, since it is the item the manager was given and Kill
    // goes by target.
    sequence.core()->SetTarget(&transform);
    return sequence;
}
} // namespace

MotionSequence Motion::DoJump(Transform& transform, const Vector3& to, float power, int jumps, float seconds,
                              bool snapping)
{
    return Jump(transform, to, power, jumps, seconds, snapping, false);
}

MotionSequence Motion::DoLocalJump(Transform& transform, const Vector3& to, float power, int jumps, float seconds,
                                   bool snapping)
{
    return Jump(transform, to, power, jumps, seconds, snapping, true);
}

MotionTween Motion::ToAlpha(Object* target, std::function<Color()> get, std::function<void(const Color&)> set,
                            float alpha, float seconds)
{
    // `get` is copied into both lambdas, since the setter also needs the current colour at each
    // step.
    return To<float>(
        target, [get] { return get().a; },
        [get, set](const float& a)
        {
            Color c = get();
            c.a = a;
            set(c);
        },
        alpha, seconds);
}

MotionTween Motion::ToText(Object* target, std::function<void(const std::string&)> set, std::string text, float seconds,
                           bool richText)
{
    // The lambda owns the full text and cuts a new prefix from it at each step, so nothing depends
    // on what the label currently shows, and no startup is needed.
    const auto render = [set = std::move(set), text = std::move(text), richText](float e)
    { set(TypedPrefix(text, e, richText)); };
    return Start(std::make_shared<CustomTween>(nullptr, render), target, seconds, Ease::Linear);
}

// Has no target, so killing by object does not reach it. Whatever onValue captures must outlive
// the tween, or the caller must keep the handle and kill it.
MotionTween Motion::DoValue(float from, float to, float seconds, std::function<void(float)> onValue)
{
    auto tween = std::make_shared<PropertyTween<float>>(
        nullptr,
        [onValue = std::move(onValue)](const float& v)
        {
            if (onValue) onValue(v);
        },
        to);
    // Supplies the start value directly, which is why the getter above can be null.
    tween->SetFrom(from);
    return Start(tween, nullptr, seconds, kDefaultEase);
}

MotionTween Motion::DelayedCall(float delaySeconds, std::function<void()> callback, bool unscaled)
{
    // A tween with nothing to render: its duration is the delay and its completion is the call.
    auto tween = std::make_shared<CustomTween>(nullptr, nullptr);
    tween->SetOnComplete(std::move(callback));
    tween->SetUnscaled(unscaled);
    return Start(tween, nullptr, delaySeconds, Ease::Linear);
}

MotionSequence Motion::Sequence()
{
    // Registered while still empty; callers fill it through the handle before it first advances.
    // It has no target unless one is set, as Jump does.
    auto sequence = std::make_shared<TweenSequence>();
    TweenManager::Get().Add(sequence);
    return MotionSequence(sequence);
}

int Motion::KillAll(bool complete)
{
    return TweenManager::Get().KillAll(complete);
}

// The transform functions above use the Transform itself as target, so that is the object to pass
// for them.
int Motion::Kill(const Object& target, bool complete)
{
    return TweenManager::Get().KillTarget(target, complete);
}

float Motion::EasedValue(float from, float to, float fraction, const Easing& easing)
{
    return Easing::EasedValue(from, to, fraction, easing);
}

// Works in two passes with the same tag and letter rules: the first counts the visible letters,
// the second copies until the share is reached. Half of "<b>Hi</b> yo" is 2 of 5 letters, giving
// "<b>Hi</b>".
std::string Motion::TypedPrefix(const std::string& text, float fraction, bool richText)
{
    // Visible letters (UTF-8 code points outside tags).
    size_t visible = 0;
    for (size_t i = 0; i < text.size();)
    {
        const size_t tag = richText ? TagEnd(text, i) : std::string::npos;
        if (tag != std::string::npos)
        {
            i = tag;
            continue;
        }
        i += Utf8Length(static_cast<unsigned char>(text[i]));
        ++visible;
    }
    // Partial letters round down, so half of 5 shows 2. The small addition keeps a product that
    // lands just under a whole number, such as 2.99999, from losing a letter.
    const auto shown = static_cast<size_t>(std::floor(Mathf::Clamp01(fraction) * static_cast<float>(visible) + 1e-4f));

    std::string out;
    std::vector<std::string> open; // tags opened and not yet closed
    size_t letters = 0;
    for (size_t i = 0; i < text.size();)
    {
        const size_t tag = richText ? TagEnd(text, i) : std::string::npos;
        if (tag != std::string::npos)
        {
            // When all letters are shown the copying goes on, so trailing tags are kept as
            // written. At fraction 0 a leading tag stops the loop and the result is empty.
            if (letters == shown && shown < visible) break; // tags past the last shown letter wait for their text
            const std::string_view markup(text.data() + i, tag - i);
            if (markup.starts_with("</"))
            {
                // A closing tag that does not match the innermost open one is still copied, but
                // leaves the list unchanged.
                if (!open.empty() && open.back() == TagName(markup)) open.pop_back();
            }
            else
                open.push_back(TagName(markup));
            out.append(markup);
            i = tag;
            continue;
        }
        if (letters == shown) break;
        // Limits a sequence cut off at the end of the text to the bytes that exist. The first pass
        // counts such a remainder as one letter too, so the totals agree.
        const size_t n = std::min(Utf8Length(static_cast<unsigned char>(text[i])), text.size() - i);
        out.append(text, i, n);
        i += n;
        ++letters;
    }
    // Closes the innermost tag first: after "<b><i>x" this adds "</i></b>", so each step is
    // balanced markup for text whose tags nest properly.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        out += "</" + *it + ">";
    return out;
}

} // namespace engine
