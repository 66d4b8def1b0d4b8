/*
 * Supplies the default steps of a load transition: no wait before the load, no reaction to
 * progress and a switch-off of its own object, leaving derived classes to provide StartLoad and
 * EndLoad.
 */
#include "game/TarnLib/Common/AnimLoadSceneBase.h"

#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"

namespace Tarn_Library::Common
{

void AnimLoadSceneBase::BeforeLoad(const std::string& /*sceneName*/, std::function<void()> onComplete)
{
    if (onComplete) onComplete();
}

void AnimLoadSceneBase::UpdateLoad(float /*progress*/) {}

void AnimLoadSceneBase::SetupDefault()
{
    gameObject().SetActive(false);
}

ZK_REFLECT(AnimLoadSceneBase, engine::Behaviour)
    .fullName("Tarn_Library.Common.AnimLoadSceneBase")
    .method("SetupDefault", &AnimLoadSceneBase::SetupDefault);

} // namespace Tarn_Library::Common
