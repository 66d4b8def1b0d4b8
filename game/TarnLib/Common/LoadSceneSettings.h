#pragma once
// Settings of the scene loader: the sorting order of its canvas and the template of its default transition.

#include "engine/assets/ScriptableAsset.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace Tarn_Library::Common
{

class LoadSceneSettings : public engine::ScriptableAsset
{
public:
    static constexpr const char* AssetName = "Load scene settings";

    int orderInLayer = 0;
    // A template whose root carries an AnimLoadSceneBase.
    engine::Ref<engine::SceneObject> loadSceneAnimDefault;

    int OrderInLayer() const { return orderInLayer; }
    engine::SceneObject* LoadSceneAnimDefault() const { return loadSceneAnimDefault.Get(); }

    // Builds the scene loader (by reading LoadSceneManager::Instance).
    void Preload();
};

} // namespace Tarn_Library::Common
