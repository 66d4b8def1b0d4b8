/*
 * Keeps a number within a range and lets a pointer drive it. A press or drag is turned into a
 * point in the rect, then a fraction of its length, then a value. Code and pointer changes all end
 * in Set, which clamps, compares and only then raises the event.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

namespace engine
{

float Slider::Clamp(float value) const
{
    float v = Mathf::Clamp(value, minValue_, maxValue_);
    // Halves round away from zero: 2.5 becomes 3 in a range of 0 to 10.
    if (wholeNumbers_) v = std::round(v);
    return v;
}

void Slider::Set(float value, bool notify)
{
    const float next = Clamp(value);
    // Compared after clamping, so dragging on past an end, or within one whole-number step, raises
    // no further events.
    if (next == value_) return;
    value_ = next;
    if (notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const
{
    // An empty range has no length to divide by.
    if (minValue_ == maxValue_) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value_);
}

void Slider::SetNormalizedValue(float fraction)
{
    SetValue(Mathf::Lerp(minValue_, maxValue_, fraction));
}

void Slider::SetMinValue(float value)
{
    minValue_ = value;
    // Fits the current value to the new limit, with an event if it moves: at 0.2, raising the
    // minimum to 0.5 makes the value 0.5.
    SetValue(value_);
}

void Slider::SetMaxValue(float value)
{
    maxValue_ = value;
    SetValue(value_);
}

void Slider::SetWholeNumbers(bool on)
{
    wholeNumbers_ = on;
    SetValue(value_);
}

void Slider::SetFromPointer(const Vector2& screenPoint, const Camera* camera)
{
    const RectTransform* rt = GetComponent<RectTransform>();
    Vector2 local;
    if (!rt || !RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, camera, local)) return;
    const Rect r = rt->rect();
    const bool horizontal = direction_ == SliderDirection::LeftToRight || direction_ == SliderDirection::RightToLeft;
    const float extent = horizontal ? r.width : r.height;
    // A rect without length along the slide axis cannot give a fraction, so the value stays.
    if (extent <= 0) return;
    // In a rect 200 wide with a centred pivot, xMin is -100, so local x = 50 gives 150 / 200 =
    // 0.75. RightToLeft turns that into 0.25, which is 2.5 in a range of 0 to 10.
    float fraction = Mathf::Clamp01(horizontal ? (local.x - r.xMin()) / extent : (local.y - r.yMin()) / extent);
    if (direction_ == SliderDirection::RightToLeft || direction_ == SliderDirection::TopToBottom)
        fraction = 1 - fraction;
    SetNormalizedValue(fraction);
}

void Slider::OnPointerDown(PointerEventData& eventData)
{
    // The base records the press first; overriding without this call would leave IsPressed false.
    Selectable::OnPointerDown(eventData);
    if (IsInteractable()) SetFromPointer(eventData.position, eventData.pressEventCamera.Get());
}

void Slider::OnDrag(PointerEventData& eventData)
{
    // Uses the camera of the press, so the whole drag is measured through the same view.
    if (IsInteractable()) SetFromPointer(eventData.position, eventData.pressEventCamera.Get());
}

template <> struct FieldAccess<Slider>
{
    static constexpr auto minValue = &Slider::minValue_;
    static constexpr auto maxValue = &Slider::maxValue_;
    static constexpr auto wholeNumbers = &Slider::wholeNumbers_;
    static constexpr auto value = &Slider::value_;
    static constexpr auto direction = &Slider::direction_;
};

using SliderFields = FieldAccess<Slider>;
ZK_REFLECT(Slider, Selectable)
    .field("minValue", SliderFields::minValue)
    .field("maxValue", SliderFields::maxValue)
    .field("wholeNumbers", SliderFields::wholeNumbers)
    .field("value", SliderFields::value)
    .field("direction", SliderFields::direction)
    .field("onValueChanged", &Slider::onValueChanged);

} // namespace engine
