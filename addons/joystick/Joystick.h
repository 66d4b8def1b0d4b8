#pragma once
// The on-screen stick: a UI object (with a raycast-target graphic) dragged by a finger. Horizontal and vertical
// run -1..1: the drag's offset from where the finger went down, in canvas units, over movementRange, each axis
// clamped. Lifting the finger or Reset() brings both back to 0. Found by name ("Movement").

#include "engine/core/Component.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"

#include <string>
#include <string_view>

namespace addons::joystick
{

class Joystick final : public engine::Behaviour,
                       public engine::IPointerDownHandler,
                       public engine::IDragHandler,
                       public engine::IPointerUpHandler
{
public:
    // ---- Editor fields -------------------------------------------------------------------------------------
    std::string joystickName = "Movement";
    float movementRange = 100;                 // canvas units of drag for a full deflection
    engine::Ref<engine::RectTransform> handle; // moved with the finger, within the range (optional)

    Joystick();
    ~Joystick() override;
    Joystick(const Joystick&) = delete;
    Joystick& operator=(const Joystick&) = delete;

    // ---- State ---------------------------------------------------------------------------------------------
    float horizontal() const { return value_.x; }
    float vertical() const { return value_.y; }
    bool isHeld() const { return held_; }
    // Both axes to 0 and the handle home; a finger still down must lift and press again to steer.
    void Reset();

    // The live stick of that name (the latest woken); none when absent.
    static Joystick* Find(std::string_view name);

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDisable() override { Reset(); }

private:
    void SetOffset(const engine::Vector2& canvasOffset);

    engine::Vector2 value_;
    bool held_ = false;
    int pointerId_ = 0;
};

} // namespace addons::joystick
