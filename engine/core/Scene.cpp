/*
 * Hands out the root objects as a copy, unaffected by later reparenting.
 */
#include "engine/core/Scene.h"

namespace engine
{

std::vector<SceneObject*> Scene::GetRootGameObjects() const { return roots_; }

} // namespace engine
