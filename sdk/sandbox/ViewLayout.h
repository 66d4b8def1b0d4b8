#pragma once
// Where a banner or MREC view sits: density-independent units from the screen's top-left corner.

#include "sdk/sandbox/SandboxConfig.h"

namespace sdk::sandbox
{

enum class Anchor
{
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Centered,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
    Custom, // x, y given
};

struct ViewLayout
{
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    bool visible = false; // shown on screen
    bool loaded = false;  // holds an ad
};

// Screen size in density-independent units.
inline float ScreenWidthDp(const ScreenSettings& s)
{
    return static_cast<float>(s.widthPx) / s.density;
}
inline float ScreenHeightDp(const ScreenSettings& s)
{
    return static_cast<float>(s.heightPx) / s.density;
}

// The top-left corner of a width x height view at a preset anchor (Custom keeps x, y).
inline void PlaceView(const ScreenSettings& s, Anchor anchor, ViewLayout& v)
{
    const float w = ScreenWidthDp(s), h = ScreenHeightDp(s);
    switch (anchor)
    {
    case Anchor::TopLeft:
        v.x = 0, v.y = 0;
        break;
    case Anchor::TopCenter:
        v.x = (w - v.width) / 2, v.y = 0;
        break;
    case Anchor::TopRight:
        v.x = w - v.width, v.y = 0;
        break;
    case Anchor::CenterLeft:
        v.x = 0, v.y = (h - v.height) / 2;
        break;
    case Anchor::Centered:
        v.x = (w - v.width) / 2, v.y = (h - v.height) / 2;
        break;
    case Anchor::CenterRight:
        v.x = w - v.width, v.y = (h - v.height) / 2;
        break;
    case Anchor::BottomLeft:
        v.x = 0, v.y = h - v.height;
        break;
    case Anchor::BottomCenter:
        v.x = (w - v.width) / 2, v.y = h - v.height;
        break;
    case Anchor::BottomRight:
        v.x = w - v.width, v.y = h - v.height;
        break;
    case Anchor::Custom:
        break;
    }
}

} // namespace sdk::sandbox
