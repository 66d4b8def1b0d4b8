#pragma once
// A polyline as state: its points (world or local space), widths and colours. Nothing is drawn headless.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine
{

template <class T> struct FieldAccess;

class LineRenderer final : public Behaviour
{
public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin or drops points from the end; negative counts are logged and give 0.
    void SetPositionCount(int count);
    // Out-of-range indices are logged: no change / the zero vector.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return positions_; }

    bool useWorldSpace() const { return useWorldSpace_; }
    void SetUseWorldSpace(bool on) { useWorldSpace_ = on; }
    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    float startWidth() const { return startWidth_; }
    void SetStartWidth(float width) { startWidth_ = width; }
    float endWidth() const { return endWidth_; }
    void SetEndWidth(float width) { endWidth_ = width; }
    Color startColor() const { return startColor_; }
    void SetStartColor(const Color& c) { startColor_ = c; }
    Color endColor() const { return endColor_; }
    void SetEndColor(const Color& c) { endColor_ = c; }

private:
    friend struct FieldAccess<LineRenderer>;
    std::vector<Vector3> positions_;
    bool useWorldSpace_ = true;
    bool loop_ = false;
    float startWidth_ = 1.0f;
    float endWidth_ = 1.0f;
    Color startColor_ = Color::white();
    Color endColor_ = Color::white();
};

} // namespace engine
