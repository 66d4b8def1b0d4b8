/*
 * Runs a timed mission on one chosen point. FireQuest picks the point at start, switches it on and
 * aims the arrow, the lock-on and the minimap at it. PolicePoint calls MissionDone once its
 * enemies are down, while FirePoint and FireGirl hand the girl's state to the player controller.
 * MissionDone shows the result and schedules EndMission, which destroys the mission object. The
 * small zones at the end work on their own when the hero enters them.
 */
#include "game/gameplay/FireQuest.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpMeleeAI.h"
#include "addons/minimap/Minimap.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionLinks.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/vPlayerController.h"

#include <algorithm>
#include <limits>

namespace
{
constexpr const char* kMissionId = "police";
constexpr float kSeconds = 120;
// How long the mission object outlives its success before EndMission destroys it.
constexpr float kEndSeconds = 3;
constexpr const char* kPlayerTag = "Player";

bool IsHero(const engine::Collider& other)
{
    return other.CompareTag(kPlayerTag);
}

// An enemy that is gone counts as dead.
bool AllDown(const std::vector<engine::Ref<addons::controller::TpMeleeAI>>& enemies)
{
    // An empty list also gives true, so a PolicePoint without enemies completes as soon as its
    // first second is over.
    return std::all_of(enemies.begin(), enemies.end(), [](const auto& enemy) { return !enemy || enemy->isDead(); });
}
} // namespace

// ---- Fire rescue and police fight ---------------------------------------------------------------------------

void FireQuest::Start()
{
    const auto pick = MissionLinks::NearestOrAny(MissionLinks::Positions(firePoints), MissionLinks::HeroPosition());
    // There may be no pick, or the picked entry may be an empty reference. Either way the mission
    // ends here, before the panel, arrow or lock-on is set up.
    if (!pick || !firePoints[*pick])
    {
        engine::Log::Errorf("FireQuest: no point to choose for \"{}\"", questName);
        EndMission();
        return;
    }
    engine::SceneObject& point = *firePoints[*pick];
    point.SetActive(true);
    MissionLinks::SetArrowTarget(point.transform());
    if (MissionPanel* panel = MissionLinks::Panel()) panel->InitMission(kMissionId, questName, kSeconds, false, 0);
    if (target)
    {
        // Moved before the lock-on is given the target, so the lock does not start from the
        // target's old place.
        target->transform().SetPosition(point.transform().position());
        MissionLinks::LockOnFollow(target.Get());
    }
    GameMisison::missionName = kMissionId;
    if (minimapItem)
    {
        minimapItem->transform().SetPosition(point.transform().position());
        MissionLinks::AddHighlight(minimapItem.Get(), MissionLinks::Hero());
    }
}

void FireQuest::MissionDone()
{
    // A second report would show the result again and schedule another EndMission.
    if (done_) return;
    done_ = true;
    if (MissionPanel* panel = MissionLinks::Panel()) panel->DoneMission(true, nullptr);
    MissionLinks::LockOnFollow(nullptr);
    Invoke("EndMission", kEndSeconds);
    MissionLinks::RemoveArrowTarget();
    MissionLinks::RemoveHighlight(minimapItem.Get());
}

void FireQuest::EndMission()
{
    // The girl object is held by the player and not by this mission, so destroying the mission
    // would leave her showing.
    if (vPlayerController* player = MissionLinks::Player(); player != nullptr && player->girl)
        player->girl->SetActive(false);
    // Repeated from MissionDone because EndMission can also run without it, as when Start finds no
    // point.
    MissionLinks::RemoveHighlight(minimapItem.Get());
    engine::Destroy(gameObject());
}

// ---- Fire point ---------------------------------------------------------------------------------------------

