/*
 * Polls the key every frame and, on the frame it goes down, asks the shared loader for an animated
 * load. It passes no transition template and an empty completion callback, and does nothing when
 * there is no loader.
 */
#include "game/TarnLib/Common/LoadSceneDemo.h"

#include "engine/core/Reflection.h"
#include "engine/input/Input.h"
#include "game/TarnLib/Common/LoadSceneManager.h"

namespace Tarn_Library::Common
{

void LoadSceneDemo::Update()
{
    if (!engine::Input::GetKeyDown(engine::KeyCode::L)) return;
    if (LoadSceneManager* loader = LoadSceneManager::Instance())
        loader->LoadScene(sceneName, nullptr, {}, LoadType::LoadSceneAnim);
}

ZK_REFLECT(LoadSceneDemo, engine::Behaviour)
    .fullName("Tarn_Library.Common.LoadSceneDemo")
    .field("sceneName", &LoadSceneDemo::sceneName);

} // namespace Tarn_Library::Common
