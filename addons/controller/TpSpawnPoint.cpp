/*
 * Instantiates the character template once, on waking, at this object's position and rotation, and
 * keeps a reference to the copy; without a template it logs an error and spawned() stays empty.
 */
#include "addons/controller/TpSpawnPoint.h"

#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"

namespace addons::controller
{

void TpSpawnPoint::Awake()
{
    if (!characterTemplate)
    {
        engine::Log::Errorf("[TpSpawnPoint] {}: no character template", gameObject().name());
        return;
    }
    spawned_ = &engine::Instantiate(*characterTemplate, transform().position(), transform().rotation());
}

ZK_REFLECT(TpSpawnPoint, TpBehaviour).field("characterTemplate", &TpSpawnPoint::characterTemplate);

} // namespace addons::controller
