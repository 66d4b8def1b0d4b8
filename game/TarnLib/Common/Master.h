#pragma once
// Static helpers for scene objects, time texts, platform tests, editor-bound events and texts.

#include "engine/assets/SceneManager.h"
#include "engine/core/EditorEvent.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRenderer.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarn_Library::Common
{

class Master
{
public:
    // ---- Event triggers -----------------------------------------------------------------------------------
    // Adds the callback to the first entry of that type, or to a new entry when there is none; the token
    // removes it again.
    static engine::EventToken AddEventTriggerListener(engine::EventTrigger& trigger, engine::EventTriggerType type,
                                                      std::function<void()> callback);
    // Removes the callback from the first entry of that type; nothing when there is none.
    static void RemoveEventTriggerListener(engine::EventTrigger& trigger, engine::EventTriggerType type,
                                           engine::EventToken callback);
    // Removes every entry of that type.
    static void RemoveAllEventTriggerListener(engine::EventTrigger& trigger, engine::EventTriggerType type);

    // ---- Objects ------------------------------------------------------------------------------------------
    // The first object named childName, depth first from the parent itself, inactive ones included.
    static engine::SceneObject* GetChildByName(engine::SceneObject& parent, std::string_view childName);
    // Every T on the active scene's roots and their descendants, inactive ones included, root by root.
    template <class T> static std::vector<T*> FindAllObjectsOfType()
    {
        std::vector<T*> out;
        for (const engine::SceneObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            for (T* found : root->GetComponentsInChildren<T>(true))
                out.push_back(found);
        return out;
    }

    // The outermost, and the closest, canvas on the component's object and its active ancestors; none outside one.
    static engine::Canvas* GetTopmostCanvas(const engine::Component& component);
    static engine::Canvas* GetNearestCanvas(const engine::Component& component);
    // Changes the pivot without moving the rect on screen.
    static void SetPivot(engine::RectTransform& rect, const engine::Vector2& pivot);
    // Sets the colour's alpha, keeping red, green and blue (images and texts are graphics).
    static void ChangeAlpha(engine::Graphic& graphic, float a);
    static void ChangeAlpha(engine::SpriteRenderer& renderer, float a);

    // ---- Time texts (components of a duration: days, hours 0-23, minutes, seconds) ------------------------
    // "ss" up to 59 s, "mm:ss" below an hour, "hh:mm:ss" below a day, then "<days>d hh:mm:ss".
    static std::string ConvertSecond(float second);
    // "mm:ss" of the minutes and seconds components; hours are dropped.
    static std::string ConvertSecond2(float second);
    // "5s", "02m 05s", "01h 02m 05s"; "> 2 days" from one day on.
    static std::string ConvertSecondWithPara(float second);
    // "45m", "1h 30m", "1d 1h", "2d", "1d 1m".
    static std::string ConvertMinute(float minute);

    // ---- Platform -----------------------------------------------------------------------------------------
    // True on Android (the development editor here runs on Linux, so it never counts).
    static bool IsAndroid();
    // The screen is narrower than it is high.
    static bool IsPortrait();
    // The primary pointer (first touch or left mouse button) is held down.
    static bool HasTouchScreen();

    // ---- Editor-bound events ------------------------------------------------------------------------------
    // Indices of the bindings that cannot be called: no target, a class not found by its full name, or no public
    // method of the binding's name on that class.
    template <class... Args> static std::vector<int> DetectBoundEventError(const engine::EditorEvent<Args...>& e)
    {
        return DetectBindingErrors(e.bindings);
    }
    static std::vector<int> DetectBindingErrors(const std::vector<engine::EditorBinding>& bindings);

    // ---- Texts --------------------------------------------------------------------------------------------
    // Identifier form for analytics values: one leading digit dropped, blanks to '_', only [a-zA-Z0-9_] kept,
    // lower case, at most 30 characters ("Google Ads" -> "google_ads", "1st Network!" -> "st_network").
    static std::string ConvertString(std::string_view text);
    // "<color=#" + hexaColor + ">" + st + "</color>".
    static std::string ColorRichText(std::string_view st, std::string_view hexaColor);
};

} // namespace Tarn_Library::Common
