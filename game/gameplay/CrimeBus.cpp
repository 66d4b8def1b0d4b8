/*
 * Drives the criminals' bus along a graph of route nodes. Start places it on a node near the hero
 * and announces the mission; each Update turns it gradually towards nextPoint and picks another
 * node when that one is reached, until Stop parks it and schedules its removal. CrashDoor hands
 * the door and driver over to physics, and EndMission frees a hero riding on the bus before
 * destroying it at once. A tutorial bus skips the route and mission setup and simply drives
 * straight ahead.
 */
#include "game/gameplay/CrimeBus.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpInput.h"
#include "addons/minimap/Minimap.h"
#include "addons/sound/SoundManager.h"
#include "addons/time/SlowMotion.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionLinks.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/vHookController.h"
#include "game/gameplay/vPlayerController.h"
#include "game/gameplay/vStopCarController.h"

#include <algorithm>

namespace
{
constexpr const char* kMissionId = "crime_bus";
constexpr const char* kTitle = "Stop the criminal car!";
constexpr float kSeconds = 120;
// How long a stopped bus stays in the scene, in seconds.
constexpr float kDestroySeconds = 15;
// CrashDoor compares this with the driver's first body, so it has to match the bone name in the
// driver's rig.
constexpr const char* kHipsName = "mixamorig:Hips";

// The route list is a component on an object the hub refers to; the result is null when the hub,
// that object or the component is missing.
CrimeBusPoint* Registry()
{
    GameManager* hub = GameManager::Instance();
    return hub != nullptr && hub->crimeBusPoint ? hub->crimeBusPoint->GetComponent<CrimeBusPoint>() : nullptr;
}

void ShowCamera(const engine::Ref<engine::SceneObject>& camera, bool shown)
{
    if (camera) camera->SetActive(shown);
}

// Distance from `point` to the segment a..b.
float SegmentDistance(const engine::Vector3& a, const engine::Vector3& b, const engine::Vector3& point)
{
    const engine::Vector3 ab = b - a;
    const float lengthSq = engine::Vector3::Dot(ab, ab);
    // t is the place of the nearest point along the segment, clamped to its ends. For a segment
    // from 0 to 10 on x and a point at (4, 3, 0), t is 40 / 100 = 0.4 and the distance 3. A
    // segment without length, as when no time has passed, uses its start instead of dividing by
    // zero.
    const float t = lengthSq > 0 ? engine::Mathf::Clamp01(engine::Vector3::Dot(point - a, ab) / lengthSq) : 0.0f;
    return engine::Vector3::Distance(a + ab * t, point);
}
} // namespace

// ---- Route graph --------------------------------------------------------------------------------------------

ConnectedPoint* ConnectedPoint::GetRandomPoint(const ConnectedPoint* ignorePoint) const
{
    // Collects every neighbour except the node to avoid. A neighbour listed twice is twice as
    // likely to be drawn.
    std::vector<ConnectedPoint*> choices;
    bool ignoredIsNeighbour = false;
    for (const auto& point : points)
    {
        ConnectedPoint* node = point.Get();
        if (node == nullptr) continue;
        if (ignorePoint != nullptr && node == ignorePoint)
            ignoredIsNeighbour = true;
        else
            choices.push_back(node);
    }
    if (!choices.empty())
        return choices[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(choices.size())))];
    // Null comes back only when there is no usable neighbour at all; Drive then leaves the bus
    // standing.
    return ignoredIsNeighbour ? const_cast<ConnectedPoint*>(ignorePoint) : nullptr; // a dead end turns back
}

ConnectedPoint* CrimeBusPoint::GetNearestPoint() const
{
    if (listPoint.empty()) return nullptr;
    const engine::Transform* hero = MissionLinks::Hero();
    const auto near = hero != nullptr
                          ? MissionLinks::NearestWithinReach(MissionLinks::Positions(listPoint), hero->position())
                          : std::nullopt;
    // The index found among the positions is used on listPoint, so both must keep the same order
    // and length. Without a hero, or with no node in reach, the first node is taken.
    return listPoint[near.value_or(0)].Get();
}

