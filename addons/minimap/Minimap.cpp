/*
 * Keeps a list of highlighted items and writes a map position and icon yaw into each. AddHighlight
 * places an item at once, and LateUpdate places the live ones again each frame. The list holds
 * references that can go empty when an item is destroyed, so readers skip those and changes to the
 * list sweep them out.
 */
#include "addons/minimap/Minimap.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

#include <algorithm>

namespace addons::minimap
{

void MinimapRenderer::AddHighlight(MinimapItem& item)
{
    if (ContainsHighlight(item)) return;
    std::erase_if(highlights_, [](const engine::Ref<MinimapItem>& i) { return !i; });
    highlights_.emplace_back(item);
    Place(item);
}

void MinimapRenderer::RemoveHighlight(MinimapItem& item)
{
    if (!ContainsHighlight(item))
    {
        engine::Log::Warningf("Minimap: {} is not highlighted; remove ignored", item.name());
        return;
    }
    std::erase_if(highlights_, [&](const engine::Ref<MinimapItem>& i) { return !i || i.Get() == &item; });
}

bool MinimapRenderer::ContainsHighlight(const MinimapItem& item) const
{
    return std::any_of(highlights_.begin(), highlights_.end(),
                       [&](const engine::Ref<MinimapItem>& i) { return i.Get() == &item; });
}

std::vector<MinimapItem*> MinimapRenderer::highlights() const
{
    std::vector<MinimapItem*> out;
    for (const auto& i : highlights_)
        if (i) out.push_back(i.Get());
    return out;
}

void MinimapRenderer::Place(MinimapItem& item) const
{
    const engine::Vector3 centre = cameraNode ? cameraNode->position() : transform().position();
    const engine::Vector3 offset = item.transform().position() - centre;
    // Height is ignored: an item 10 along x and -5 along z from the centre, at mapScale 2, lands
    // at (20, -10).
    item.mapPosition_ = {offset.x * mapScale, offset.z * mapScale};
    const engine::Transform& reference = item.rotationReference ? *item.rotationReference : item.transform();
    item.iconYaw_ = reference.eulerAngles().y;
}

void MinimapRenderer::LateUpdate()
{
    // highlights() returns a fresh list of live items, so no empty reference reaches Place.
    for (MinimapItem* item : highlights())
        Place(*item);
}

ZK_REFLECT(MinimapItem, engine::Behaviour).field("rotationReference", &MinimapItem::rotationReference);
ZK_REFLECT(MinimapRenderer, engine::Behaviour)
    .field("cameraNode", &MinimapRenderer::cameraNode)
    .field("mapScale", &MinimapRenderer::mapScale);

} // namespace addons::minimap
