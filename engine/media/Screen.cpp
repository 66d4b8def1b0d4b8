/*
 * Keeps the screen's size, dpi, safe area, orientation and LOD bias in a ScreenState service of
 * the running engine, which Screen and QualitySettings share. Getters go through Read, which falls
 * back to constant defaults when no engine runs. Setters go through State, which then logs the
 * caller's name and returns null, so the call has no effect. Safe area and orientation stay empty
 * until set and are otherwise worked out from the size. A safe area is clipped to the size in
 * force at that moment, so the size has to be set first.
 */
#include "engine/media/Screen.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

#include <cmath>
#include <optional>

namespace engine
{
namespace
{

class ScreenState final : public EngineService
{
public:
    // Needed for the static defaults in Read, which exist without an engine.
    ScreenState() = default;
    explicit ScreenState(Engine&) {}
    int width = 1920;
    int height = 1080;
    float dpi = 160;
    std::optional<Rect> safeArea;
    std::optional<ScreenOrientation> orientation;
    float lodBias = 1;
};

ScreenState* State(const char* caller)
{
    Engine* e = Engine::TryCurrent();
    if (!e)
    {
        Log::Errorf("{}: no engine is running", caller);
        return nullptr;
    }
    return &e->Service<ScreenState>();
}

const ScreenState& Read()
{
    static const ScreenState defaults;
    Engine* e = Engine::TryCurrent();
    return e ? e->Service<ScreenState>() : defaults;
}

} // namespace

int Screen::width()
{
    return Read().width;
}
int Screen::height()
{
    return Read().height;
}
float Screen::dpi()
{
    return Read().dpi;
}
float Screen::density()
{
    return Read().dpi / 160.0f;
}

Rect Screen::safeArea()
{
    const ScreenState& s = Read();
    return s.safeArea ? *s.safeArea : Rect(0, 0, static_cast<float>(s.width), static_cast<float>(s.height));
}

ScreenOrientation Screen::orientation()
{
    const ScreenState& s = Read();
    if (s.orientation) return *s.orientation;
    // With no orientation set, the shape decides: 1920 x 1080 is landscape, 1080 x 1920 portrait,
    // and a square screen counts as landscape.
    return s.width >= s.height ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
}

void Screen::SetResolution(int width, int height)
{
    ScreenState* s = State("Screen::SetResolution");
    if (!s) return;
    if (width < 1 || height < 1) Log::Errorf("Screen::SetResolution: {} x {} clamped to at least 1 x 1", width, height);
    s->width = std::max(1, width);
    s->height = std::max(1, height);
    // A stored area may now reach past the new size, so it is clipped again. The clipped area
    // replaces the old one: enlarging the screen later does not bring the cut part back.
    if (s->safeArea) SetSafeArea(*s->safeArea);
}

void Screen::SetDpi(float dpi)
{
    ScreenState* s = State("Screen::SetDpi");
    if (!s) return;
    // The isfinite test is needed for NaN, for which dpi <= 0 is false.
    if (!std::isfinite(dpi) || dpi <= 0)
    {
        Log::Errorf("Screen::SetDpi: {} is not a positive dpi; unchanged", dpi);
        return;
    }
    s->dpi = dpi;
}

void Screen::SetSafeArea(const Rect& area)
{
    ScreenState* s = State("Screen::SetSafeArea");
    if (!s) return;
    const float w = static_cast<float>(s->width), h = static_cast<float>(s->height);
    // Each edge is clamped by itself, not the width or height. On a 1920 wide screen, edges -50
    // and 2000 become 0 and 1920; an area wholly to the right ends up with both edges at 1920 and
    // zero width.
    const float left = Mathf::Clamp(area.xMin(), 0.0f, w), right = Mathf::Clamp(area.xMax(), 0.0f, w);
    const float bottom = Mathf::Clamp(area.yMin(), 0.0f, h), top = Mathf::Clamp(area.yMax(), 0.0f, h);
    s->safeArea = Rect::MinMaxRect(left, bottom, right, top);
}

void Screen::SetOrientation(ScreenOrientation orientation)
{
    if (ScreenState* s = State("Screen::SetOrientation")) s->orientation = orientation;
}

void Screen::ApplySettings(const nlohmann::json& j)
{
    if (!j.is_object())
    {
        Log::Error("Screen::ApplySettings: expected an object");
        return;
    }
    // Gives the fallback for a missing key silently and for a non-number with a log. Callers pass
    // the current value as the fallback, so a bad entry changes nothing.
    const auto number = [&](const char* key, float fallback)
    {
        const auto it = j.find(key);
        if (it == j.end()) return fallback;
        if (!it->is_number())
        {
            Log::Errorf("Screen::ApplySettings: \"{}\" is not a number; ignored", key);
            return fallback;
        }
        return it->get<float>();
    };
    // Comes before the safe area, which is clipped against the new size. Fractions are cut off by
    // the cast: 1280.7 becomes 1280.
    SetResolution(static_cast<int>(number("width", static_cast<float>(width()))),
                  static_cast<int>(number("height", static_cast<float>(height()))));
    if (j.contains("dpi")) SetDpi(number("dpi", dpi()));
    if (const auto it = j.find("safeArea"); it != j.end())
    {
        if (it->is_object())
            SetSafeArea(
                Rect(it->value("x", 0.0f), it->value("y", 0.0f), it->value("width", 0.0f), it->value("height", 0.0f)));
        else
            Log::Error("Screen::ApplySettings: \"safeArea\" is not an object; ignored");
    }
    // A value that is not a string is skipped without a log; an unknown name is logged and leaves
    // the orientation as it was.
    if (const auto it = j.find("orientation"); it != j.end() && it->is_string())
    {
        static const std::pair<const char*, ScreenOrientation> names[] = {
            {"Portrait", ScreenOrientation::Portrait},
            {"PortraitUpsideDown", ScreenOrientation::PortraitUpsideDown},
            {"LandscapeLeft", ScreenOrientation::LandscapeLeft},
            {"LandscapeRight", ScreenOrientation::LandscapeRight},
            {"AutoRotation", ScreenOrientation::AutoRotation}};
        bool known = false;
        const std::string wanted = it->get<std::string>();
        for (const auto& [name, value] : names)
            if (wanted == name)
            {
                SetOrientation(value);
                known = true;
            }
        if (!known) Log::Errorf("Screen::ApplySettings: unknown orientation {}", it->dump());
    }
}

float QualitySettings::lodBias()
{
    return Read().lodBias;
}

void QualitySettings::SetLodBias(float bias)
{
    ScreenState* s = State("QualitySettings::SetLodBias");
    if (!s) return;
    if (!std::isfinite(bias) || bias <= 0)
    {
        Log::Errorf("QualitySettings::SetLodBias: {} is not positive; unchanged", bias);
        return;
    }
    s->lodBias = bias;
}

} // namespace engine