ConnectedPoint* CrimeBusPoint::GetRandomPoint() const
{
    if (listPoint.empty()) return nullptr;
    return listPoint[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(listPoint.size())))].Get();
}

// ---- Placement and driving ----------------------------------------------------------------------------------

void CrimeBus::InitPoint(ConnectedPoint& aPoint)
{
    // The first placement wins: a bus placed by a caller before its Start keeps that place, and
    // Start's own choice is ignored.
    if (isInit) return;
    isInit = true;
    // Remembered as the node the bus came from, so that it does not turn straight back at the next
    // node unless that is a dead end.
    currentPoint = aPoint;
    transform().SetPosition(aPoint.transform().position());
    nextPoint = aPoint.GetRandomPoint();
    if (!nextPoint) return;
    const engine::Vector3 way = nextPoint->transform().position() - transform().position();
    // Two nodes in the same spot give no direction, so the bus keeps the heading it has.
    if (way.magnitude() >= 0.00001f) transform().SetForward(way.normalized());
}

void CrimeBus::InitPoint(int index)
{
    CrimeBusPoint* registry = Registry();
    const int count = registry != nullptr ? static_cast<int>(registry->listPoint.size()) : 0;
    // A missing registry counts as zero nodes, so every index fails the range test before the
    // registry is dereferenced.
    if (index < 0 || index >= count || !registry->listPoint[static_cast<size_t>(index)])
    {
        engine::Log::Errorf("CrimeBus: no route node {} (the registry holds {})", index, count);
        return;
    }
    InitPoint(*registry->listPoint[static_cast<size_t>(index)]);
}

void CrimeBus::Start()
{
    GameManager* hub = GameManager::Instance();
    // Placement, arrow, panel and lock-on belong to the real mission only; the engine sound,
    // mission name and minimap mark below apply to the tutorial too.
    if (!isTutorial)
    {
        CrimeBusPoint* registry = Registry();
        if (ConnectedPoint* start = registry != nullptr ? registry->GetNearestPoint() : nullptr)
            InitPoint(*start);
        else
            engine::Log::Error("CrimeBus: no route node to start on");
        MissionLinks::SetArrowTarget(transform());
        if (MissionPanel* panel = MissionLinks::Panel()) panel->InitMission(kMissionId, kTitle, kSeconds, false, 0);
        ShowCamera(busCam, false);
        if (targetPoint)
        {
            MissionLinks::LockOnFollow(targetPoint.Get());
            MissionLinks::SetLockOnHeightNormalised(false);
        }
    }
    // The sound is tied to this transform, which is how Stop finds and silences it.
    addons::sound::SoundManager::PlaySoundAt("EngineSound", transform());
    GameMisison::missionName = kMissionId;
    if (minimapItem) MissionLinks::AddHighlight(minimapItem.Get(), hub != nullptr ? &hub->transform() : nullptr);
}

void CrimeBus::Update()
{
    if (isStop) return;
    if (isTutorial)
    {
        // forward() is already a world direction; moving in local space would apply the bus's
        // rotation a second time.
        transform().Translate(transform().forward() * (speed * engine::Time::deltaTime()), engine::Space::World);
        return;
    }
    Drive(engine::Time::deltaTime());
}

