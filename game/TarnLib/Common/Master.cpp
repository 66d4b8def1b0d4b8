/*
 * Gathers stateless helpers for interface objects, text and device queries; nothing is kept
 * between calls. The duration formatters share one splitter that breaks a time into days, hours,
 * minutes and seconds. Those with several layouts choose one by comparing the unrounded input, not
 * the split parts. The binding check resolves each target through the type registry and reports
 * the entries that could not be called.
 */
#include "game/TarnLib/Common/Master.h"

#include "engine/core/Reflection.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/media/Application.h"
#include "engine/ui/ScreenMetrics.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace Tarn_Library::Common
{
namespace
{

// Parts of one duration, not totals: hours stay below 24, minutes and seconds below 60, and only
// days grows with the input, hence its wider type.
struct Duration
{
    long long days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
};

// Components of a duration, rounded to whole milliseconds first; negative durations count as zero.
Duration Split(double totalSeconds)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also
    // gives a zero duration.
    if (!(totalSeconds > 0)) return {};
    // The cap keeps the product at 9.0e18, just inside the range of long long. Rounding to
    // milliseconds first absorbs float noise: 3661.9996 becomes 3662000 ms and splits into 1 h, 1
    // min, 2 s.
    const long long ms = std::llround(std::min(totalSeconds, 9.0e15) * 1000.0);
    const long long whole = ms / 1000;
    return {whole / 86400, static_cast<int>(whole / 3600 % 24), static_cast<int>(whole / 60 % 60),
            static_cast<int>(whole % 60)};
}

std::string D2(long long value)
{
    return engine::Format("D2", value);
}

// The binding has a live target whose class is found by its full name and has a public method of that name; a
// named component must be on the target's object.
bool BindingCallable(const engine::EditorBinding& binding)
{
    engine::Object* target = binding.target.Get();
    if (!target) return false;
    const engine::TypeInfo* type = nullptr;
    if (binding.component.empty() || binding.component == "GameObject")
        type = engine::Registry::Of(*target);
    else
    {
        // The named class is looked up on its own, and the object to search comes from the target,
        // which may be the object itself or one of its components.
        type = engine::Registry::Find(binding.component);
        auto* object = dynamic_cast<engine::SceneObject*>(target);
        if (auto* c = dynamic_cast<engine::Component*>(target)) object = &c->gameObject();
        const auto hasComponent = [&]
        {
            // IsA also accepts a component derived from the named class.
            for (const auto& c : object->components())
                if (const engine::TypeInfo* t = c->typeInfo(); t && type && t->IsA(*type)) return true;
            return false;
        };
        // The null test must come first, because the lambda dereferences object.
        if (!object || !hasComponent()) return false;
    }
    return type != nullptr && engine::Registry::Find(type->fullName()) != nullptr &&
           type->HasPublicMethod(binding.method);
}

std::string Clock(const Duration& d)
{
    return D2(d.hours) + ":" + D2(d.minutes) + ":" + D2(d.seconds);
}

} // namespace

engine::EventToken Master::AddEventTriggerListener(engine::EventTrigger& trigger, engine::EventTriggerType type,
                                                   std::function<void()> callback)
{
    // Listeners of one type share the first entry found for it; a new entry is added only when
    // there is none.
    for (auto& entry : trigger.triggers)
        if (entry.eventID == type) return entry.callback.AddListener(std::move(callback));
    return trigger.Add(type).AddListener(std::move(callback));
}

void Master::RemoveEventTriggerListener(engine::EventTrigger& trigger, engine::EventTriggerType type,
                                        engine::EventToken callback)
{
    // Stops at the first entry of the type, the same one AddEventTriggerListener appends to. The
    // entry stays in the list even when it has no listeners left.
    for (auto& entry : trigger.triggers)
        if (entry.eventID == type)
        {
            entry.callback.RemoveListener(callback);
            return;
        }
}

void Master::RemoveAllEventTriggerListener(engine::EventTrigger& trigger, engine::EventTriggerType type)
{
    // Removes the entries themselves, with every callback they hold, so a later add for this type
    // creates a new one.
    std::erase_if(trigger.triggers, [type](const engine::EventTriggerEntry& e) { return e.eventID == type; });
}

engine::Canvas* Master::GetTopmostCanvas(const engine::Component& component)
{
    const std::vector<engine::Canvas*> canvases = component.gameObject().GetComponentsInParent<engine::Canvas>();
    // Relies on the list running from the object up towards the root, which puts the topmost
    // canvas last.
    return canvases.empty() ? nullptr : canvases.back();
}

engine::Canvas* Master::GetNearestCanvas(const engine::Component& component)
{
    return component.GetComponentInParent<engine::Canvas>();
}

// Changes the pivot without moving the rect on screen, by shifting the position against the jump
// the new pivot causes. For an unscaled, unrotated 100 by 50 rect going from pivot (0, 0) to (0.5,
// 0.5), the offset is (-50, -25), so the anchored position moves by (50, 25).
void Master::SetPivot(engine::RectTransform& rect, const engine::Vector2& pivot)
{
    const engine::Vector2 size = rect.rect().size();
    const engine::Vector2 deltaPivot = rect.pivot() - pivot;
    const engine::Vector3 scale = rect.transform().localScale();
    const engine::Vector3 offset = rect.transform().localRotation() *
                                   engine::Vector3(deltaPivot.x * size.x * scale.x, deltaPivot.y * size.y * scale.y, 0);
    rect.SetPivot(pivot);
    // The layout drives the local x and y: move the anchored position; z is the transform's own.
    rect.SetAnchoredPosition(rect.anchoredPosition() - engine::Vector2(offset.x, offset.y));
    // Read only after the anchored position is set, so writing the vector back does not undo the x
    // and y just moved.
    engine::Vector3 local = rect.transform().localPosition();
    local.z -= offset.z;
    rect.transform().SetLocalPosition(local);
}

