#pragma once
// Fits a panel's anchors to the screen's safe area when it is created. Each edge can be left where it is.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine
{
class RectTransform;
}

namespace Tarn_Library::Common
{

class SafeArea : public engine::Behaviour
{
public:
    engine::Ref<engine::RectTransform> Panel;
    // The safe area last applied.
    engine::Rect LastSafeArea{0, 0, 0, 0};
    bool applyTop = true;
    bool applyBot = true;
    bool applyRight = true;
    bool applyLeft = true;

    // Applies the screen's safe area when it differs from the one last applied.
    void Refresh();
    // The screen's safe area in pixels from the bottom-left.
    engine::Rect GetSafeArea() const;
    // Sets the anchors from `area`; a zero screen size leaves them unchanged (logged once).
    void ApplySafeArea(const engine::Rect& area);

    // Takes the own rect (without one: logged, the object destroyed), then refreshes.
    void Awake() override;

private:
    bool reportedScreen = false;
};

} // namespace Tarn_Library::Common
