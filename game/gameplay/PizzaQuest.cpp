/*
 * Runs the pizza mission as a chain of triggers and polled flags. Start hides the customers and
 * places the pick-up point; the player's touch on it calls OnGetPizza, which schedules
 * ActiveCustomer. That call places the customer at index count, and the customer's own trigger
 * sets its isDone, which Update polls to advance count until the list is used up. Success ends in
 * a delayed SelfDestroy, while EndMission tears the mission down at once.
 */
#include "game/gameplay/PizzaQuest.h"

#include "addons/controller/TpCamera.h"
#include "addons/minimap/Minimap.h"
#include "addons/pools/SpawnPool.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/AutoDespawn.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionLinks.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/vPlayerController.h"

namespace
{
constexpr const char* kPickUpTitle = "Pick up pizza bag";
constexpr const char* kDeliverTitle = "Deliver pizza to customers";
constexpr float kPickUpSeconds = 90;
constexpr float kDeliverSeconds = 120;
constexpr float kSelfDestroySeconds = 10;
constexpr const char* kPlayerTag = "Player";

void ShowMissionCameras(const engine::Ref<engine::SceneObject>& pizzaCamera, bool shown)
{
    GameManager* hub = GameManager::Instance();
    MissionLinks::ShowHubObject(hub != nullptr ? hub->missionCamera.Get() : nullptr, shown);
    MissionLinks::ShowHubObject(pizzaCamera.Get(), shown);
}
} // namespace

// ---- Mission ------------------------------------------------------------------------------------------------

void PizzaQuest::Start()
{
    listCitizen.clear();
    for (const auto& customer : listCustomer)
    {
        // An entry is added even for an empty customer or one without CitizenPizza, because count
        // indexes both lists. Customers A, empty, C give A's component, null, C's component.
        listCitizen.emplace_back(customer ? customer->gameObject().GetComponent<CitizenPizza>() : nullptr);
        if (customer) customer->gameObject().SetActive(false);
    }
    const auto pick =
        MissionLinks::NearestOrAny(MissionLinks::Positions(pizzaPointLocations), MissionLinks::HeroPosition(true));
    // The index can be absent and the chosen reference can itself be empty, so both are tested
    // before use. The mission ends here before it has set the panel, arrow or mission name.
    if (!pick || !pizzaPointLocations[*pick] || !pizzaPoint)
    {
        engine::Log::Error("PizzaQuest: no pick-up spot to choose");
        EndMission();
        return;
    }
    const engine::Transform& spot = *pizzaPointLocations[*pick];
    pizzaPoint->transform().SetPositionAndRotation(spot.position(), spot.rotation());
    MissionLinks::SetArrowTarget(pizzaPoint->transform());
    if (MissionPanel* panel = MissionLinks::Panel())
        panel->InitMission("pizza", kPickUpTitle, kPickUpSeconds, false, 0);
    if (pizzaCamera) pizzaCamera->SetActive(false);
    MoveGoalMarkers(pizzaPoint->transform());
    GameMisison::missionName = "pizza";
    GameManager* hub = GameManager::Instance();
    MissionLinks::AddHighlight(minimapItem.Get(), hub != nullptr ? &hub->transform() : nullptr);
}

// Both markers copy the goal's position once and do not follow it, so this has to run again
// whenever the goal changes.
void PizzaQuest::MoveGoalMarkers(const engine::Transform& goal)
{
    if (targetable) targetable->transform().SetPosition(goal.position());
    if (minimapItem) minimapItem->transform().SetPosition(goal.position());
    MissionLinks::LockOnFollow(targetable.Get());
}

void PizzaQuest::OnShowMission()
{
    if (MissionPanel* panel = MissionLinks::Panel()) panel->InitMission("", kPickUpTitle, kPickUpSeconds, false, 0);
    ShowMissionCameras(pizzaCamera, true);
}

void PizzaQuest::OnEndShowMission()
{
    ShowMissionCameras(pizzaCamera, false);
}