void CrimeBus::Drive(float deltaSeconds)
{
    if (!nextPoint) return;
    engine::Transform& self = transform();
    const engine::Vector3 from = self.position();
    const engine::Vector3 target = nextPoint->transform().position();
    const engine::Vector3 direction = engine::Vector3(target - from).normalized();
    // The share of the turn made this frame: 0.02 s at a rotateSpeed of 5 gives 0.1, a tenth of
    // the way. The clamp keeps a long frame from swinging past the target direction.
    const float t = engine::Mathf::Clamp01(deltaSeconds * rotateSpeed);
    const engine::Vector3 forward = self.forward() + (direction - self.forward()) * t;
    // Opposite directions blended half and half cancel out; such a result cannot be normalised, so
    // the old heading stays.
    if (forward.magnitude() >= 0.00001f) self.SetForward(forward.normalized());
    // The bus moves along its own heading, not straight at the node, so it takes corners in a
    // curve.
    self.SetPosition(from + self.forward() * (speed * deltaSeconds));
    // Within reach anywhere along this frame's step, so that no speed steps over the node.
    if (SegmentDistance(from, self.position(), target) >= kSwitchDistance) return;
    ConnectedPoint* reached = nextPoint.Get();
    // currentPoint is still the node left behind, which is the one to avoid. Updating it before
    // this call would exclude the node just reached instead and allow an immediate turn back.
    nextPoint = reached->GetRandomPoint(currentPoint.Get());
    currentPoint = reached;
}

// ---- Cut-in -------------------------------------------------------------------------------------------------

void CrimeBus::OnShowMessage()
{
    if (MissionPanel* panel = MissionLinks::Panel()) panel->InitMission(kMissionId, kTitle, kSeconds, false, 0);
    GameManager* hub = GameManager::Instance();
    // The hub's mission camera and the bus camera go on together; OnEndMessage switches both off
    // again.
    MissionLinks::ShowHubObject(hub != nullptr ? hub->missionCamera.Get() : nullptr, true);
    ShowCamera(busCam, true);
}

void CrimeBus::OnEndMessage()
{
    if (auto* camera = busCam ? busCam->GetComponent<engine::Camera>() : nullptr) camera->SetTargetTexture(nullptr);
    ShowCamera(busCam, false);
    GameManager* hub = GameManager::Instance();
    MissionLinks::ShowHubObject(hub != nullptr ? hub->missionCamera.Get() : nullptr, false);
}

// ---- Door crash and stop ------------------------------------------------------------------------------------

void CrimeBus::PushAndSpin(engine::SceneObject& object, const engine::Vector3& force, const engine::Vector3& torque)
{
    auto* body = object.GetComponent<engine::Rigidbody>();
    if (body == nullptr) return;
    // A kinematic body ignores forces, so this has to come before them. An object without a body
    // is left alone.
    body->SetIsKinematic(false);
    body->AddForce(force);
    body->AddTorque(torque);
}

void CrimeBus::CrashDoor()
{
    if (!breakDoor) return;
    engine::Transform& door = breakDoor->transform();
    // Detached, so that the door flies by itself instead of following the bus.
    door.SetParent(nullptr);
    const engine::Vector3 force = door.right() * -3000.0f;
    // The fixed part tumbles the door about its right axis; the random part about the vertical
    // makes each crash look different.
    const engine::Vector3 torque = door.right() * 10.0f + engine::Vector3::up() * engine::Random::Range(-10.0f, 10.0f);
    PushAndSpin(*breakDoor, force, torque);
    if (driver)
    {
        driver->SetParent(nullptr);
        // The animator would keep writing poses over the ragdoll, so it is switched off before the
        // bodies are released.
        if (auto* animator = driver->gameObject().GetComponent<engine::Animator>()) animator->SetEnabled(false);
        const std::vector<engine::Rigidbody*> bodies =
            driver->gameObject().GetComponentsInChildren<engine::Rigidbody>();
        for (engine::Rigidbody* body : bodies)
            body->SetIsKinematic(false);
        // Only the first body found is pushed, and only if it is the hips; otherwise the driver
        // just goes limp. He gets the same force and spin as the door.
        if (!bodies.empty() && bodies.front()->name() == kHipsName)
            PushAndSpin(bodies.front()->gameObject(), force, torque);
    }
    addons::sound::SoundManager::PlaySound("Explosion", door.position());
}

