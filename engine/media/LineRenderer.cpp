/*
 * Holds the bounds-checked access to a line's point list and registers its fields for reflection.
 * SetPosition only overwrites existing points, so the list must first be sized with
 * SetPositionCount or filled with SetPositions.
 */
#include "engine/media/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace engine
{

void LineRenderer::SetPositionCount(int count)
{
    if (count < 0)
    {
        Log::Errorf("LineRenderer on '{}': position count {} is negative; using 0", gameObject().name(), count);
        count = 0;
    }
    // Points below the new count keep their values: going from 2 to 4 leaves the first two as they
    // were.
    positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, const Vector3& position)
{
    // The negative test must come before the cast to size_t, where -1 would become a huge index.
    // On an empty line every index is refused, and the message shows the range as 0..-1.
    if (index < 0 || index >= positionCount())
    {
        Log::Errorf("LineRenderer on '{}': SetPosition index {} is out of range 0..{}", gameObject().name(), index,
                    positionCount() - 1);
        return;
    }
    positions_[static_cast<size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const
{
    if (index < 0 || index >= positionCount())
    {
        Log::Errorf("LineRenderer on '{}': GetPosition index {} is out of range 0..{}", gameObject().name(), index,
                    positionCount() - 1);
        return {};
    }
    return positions_[static_cast<size_t>(index)];
}

// The friend declaration in LineRenderer gives this specialization access to the private members
// the table below needs.
template <> struct FieldAccess<LineRenderer>
{
    static constexpr auto positions = &LineRenderer::positions_;
    static constexpr auto useWorldSpace = &LineRenderer::useWorldSpace_;
    static constexpr auto loop = &LineRenderer::loop_;
    static constexpr auto startWidth = &LineRenderer::startWidth_;
    static constexpr auto endWidth = &LineRenderer::endWidth_;
    static constexpr auto startColor = &LineRenderer::startColor_;
    static constexpr auto endColor = &LineRenderer::endColor_;
};

ZK_REFLECT(LineRenderer, Behaviour)
    .field("positions", FieldAccess<LineRenderer>::positions)
    .field("useWorldSpace", FieldAccess<LineRenderer>::useWorldSpace)
    .field("loop", FieldAccess<LineRenderer>::loop)
    .field("startWidth", FieldAccess<LineRenderer>::startWidth)
    .field("endWidth", FieldAccess<LineRenderer>::endWidth)
    .field("startColor", FieldAccess<LineRenderer>::startColor)
    .field("endColor", FieldAccess<LineRenderer>::endColor);

} // namespace engine
