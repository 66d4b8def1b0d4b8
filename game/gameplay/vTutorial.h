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
    engine::Ref<engine::Animator> animator; // the hero's
    engine::Ref<engine::SceneObject> dustFx;
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::AudioSource> audioSource;

    static bool Done(); // "FirstTut" is 1

    void InitTutorial();
    void UnPauseGame();
    void InitCriminalCar();
    void DoneTutorial();

    void Start() override;

private:
    void Skip();
    static void ShowHud(bool shown);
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
