#pragma once
// The screen of the running engine. Headless, its values come from settings (SetResolution and friends, or
// ApplySettings with a JSON object); defaults 1920 x 1080, 160 dpi, safe area = whole screen.

#include "engine/core/Math.h"

#include <nlohmann/json.hpp>

namespace engine
{

enum class ScreenOrientation
{
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation,
};

class Screen
{
public:
    static int width();
    static int height();
    static float dpi();
    // dpi / 160 (1 on a 160 dpi screen).
    static float density();
    // In pixels from the bottom-left corner; the whole screen unless set.
    static Rect safeArea();
    static ScreenOrientation orientation();

    static void SetResolution(int width, int height); // at least 1 × 1 (logged); the safe area follows unless set
    static void SetDpi(float dpi);
    static void SetSafeArea(const Rect& area); // clipped to the screen
    static void SetOrientation(ScreenOrientation orientation);
    // Keys "width", "height", "dpi", "safeArea" {x, y, width, height}, "orientation" (name); others ignored.
    static void ApplySettings(const nlohmann::json& settings);
};

class QualitySettings
{
public:
    // Level-of-detail bias (default 1); kept by the engine across scene loads.
    static float lodBias();
    static void SetLodBias(float bias); // > 0; other values logged, no change
};

} // namespace engine
