#pragma once
// The first-run tutorial: the director (the hub's tutorial; enabled means "tutorial running"), the drop point with
// its bus and camera, the target that lights a trail of circles, and the camera that follows a point and turns to
// the hero. "FirstTut" = 1 once the tutorial is done; only DoneTutorial writes it.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine
{
class Animator;
class AudioClip;
class AudioSource;
class Camera;
class Collider;
class SceneObject;
class Transform;
} // namespace engine
namespace addons::controller
{
class TpController;
class TpInput;
} // namespace addons::controller

class CrimeBus;
class kxSpringRope;
class LookAtPlayer;

class vTutorial : public engine::Behaviour
{
public:
    static constexpr float kBusBack = 84;     // m the tutorial bus starts behind its placed position
    static constexpr float kBusRide = 7;      // s of its approach
    static constexpr float kRopePause = 0.1f; // time scale of the rope lesson's pause
    static inline const engine::Vector3 kBusEnd{64.25f, 14.9f, -73.4f};

    engine::Ref<engine::Transform> tutRopePoint, tutorialPoint;
    float pitchRange = 0.2f;
    engine::Ref<engine::AudioClip> acThrowRope;
    engine::Ref<addons::controller::TpInput> tpInput;
    engine::Ref<addons::controller::TpController> cc;
    engine::Ref<kxSpringRope> springRopeL, springRopeR;
    engine::Ref<engine::Animator> animator; // the hero's
    engine::Ref<engine::SceneObject> dustFx;
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<CrimeBus> aBus;

    static bool Done(); // "FirstTut" is 1
    // The hero's animator: the editor's, else the hero's controller's.
    engine::Animator* HeroAnimator() const;

    // The home menu's start: the bus ride on a first run, else straight to the missions.
    void InitTutorial();
    // Rope lesson clip events.
    void TutorialJump();
    void OnRopeThrow();
    void OnFly();
    void OnRun();
    void OnJump1();
    void OnRope1();
    void OnFly1();
    // The tutorial rope button.
    void UnPauseGame();
    // The tutorial target's next step: a crime bus from route node 45.
    void InitCriminalCar();
    // The stop of the tutorial's bus.
    void DoneTutorial();

    void Start() override;

private:
    void Skip();
    engine::Routine BusRide();
    void OnBusArrived(engine::SceneObject& bus);
    engine::Routine RopePause();
    engine::Routine SpawnTarget();
    void PlayStage(const char* state) const;
    void ReleaseRopes() const;
    void ResetCameraSmooth() const;
    static void ShowHud(bool shown);
};

// The target of the rope lesson: lights its circles one by one, then gives the hero its first HUD mission; the
// hero reaching it sends the crime bus.
class Tutorial1 : public engine::Behaviour
{
public:
    static constexpr float kCircleSeconds = 0.5f;
    static constexpr float kMissionSeconds = 999;

    std::vector<engine::Ref<engine::SceneObject>> listCircles;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Routine LightCircles();
    bool reached_ = false;
};

// The drop point: the tutorial bus and the tutorial camera.
class FirstTutorial : public engine::Behaviour
{
public:
    engine::Ref<LookAtPlayer> lookAtCam;
    engine::Ref<engine::Transform> followPoint, lookatPoint;
    engine::Ref<engine::SceneObject> busTut;

    void OnStartFollow();
    void OnStartLanding();
};

// Follows a point and turns toward the hero's pelvis: turns in unscaled time, moves in scaled time.
class LookAtPlayer : public engine::Behaviour
{
public:
    engine::Ref<engine::Transform> followPoint, lookAtPoint, tmpPoint;
    float lookAtSpeed = 4;
    bool isActive = true;

    void Update() override;
};
