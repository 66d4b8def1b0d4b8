/*
 * Chooses one bomb, waits for it to be destroyed and winds the mission down through the HUD panel.
 * A start-up routine picks and reveals the bomb, then a second later places the markers and opens
 * the panel with its time limit. A check in every frame decides success from the bomb's health,
 * while the bomb's own component answers damage and death events with smoke, guards and the
 * counter. The two components never call each other: they meet at the shared health component and
 * the hub's panel.
 */
#include "game/gameplay/MissionBomb.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpHealth.h"
#include "addons/controller/TpMeleeAI.h"
#include "addons/minimap/Minimap.h"
#include "addons/sound/SoundManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionLinks.h"
#include "game/gameplay/MissionPanel.h"

namespace
{
constexpr const char* kMissionId = "Bomb";
constexpr const char* kTitle = "Destroy all bombs in the city";
constexpr float kSeconds = 120;
constexpr float kEndSeconds = 5;
} // namespace

// ---- Mission ------------------------------------------------------------------------------------------------

void MissionBomb::Start()
{
    StartRoutine(Begin());
}

engine::Routine MissionBomb::Begin()
{
    // A bomb that no longer exists is given an infinitely distant position, so it is never picked.
    // An empty list, or one with no bomb left, gives no index and the mission closes at once.
    const auto pick =
        MissionLinks::NearestOrAny(MissionLinks::Positions(healthController), MissionLinks::HeroPosition());
    if (!pick || !healthController[*pick])
    {
        engine::Log::Error("MissionBomb: no bomb to choose");
        EndMission();
        co_return;
    }
    selectedBomb = healthController[*pick];
    // Kept apart from the reference because an empty selectedBomb has two meanings: not chosen
    // yet, or destroyed since. Update acts only on the second.
    selected_ = true;
    engine::Transform& bomb = selectedBomb->transform();
    bomb.gameObject().SetActive(true);
    // The direct parent is switched on too, so that an inactive group does not keep the bomb
    // hidden; ancestors above it are left as they are.
    if (engine::Transform* parent = bomb.parent()) parent->gameObject().SetActive(true);
    MissionLinks::SetArrowTarget(bomb);
    co_await engine::WaitSeconds(1);

    // The bomb may be gone after the second's wait. Its position could not be read then, so the
    // markers and the panel are skipped; Update takes the empty reference as a destroyed bomb.
    if (!selectedBomb) co_return;
    GameManager* hub = GameManager::Instance();
    if (targetable) targetable->transform().SetPosition(selectedBomb->transform().position());
    if (minimapItem) minimapItem->transform().SetPosition(selectedBomb->transform().position());
    MissionLinks::LockOnFollow(targetable.Get());
    // No counter is asked for: a single bomb completes the mission, so the title stays plain when
    // the bomb reports its step.
    if (MissionPanel* panel = MissionLinks::Panel()) panel->InitMission(kMissionId, kTitle, kSeconds, false, 0);
    // This shared name outlives the mission object; the reward panel sends it as "best_mission"
    // when it opens.
    GameMisison::missionName = kMissionId;
    MissionLinks::AddHighlight(minimapItem.Get(), hub != nullptr ? &hub->transform() : nullptr);
}

void MissionBomb::Update()
{
    if (isDone || !selected_) return;
    if (selectedBomb && !selectedBomb->isDead()) return;
    // Set before the ending starts, so that the following frames return early and do not schedule
    // a second end.
    isDone = true;
    if (MissionPanel* panel = MissionLinks::Panel()) panel->DoneMission(false, nullptr);
    // The method is called by its name, so the string must match it. The 5 s outlast the panel's
    // own 2 s ending, so the reward panel opens before this object goes.
    Invoke("EndMission", kEndSeconds);
    MissionLinks::RemoveArrowTarget();
}

