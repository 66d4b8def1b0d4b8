#pragma once
// Places a copy of a character template at this object's pose when the scene starts (a demo block's hero).

#include "addons/controller/TpBehaviour.h"
#include "engine/core/Object.h"

namespace addons::controller
{

class TpSpawnPoint : public TpBehaviour
{
public:
    engine::Ref<engine::SceneObject> characterTemplate;

    engine::SceneObject* spawned() const { return spawned_.Get(); }

protected:
    void Awake() override;

private:
    engine::Ref<engine::SceneObject> spawned_;
};

} // namespace addons::controller
