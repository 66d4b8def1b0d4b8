/*
 * Exposes the settings to reflection and offers a way to build the loader early. Preload ignores
 * the returned pointer, because asking for the instance is enough to create it.
 */
#include "game/TarnLib/Common/LoadSceneSettings.h"

#include "engine/core/Reflection.h"
#include "game/TarnLib/Common/LoadSceneManager.h"

namespace Tarn_Library::Common
{

void LoadSceneSettings::Preload()
{
    LoadSceneManager::Instance();
}

ZK_REFLECT(LoadSceneSettings, engine::ScriptableAsset)
    .fullName("Tarn_Library.Common.LoadSceneSettings")
    .field("orderInLayer", &LoadSceneSettings::orderInLayer)
    .field("loadSceneAnimDefault", &LoadSceneSettings::loadSceneAnimDefault)
    .method("Preload", &LoadSceneSettings::Preload);

} // namespace Tarn_Library::Common
