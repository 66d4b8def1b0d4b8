#pragma once
// An ad debug overlay built in code over the ad test world: the build flags, the overlay root with its labels,
// the six format pages with both unit views, and helpers to read its texts.

#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/TarnLib/Common/Tarn_SETUP.h"
#include "game/TarnLib/Debug/AdFormatViewManager.h"
#include "game/TarnLib/Debug/DebugManager.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <string>

namespace overlay_test
{

class OverlayWorld : public ads_test::AdsWorld
{
protected:
    OverlayWorld();
    ~OverlayWorld() override;

    // The build flags object (kept across Restart calls of the test by calling it again).
    Tarn_Library::Common::Tarn_SETUP& MakeSetup(bool isDebug);
    // An inactive object under `parent` (a root when none).
    engine::SceneObject& MakeIn(engine::SceneObject* parent, const std::string& name);
    // A label under `parent`.
    engine::Text& Label(engine::SceneObject& parent, const std::string& name);
    // A page with two unit views, awake (the object is active).
    Tarn_Library::Debug::AdFormatViewManager& Page(engine::SceneObject& parent, const std::string& name);
    // The whole overlay: every field of the manager set, then the root activated (its creation steps run).
    Tarn_Library::Debug::DebugManager& BuildOverlay();

    static std::string TextOf(const engine::Ref<engine::Text>& label);

    engine::SceneObject* overlayRoot = nullptr;
};

} // namespace overlay_test
