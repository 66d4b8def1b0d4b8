#pragma once
// A value between a minimum and a maximum, set from code or by pressing and dragging along the slider's rect.
// A change of the value raises onValueChanged(new value); SetValueWithoutNotify changes it silently.

#include "engine/core/EditorEvent.h"
#include "engine/ui/Selectable.h"

namespace engine
{

class Camera;

enum class SliderDirection
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

class Slider final : public Selectable, public IDragHandler
{
public:
    // Bound in data ("onValueChanged") and by runtime listeners.
    EditorEvent<float> onValueChanged;

    // Clamped to [minValue, maxValue], rounded when whole numbers are on.
    float value() const { return value_; }
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);
    float minValue() const { return minValue_; }
    void SetMinValue(float value);
    float maxValue() const { return maxValue_; }
    void SetMaxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void SetWholeNumbers(bool on);
    SliderDirection direction() const { return direction_; }
    void SetDirection(SliderDirection direction) { direction_ = direction; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    friend struct FieldAccess<Slider>;
    void Set(float value, bool notify);
    float Clamp(float value) const;
    void SetFromPointer(const Vector2& screenPoint, const Camera* camera);

    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
    SliderDirection direction_ = SliderDirection::LeftToRight;
};

} // namespace engine