void FirePoint::Update()
{
    // The two fires nearest to the camera (within reach) burn; the rest are hidden.
    if (const engine::Camera* camera = engine::Camera::main())
    {
        const engine::Vector3 eye = camera->transform().position();
        // An index equal to size() means no fire chosen. It matches nothing in the second loop, so
        // with no fire in reach they are all hidden.
        size_t first = redFires.size(), second = redFires.size();
        float firstDistance = MissionLinks::kReach, secondDistance = MissionLinks::kReach;
        for (size_t i = 0; i < redFires.size(); ++i)
        {
            if (!redFires[i]) continue;
            const float d = engine::Vector3::Distance(redFires[i]->position(), eye);
            if (d < firstDistance)
            {
                // The former nearest moves down to second place before it is overwritten. With
                // distances 30, 10 and 20, all in reach, the pair goes from 30 alone to 10 and 30,
                // then to 10 and 20.
                second = first;
                secondDistance = firstDistance;
                first = i;
                firstDistance = d;
            }
            else if (d < secondDistance)
            {
                second = i;
                secondDistance = d;
            }
        }
        for (size_t i = 0; i < redFires.size(); ++i)
        {
            if (!redFires[i]) continue;
            engine::SceneObject& fire = redFires[i]->gameObject();
            const bool shown = i == first || i == second;
            // SetActive is called only on a change, not on each frame for each fire.
            if (fire.activeSelf() != shown) fire.SetActive(shown);
        }
    }
    if (const engine::Transform* hero = MissionLinks::Hero(); hero != nullptr && girl && girl->activeInHierarchy())
        girl->transform().LookAt(hero->position(), engine::Vector3::up());
}

void FirePoint::OnTriggerEnter(engine::Collider& other)
{
    if (!IsHero(other)) return;
    MissionLinks::RemoveArrowTarget();
    MissionLinks::LockOnFollow(nullptr);
}

void FirePoint::OnTriggerExit(engine::Collider& other)
{
    // Only the hero's first exit counts; it gives the player controller leave to release the girl.
    if (!IsHero(other) || isDone) return;
    isDone = true;
    if (vPlayerController* player = MissionLinks::Player()) player->canReleaseGirl = true;
}

void FireGirl::OnTriggerEnter(engine::Collider& other)
{
    if (!IsHero(other)) return;
    gameObject().SetActive(false);
    if (vPlayerController* player = MissionLinks::Player()) player->ActiveGirl();
}

// ---- Police point -------------------------------------------------------------------------------------------

void PolicePoint::Start()
{
    StartRoutine(HoldFirstSecond());
}

engine::Routine PolicePoint::HoldFirstSecond()
{
    // Here isDone serves as a hold: Update returns early while it is true, so the fight cannot be
    // reported as won during the first second, even if no enemy is alive yet.
    isDone = true;
    co_await engine::WaitSeconds(1);
    isDone = false;
}

void PolicePoint::Update()
{
    if (isDone || !AllDown(listEnemies)) return;
    // Set before reporting, so later frames do not report again while the mission object waits to
    // be destroyed.
    isDone = true;
    if (controller) controller->MissionDone();
}

// ---- Zones --------------------------------------------------------------------------------------------------

void TriggerObject::OnTriggerEnter(engine::Collider& other)
{
    if (!IsHero(other)) return;
    // Hiding the zone keeps a later touch from counting the step again.
    gameObject().SetActive(false);
    if (MissionPanel* panel = MissionLinks::Panel()) panel->UpdateProcess();
}

void vTargetPoint::Update()
{
    timeCount += engine::Time::deltaTime();
}

void vTargetPoint::OnTriggerEnter(engine::Collider& other)
{
    if (!IsHero(other)) return;
    gameObject().SetActive(false);
    // The count is still intact after the deactivation because it is reset in OnEnable, not when
    // the zone is switched off.
    MissionLinks::LogReach(timeCount);
}

// EndMission has to stay registered under this name, since MissionDone schedules it by string.
ZK_REFLECT(FireQuest, engine::Behaviour)
    .field("questName", &FireQuest::questName)
    .field("firePoints", &FireQuest::firePoints)
    .field("target", &FireQuest::target)
    .field("minimapItem", &FireQuest::minimapItem)
    .method("MissionDone", &FireQuest::MissionDone)
    .method("EndMission", &FireQuest::EndMission);
ZK_REFLECT(FirePoint, engine::Behaviour)
    .field("controller", &FirePoint::controller)
    .field("redFires", &FirePoint::redFires)
    .field("girl", &FirePoint::girl);
ZK_REFLECT(FireGirl, engine::Behaviour);
ZK_REFLECT(PolicePoint, engine::Behaviour)
    .field("controller", &PolicePoint::controller)
    .field("listEnemies", &PolicePoint::listEnemies);
ZK_REFLECT(TriggerObject, engine::Behaviour);
ZK_REFLECT(vTargetPoint, engine::Behaviour);
ZK_REFLECT(PoliceQuest, engine::Behaviour);
ZK_REFLECT(vCarDamage, engine::Behaviour);