void CrimeBus::Stop()
{
    addons::sound::SoundManager::StopAllAt(transform());
    if (smokeView) smokeView->Stop();
    // From here on Update returns at once, so the bus stays where it is.
    isStop = true;
    ShowCamera(busCam, false);
    // The driver and the door may have been detached by CrashDoor; as children again they are
    // destroyed together with the bus.
    if (driver) driver->SetParent(&transform());
    if (breakDoor) breakDoor->transform().SetParent(&transform());
    if (hook) hook->SetActive(false);
    // Called by name, so DestroyCar must stay registered in the reflection block below.
    Invoke("DestroyCar", kDestroySeconds);
    if (GameManager* hub = GameManager::Instance(); hub != nullptr && hub->wind) hub->wind->SetActive(false);
    MissionLinks::SetLockOnHeightNormalised(false);
}

void CrimeBus::DestroyCar()
{
    // The mark is taken off the minimap while its item still exists; destroying the bus comes
    // after.
    MissionLinks::RemoveHighlight(minimapItem.Get());
    engine::Destroy(gameObject());
}

void CrimeBus::ReleaseRider()
{
    GameManager* hub = GameManager::Instance();
    vPlayerController* player = MissionLinks::Player();
    if (hub == nullptr || player == nullptr) return;
    // A hero still parented to the bus would be destroyed with it. He is detached in place, and
    // the hook and stop-car moves that tied him to it are ended.
    if (player->transform().IsChildOf(transform()))
    {
        player->transform().SetParent(nullptr, true);
        if (engine::SceneObject* abilities = player->tpInput ? &player->tpInput->gameObject() : nullptr)
        {
            if (auto* hookMoves = abilities->GetComponent<vHookController>()) hookMoves->ExitHook();
            if (auto* stopCar = abilities->GetComponent<vStopCarController>()) stopCar->isActive = false;
        }
    }
    // The car zone slowed time while its hook-car button showed: the zone goes with the bus, so time comes back.
    if (hub->btHookCar && hub->btHookCar->activeSelf())
    {
        addons::time::SlowMotion::SetTimeScale(1);
        MissionLinks::ShowHubObject(hub->characterUI.Get(), true);
        MissionLinks::ShowHubObject(hub->joyStick.Get(), true);
    }
    // Hidden last, because the hook button's active state is what told the check above that time
    // was slowed.
    for (engine::SceneObject* button : {hub->btHookCar.Get(), hub->btKickCar.Get(), hub->btStopCar.Get()})
        MissionLinks::ShowHubObject(button, false);
}

void CrimeBus::EndMission()
{
    // The rider has to be off before the bus goes.
    ReleaseRider();
    DestroyCar();
}

ZK_REFLECT(ConnectedPoint, engine::Behaviour).field("points", &ConnectedPoint::points);
ZK_REFLECT(CrimeBusPoint, engine::Behaviour).field("listPoint", &CrimeBusPoint::listPoint);
ZK_REFLECT(CrimeBus, engine::Behaviour)
    .field("currentPoint", &CrimeBus::currentPoint)
    .field("nextPoint", &CrimeBus::nextPoint)
    .field("speed", &CrimeBus::speed)
    .field("rotateSpeed", &CrimeBus::rotateSpeed)
    .field("breakDoor", &CrimeBus::breakDoor)
    .field("backDoor", &CrimeBus::backDoor)
    .field("webL", &CrimeBus::webL)
    .field("webR", &CrimeBus::webR)
    .field("busCam", &CrimeBus::busCam)
    .field("hook", &CrimeBus::hook)
    .field("trailView", &CrimeBus::trailView)
    .field("smokeView", &CrimeBus::smokeView)
    .field("driver", &CrimeBus::driver)
    .field("targetPoint", &CrimeBus::targetPoint)
    .field("isTutorial", &CrimeBus::isTutorial)
    .field("minimapItem", &CrimeBus::minimapItem)
    .method("Stop", &CrimeBus::Stop)
    .method("CrashDoor", &CrimeBus::CrashDoor)
    .method("EndMission", &CrimeBus::EndMission)
    .method("DestroyCar", &CrimeBus::DestroyCar)
    .method("OnShowMessage", &CrimeBus::OnShowMessage)
    .method("OnEndMessage", &CrimeBus::OnEndMessage);
