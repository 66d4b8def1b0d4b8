#pragma once
// A component on one of the hub's linked objects (the mission panel, the reward panels, the arrow, the director),
// or none when the hub, the link or the component is missing.

#include "engine/core/SceneObject.h"
#include "game/gameplay/GameManager.h"

template <class T> T* HubLink(engine::Ref<engine::SceneObject> GameManager::*link)
{
    GameManager* hub = GameManager::Instance();
    engine::SceneObject* object = hub != nullptr ? (hub->*link).Get() : nullptr;
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}
