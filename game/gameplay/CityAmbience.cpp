/*
 * Holds three independent behaviours. EnemyController enters its object with the hub at start and
 * takes it out in OnDestroy, whatever caused the destruction; the health component's death event
 * starts the timed removal, and the remaining methods drive effects and the trail. AutoDestroy is
 * a plain timer, and Demonstration scales a global quality setting from a remembered base.
 */
#include "game/gameplay/CityAmbience.h"

#include "addons/controller/TpHealth.h"
#include "addons/pools/SpawnPool.h"
#include "addons/sound/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Screen.h"
#include "engine/media/TrailRenderer.h"
#include "game/gameplay/AutoDespawn.h"
#include "game/gameplay/GameManager.h"

#include <optional>

// ---- EnemyController ---------------------------------------------------------------------------------------------

void EnemyController::Start()
{
    if (GameManager* hub = GameManager::Instance()) hub->AddEnemies(gameObject());
    // An enemy without a health component gets no timed removal.
    if (auto* health = GetComponent<addons::controller::TpHealth>())
        health->onDead.Add(*this, [this](engine::SceneObject& enemy) { OnDead(enemy); });
}

void EnemyController::OnDestroy()
{
    // The hub may have gone first (scene teardown).
    if (GameManager* hub = GameManager::Instance()) hub->RemoveEnemies(gameObject());
}

void EnemyController::OnDead(engine::SceneObject& /*enemy*/)
{
    // The call goes by name, so the string must match the method registered in the reflection
    // block below.
    Invoke("DestroyEnemy", timeDestroy);
}

void EnemyController::DestroyEnemy()
{
    engine::Destroy(&gameObject());
}

void EnemyController::OnHitGround()
{
    const engine::Vector3 at = transform().position();
    // The effect is optional: without the pool or the prefab nothing is shown, but the sound still
    // plays.
    if (addons::pools::SpawnPool* pool = addons::pools::PoolManager::Find("Citizen"))
        if (engine::Transform* fx = pool->Spawn("FloorHit0", at, engine::Quaternion::identity()))
            AutoDespawn::Play(*fx);
    addons::sound::SoundManager::PlaySound3D("Explosion", transform());
}

void EnemyController::ActiveTrail()
{
    engine::TrailRenderer* trail = trailRenderer.Get();
    if (trail == nullptr) return;
    // Clearing after switching on drops the points of the last swing, which would otherwise draw a
    // streak from the old position to the new one.
    trail->gameObject().SetActive(true);
    trail->Clear();
}

void EnemyController::DeactiveTrail()
{
    engine::TrailRenderer* trail = trailRenderer.Get();
    if (trail == nullptr) return;
    trail->Clear();
    trail->gameObject().SetActive(false);
}

// ---- AutoDestroy -------------------------------------------------------------------------------------------------

void AutoDestroy::Start()
{
    StartRoutine(DestroyLater());
}

engine::Routine AutoDestroy::DestroyLater()
{
    // timeDestroy is read once, when the wait begins; changing it later does not move the removal.
    co_await engine::WaitSeconds(timeDestroy);
    engine::Destroy(&gameObject());
}

// ---- Demonstration -----------------------------------------------------------------------------------------------

namespace
{
// The bias before the first Demonstration of this engine's run, so that reloading the city does not compound it.
struct LodBiasBase final : engine::EngineService
{
    explicit LodBiasBase(engine::Engine& /*engine*/) {}
    std::optional<float> base;
};
} // namespace

void Demonstration::Start()
{
    LodBiasBase& state = engine::Engine::Current().Service<LodBiasBase>();
    // Only the first start stores the base. With a base of 2 each start sets 20; multiplying the
    // current value instead would give 200 the second time.
    if (!state.base) state.base = engine::QualitySettings::lodBias();
    engine::QualitySettings::SetLodBias(*state.base * kBiasFactor);
}

ZK_REFLECT(EnemyController, engine::Behaviour)
    .field("trailRenderer", &EnemyController::trailRenderer)
    .field("timeDestroy", &EnemyController::timeDestroy)
    .method("DestroyEnemy", &EnemyController::DestroyEnemy)
    .method("OnHitGround", &EnemyController::OnHitGround)
    .method("ActiveTrail", &EnemyController::ActiveTrail)
    .method("DeactiveTrail", &EnemyController::DeactiveTrail);
ZK_REFLECT(AutoDestroy, engine::Behaviour).field("timeDestroy", &AutoDestroy::timeDestroy);
ZK_REFLECT(Demonstration, engine::Behaviour);