void PizzaQuest::ShowPizzaBox(bool shown)
{
    vPlayerController* player = MissionLinks::Player();
    if (player != nullptr && player->pizzaBox) player->pizzaBox->SetActive(shown);
}

// Closes the first stage without a reward and leaves no arrow or lock-on goal until
// ActiveCustomer, called by name a second later, sets the next one.
void PizzaQuest::OnGetPizza()
{
    ShowPizzaBox(true);
    if (MissionPanel* panel = MissionLinks::Panel()) panel->DoneMissionWithoutReward();
    MissionLinks::RemoveArrowTarget();
    MissionLinks::LockOnFollow(nullptr);
    Invoke("ActiveCustomer", 1);
}

engine::Transform* PizzaQuest::FindNeastPoint()
{
    const auto pick =
        MissionLinks::NearestOrAny(MissionLinks::Positions(listCustomerPoints), MissionLinks::HeroPosition(true));
    if (!pick) return nullptr;
    engine::Transform* spot = listCustomerPoints[*pick].Get();
    // Erasing the list entry does not touch the transform it referred to, so spot stays usable.
    // Each delivery uses up one entry, so three customers need at least three spots.
    listCustomerPoints.erase(listCustomerPoints.begin() + static_cast<std::ptrdiff_t>(*pick));
    return spot;
}

void PizzaQuest::ActiveCustomer()
{
    if (count < 0 || static_cast<size_t>(count) >= listCustomer.size() || !listCustomer[static_cast<size_t>(count)])
    {
        engine::Log::Errorf("PizzaQuest: no customer {} (the mission has {})", count, listCustomer.size());
        return;
    }
    engine::Transform* spot = FindNeastPoint();
    if (spot == nullptr)
    {
        engine::Log::Error("PizzaQuest: no delivery spot left");
        return;
    }
    engine::Transform& customer = *listCustomer[static_cast<size_t>(count)];
    customer.SetPositionAndRotation(spot->position(), spot->rotation());
    customer.gameObject().SetActive(true);
    MissionLinks::SetArrowTarget(customer);
    MoveGoalMarkers(customer);
    // Only the first customer sets up the delivery stage on the panel, so kDeliverSeconds is
    // handed over once for all the deliveries together.
    if (count == 0)
        if (MissionPanel* panel = MissionLinks::Panel())
            panel->InitMission("", kDeliverTitle, kDeliverSeconds, true, static_cast<int>(listCustomer.size()));
    isCustomerShow = true;
}

void PizzaQuest::Update()
{
    if (isDone || !isCustomerShow) return;
    const size_t customers = listCustomer.size();
    // Reached one Update after the last delivery. With three customers count goes 0, 1, 2, 3; at 3
    // ActiveCustomer is not called and the next Update comes in here. isDone then keeps the
    // success and the delayed destruction from being triggered twice.
    if (static_cast<size_t>(count) >= customers)
    {
        isDone = true;
        if (MissionPanel* panel = MissionLinks::Panel()) panel->DoneMission(false, nullptr);
        ShowPizzaBox(false);
        Invoke("SelfDestroy", kSelfDestroySeconds);
        MissionLinks::RemoveArrowTarget();
        return;
    }
    const CitizenPizza* current =
        static_cast<size_t>(count) < listCitizen.size() ? listCitizen[static_cast<size_t>(count)].Get() : nullptr;
    if (current == nullptr || !current->isDone) return;
    MissionLinks::RemoveArrowTarget();
    ++count;
    if (static_cast<size_t>(count) < customers) ActiveCustomer();
}

void PizzaQuest::SelfDestroy()
{
    MissionLinks::RemoveHighlight(minimapItem.Get());
    engine::Destroy(gameObject());
}

// Hides the box as well, since the hero may still be carrying it. SelfDestroy need not, because
// Update has already hidden it by then.
void PizzaQuest::EndMission()
{
    ShowPizzaBox(false);
    MissionLinks::RemoveHighlight(minimapItem.Get());
    engine::Destroy(gameObject());
}