void Master::ChangeAlpha(engine::Graphic& graphic, float a)
{
    graphic.SetAlpha(a);
}

void Master::ChangeAlpha(engine::SpriteRenderer& renderer, float a)
{
    engine::Color color = renderer.color();
    color.a = a;
    renderer.SetColor(color);
}

engine::SceneObject* Master::GetChildByName(engine::SceneObject& parent, std::string_view childName)
{
    engine::SceneObject* found = nullptr;
    parent.VisitTree(true,
                     [&](const engine::SceneObject& o)
                     {
                         if (o.name() != childName) return true;
                         // The visitor receives const objects, but the caller passed the tree as
                         // mutable, so casting const away is allowed.
                         found = const_cast<engine::SceneObject*>(&o);
                         return false;
                     });
    return found;
}

// The layout grows with the value: 45 gives "45", 75 gives "01:15", 3661 gives "01:01:01" and
// 90061 gives "1d 01:01:01". Fractions are cut off.
std::string Master::ConvertSecond(float second)
{
    const Duration d = Split(second);
    if (second <= 59) return D2(d.seconds);
    if (second < 3600) return D2(d.minutes) + ":" + D2(d.seconds);
    if (second <= 86399) return Clock(d);
    return engine::ToText(d.days) + "d " + Clock(d);
}

// Hours and days are dropped rather than carried into the minutes, so 3661 gives "01:01".
std::string Master::ConvertSecond2(float second)
{
    const Duration d = Split(second);
    return D2(d.minutes) + ":" + D2(d.seconds);
}

std::string Master::ConvertSecondWithPara(float second)
{
    const Duration d = Split(second);
    // Below a minute the raw number is printed, so a fraction stays visible; the longer layouts
    // use the split whole parts, as in "01m 15s" for 75.
    if (second < 60) return engine::ToText(second) + "s";
    if (second < 3600) return engine::FormatComposite("{0:D2}m {1:D2}s", d.minutes, d.seconds);
    if (second < 86400) return engine::FormatComposite("{0:D2}h {1:D2}m {2:D2}s", d.hours, d.minutes, d.seconds);
    return "> 2 days";
}

// Parts that are zero are left out above 59 minutes: 60 gives "1h", 90 gives "1h 30m" and 1500
// gives "1d 1h".
std::string Master::ConvertMinute(float minute)
{
    if (minute <= 59) return engine::ToText(minute) + "m";
    // Widened to double before multiplying, so the product is not rounded to float precision.
    const Duration d = Split(static_cast<double>(minute) * 60.0);
    std::string text;
    if (minute < 1440)
        text = engine::ToText(d.hours) + "h";
    else
    {
        text = engine::ToText(d.days) + "d";
        if (d.hours != 0) text += " " + engine::ToText(d.hours) + "h";
    }
    if (d.minutes != 0) text += " " + engine::ToText(d.minutes) + "m";
    return text;
}

bool Master::IsAndroid()
{
    return engine::Application::platform() == engine::RuntimePlatform::Android;
}

bool Master::IsPortrait()
{
    const engine::ScreenMetrics* screen = engine::ScreenMetrics::Current();
    // A square screen does not count as portrait, and neither does a missing screen.
    return screen != nullptr && screen->width() < screen->height();
}

bool Master::HasTouchScreen()
{
    return engine::Input::primaryPointerHeld();
}

// Returns positions in the given list, in ascending order; an empty result means that every
// binding can be called.
std::vector<int> Master::DetectBindingErrors(const std::vector<engine::EditorBinding>& bindings)
{
    std::vector<int> errors;
    for (size_t i = 0; i < bindings.size(); ++i)
        if (!BindingCallable(bindings[i])) errors.push_back(static_cast<int>(i));
    return errors;
}

// Makes a lower-case identifier of at most 30 characters. Only one leading digit is removed, so
// "12 Big-Cats" becomes "2_bigcats".
std::string Master::ConvertString(std::string_view text)
{
    // 1.
    if (text.empty()) return "";
    // 2.
    if (std::isdigit(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    std::string out;
    for (const char ch : text)
    {
        // 3.
        const char c = ch == ' ' ? '_' : ch;
        // 4.
        const auto u = static_cast<unsigned char>(c);
        // The range test drops every byte of a multi-byte UTF-8 character, whatever the locale
        // says about letters.
        if (!((u < 0x80 && std::isalnum(u)) || c == '_')) continue;
        // 5.
        out += static_cast<char>(std::tolower(u));
        // The limit counts characters kept, not characters read, so dropped ones do not use it up.
        if (out.size() == 30) break;
    }
    return out;
}

// The hash sign is added here, so hexaColor is passed without one; both texts are inserted as
// given.
std::string Master::ColorRichText(std::string_view st, std::string_view hexaColor)
{
    return "<color=#" + std::string(hexaColor) + ">" + std::string(st) + "</color>";
}

} // namespace Tarn_Library::Common
