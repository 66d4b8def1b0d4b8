#pragma once
// The minimap: a renderer on a UI object whose children (cover, frame, icons) may be reordered freely, a camera
// node that the map centres on (the game parents it to the hero), and items, markers on world objects. Each
// frame (late step) the renderer places every item on the map: its offset from the camera node on the ground
// plane times mapScale, north up, and its icon turned by the yaw of its rotation reference (the item's own
// node when none). Highlighted items are the ones the map shows as goals.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <vector>

namespace engine
{
class Transform;
}

namespace addons::minimap
{

class MinimapItem final : public engine::Behaviour
{
public:
    // Whose yaw turns the icon; none: this item's node.
    engine::Ref<engine::Transform> rotationReference;

    // Where the renderer placed it last (map units from the map's centre) and the icon's turn in degrees.
    engine::Vector2 mapPosition() const { return mapPosition_; }
    float iconYaw() const { return iconYaw_; }

private:
    friend class MinimapRenderer;
    engine::Vector2 mapPosition_;
    float iconYaw_ = 0;
};

class MinimapRenderer final : public engine::Behaviour
{
public:
    // ---- Editor fields -------------------------------------------------------------------------------------
    engine::Ref<engine::Transform> cameraNode; // the map's centre
    float mapScale = 1;                        // map units per metre

    // ---- Highlights ----------------------------------------------------------------------------------------
    // Adding an item already there does nothing; removing one that is not there is one warning, no change.
    void AddHighlight(MinimapItem& item);
    void RemoveHighlight(MinimapItem& item);
    bool ContainsHighlight(const MinimapItem& item) const;
    // Live highlighted items, in adding order.
    std::vector<MinimapItem*> highlights() const;

    // Places one item now (as the late step does for every item).
    void Place(MinimapItem& item) const;

    void LateUpdate() override;

private:
    std::vector<engine::Ref<MinimapItem>> highlights_;
};

} // namespace addons::minimap