void MissionBomb::OnShowMess()
{
    GameManager* hub = GameManager::Instance();
    if (missionCam && selectedBomb)
    {
        const engine::Vector3 bomb = selectedBomb->transform().position();
        engine::Transform& cam = missionCam->transform();
        // The offsets follow the world axes, not the bomb's rotation: 4 up and 6 forward, aimed at
        // a point 1 above the bomb's position.
        cam.SetPosition(bomb + engine::Vector3::up() * 4.0f + engine::Vector3::forward() * 6.0f);
        cam.LookAt(bomb + engine::Vector3::up());
        missionCam->gameObject().SetActive(true);
    }
    MissionLinks::ShowHubObject(hub != nullptr ? hub->missionCamera.Get() : nullptr, true);
}

void MissionBomb::OnPhoneEnd()
{
    GameManager* hub = GameManager::Instance();
    MissionLinks::ShowHubObject(hub != nullptr ? hub->missionCamera.Get() : nullptr, false);
}

// Reached from the delayed call after a success, and directly when no bomb could be chosen. The
// highlight is removed first, while this object still holds the marker's reference.
void MissionBomb::EndMission()
{
    MissionLinks::RemoveHighlight(minimapItem.Get());
    engine::Destroy(gameObject());
}

// ---- Bomb ---------------------------------------------------------------------------------------------------

void vBoomController::Awake()
{
    if (!healthController) healthController = GetComponent<addons::controller::TpHealth>();
    // Without a health component no handler is attached, and the bomb answers neither damage nor
    // death.
    if (!healthController) return;
    healthController->onReceiveDamage.Add(*this, [this](const addons::controller::TpDamage& d) { OnTakeDamage(d); });
    healthController->onDead.Add(*this, [this](engine::SceneObject& bomb) { OnDead(bomb); });
}

void vBoomController::Start()
{
    if (GameManager* hub = GameManager::Instance()) hub->AddEnemies(gameObject());
}

void vBoomController::OnTakeDamage(const addons::controller::TpDamage& /*damage*/)
{
    // Strictly below 50: a hit that leaves exactly 50 makes no smoke, one that leaves 49 does, and
    // each later hit calls Play again.
    if (healthController && healthController->currentHealth < kSmokeBelowHealth && smoke) smoke->Play();
    engine::Transform* hero = MissionLinks::Hero();
    // Every hit sends the guards after the hero again, not just the first. Empty entries in the
    // list are skipped.
    for (const auto& guard : simpleMeleeController)
        if (guard) guard->SetCurrentTarget(hero);
    addons::sound::SoundManager::PlaySound("Hit", transform().position());
}

void vBoomController::OnDead(engine::SceneObject& /*bomb*/)
{
    if (body) body->SetActive(false);
    if (GameManager* hub = GameManager::Instance()) hub->RemoveEnemies(gameObject());
    if (indicator) indicator->SetActive(false);
    // Any bomb's death counts a step here, chosen or not. Success is decided separately, by
    // MissionBomb::Update watching the selected one.
    if (MissionPanel* panel = MissionLinks::Panel()) panel->UpdateProcess();
}

ZK_REFLECT(MissionBomb, engine::Behaviour)
    .field("missionCam", &MissionBomb::missionCam)
    .field("healthController", &MissionBomb::healthController)
    .field("targetable", &MissionBomb::targetable)
    .field("minimapItem", &MissionBomb::minimapItem)
    .method("OnShowMess", &MissionBomb::OnShowMess)
    .method("OnPhoneEnd", &MissionBomb::OnPhoneEnd)
    .method("EndMission", &MissionBomb::EndMission);
ZK_REFLECT(vBoomController, engine::Behaviour)
    .field("smoke", &vBoomController::smoke)
    .field("indicator", &vBoomController::indicator)
    .field("body", &vBoomController::body)
    .field("healthController", &vBoomController::healthController)
    .field("simpleMeleeController", &vBoomController::simpleMeleeController);