void PizzaQuest::SpawnBuff(const engine::Vector3& position)
{
    addons::pools::SpawnPool* pool = addons::pools::PoolManager::Find("Citizen");
    if (pool == nullptr) return;
    engine::Transform* buff = pool->Spawn("YellowBuff", position, engine::Quaternion::Euler(-90, 0, 0));
    if (buff == nullptr) return;
    buff->SetLocalScale(engine::Vector3(0.7f));
    if (auto* effect = buff->gameObject().GetComponent<AutoDespawn>()) effect->Init();
}

// ---- Pick-up point and customers ----------------------------------------------------------------------------

void PizzaPoint::Update()
{
    timeCount += engine::Time::deltaTime();
}

void PizzaPoint::OnTriggerEnter(engine::Collider& other)
{
    if (!other.CompareTag(kPlayerTag)) return;
    // Switching the object off leaves timeCount alone, since only OnEnable clears it, so the value
    // logged below is still the time since the point was enabled.
    gameObject().SetActive(false);
    if (controller) controller->OnGetPizza();
    MissionLinks::LogReach(timeCount);
    if (const engine::Transform* hero = MissionLinks::Hero()) PizzaQuest::SpawnBuff(hero->position());
}

void CitizenPizza::Awake()
{
    if (!animator) animator = GetComponentInChildren<engine::Animator>(true);
}

void CitizenPizza::OnTriggerEnter(engine::Collider& other)
{
    if (!other.CompareTag(kPlayerTag) || isDone) return;
    // Set first, so a second touch does not count the delivery again; PizzaQuest::Update reads
    // this flag to move on.
    isDone = true;
    if (animator) animator->Play("carry");
    PizzaQuest::SpawnBuff(transform().position());
    if (MissionPanel* panel = MissionLinks::Panel()) panel->UpdateProcess();
    if (indicator) indicator->SetActive(false);
    if (const engine::Transform* hero = MissionLinks::Hero())
    {
        engine::Vector3 facing = hero->position() - transform().position();
        // The height difference is dropped so that the customer turns without tilting. An offset
        // of (3, 1, 4) becomes (3, 0, 4) with length 5, and the forward is (0.6, 0, 0.8). With the
        // hero straight above, the length is zero and gives no direction, so the turn is skipped.
        facing.y = 0;
        if (facing.magnitude() >= 0.00001f) transform().SetForward(facing.normalized());
    }
}

// ActiveCustomer and SelfDestroy are also called by these names through Invoke, so a rename has to
// change the strings there too. listCitizen is not listed; Start rebuilds it from listCustomer.
ZK_REFLECT(PizzaQuest, engine::Behaviour)
    .field("listCustomerPoints", &PizzaQuest::listCustomerPoints)
    .field("listCustomer", &PizzaQuest::listCustomer)
    .field("pizzaPointLocations", &PizzaQuest::pizzaPointLocations)
    .field("pizzaPoint", &PizzaQuest::pizzaPoint)
    .field("pizzaCamera", &PizzaQuest::pizzaCamera)
    .field("targetable", &PizzaQuest::targetable)
    .field("minimapItem", &PizzaQuest::minimapItem)
    .method("OnShowMission", &PizzaQuest::OnShowMission)
    .method("OnEndShowMission", &PizzaQuest::OnEndShowMission)
    .method("OnGetPizza", &PizzaQuest::OnGetPizza)
    .method("ActiveCustomer", &PizzaQuest::ActiveCustomer)
    .method("SelfDestroy", &PizzaQuest::SelfDestroy)
    .method("EndMission", &PizzaQuest::EndMission);
ZK_REFLECT(PizzaPoint, engine::Behaviour).field("controller", &PizzaPoint::controller);
ZK_REFLECT(CitizenPizza, engine::Behaviour)
    .field("animator", &CitizenPizza::animator)
    .field("indicator", &CitizenPizza::indicator);
