#pragma once
// The screens around play: the title scene's splash with its Play button, the home menu inside the city, the
// pause and settings popup (quality, vibration, back to the title, resume), the sound toggle, and small scene
// pieces (link button, random model, play-time counter, back-key closer, a spring value).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/gameplay/kxSpringRope.h"

#include <string>
#include <vector>

namespace engine
{
class Camera;
class SceneObject;
class Toggle;
} // namespace engine

// Title scene: the title, then the tap-to-start prompt; Play loads the city.
class Splash : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> title, taptoStart;

    void OnPlayClick();

    void Start() override;

private:
    engine::Routine Reveal();
};

// The home menu that greets the player in the city; its start button starts the tutorial or the missions.
class MenuView : public engine::Behaviour
{
public:
    engine::Ref<engine::SceneObject> infoView, boardView, title, btStart;
    engine::Ref<engine::Camera> tutorialCamera; // the menu camera

    void OnMenuClick();

    void Start() override;

private:
    engine::Routine Open();
};

// Quality levels: far clip plane of the main camera, level-of-detail bias, decorative items shown.
struct QualityLevel
{
    float farClip;
    float lodBias;
    bool items;
};

// The pause and settings popup. While shown the game runs at time scale 0.02.
class PopupSetting : public engine::Behaviour
{
public:
    static constexpr float kPausedScale = 0.02f;

    bool vibrate = true;
    engine::Ref<engine::SceneObject> gameItems; // decorative props, optional
    int settingLevel = 0;
    float savedTimeScale = 1;
    bool isChangeQuality = false;
    // Low, medium and high in a group, and the vibration toggle: set silently to the stored values at start.
    std::vector<engine::Ref<engine::Toggle>> qualityToggles;
    engine::Ref<engine::Toggle> vibrationToggle;

    // 0 low, 1 medium, anything else high.
    static QualityLevel Quality(int level);

    void OnValueChangeLow(bool on) { OnQualityToggle(on, 0); }
    void OnValueChangeMedium(bool on) { OnQualityToggle(on, 1); }
    void OnValueChangeHigh(bool on) { OnQualityToggle(on, 2); }
    void OnVibrationChange(bool on);
    void OnMenuClick();
    void OnResumeClick();
    void OnGraphicChange(int /*level*/) {}

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void OnQualityToggle(bool on, int level);
    void ApplyQuality() const;
};

// The sound button: on is listener volume 0.5, off is 0.
class SoundCheck : public engine::Behaviour
{
public:
    static constexpr float kOnVolume = 0.5f;

    engine::Ref<engine::SceneObject> on, off;
    bool sound = true;

    void OnClick();

    void Awake() override;
    void Start() override;

private:
    void Show();
};

// A link button; only http and https links open.
class GotoUrl : public engine::Behaviour
{
public:
    void GoTuUrl(const std::string& url);
};

// Activates one of its models, chosen uniformly, and deactivates the others.
class RandomModel : public engine::Behaviour
{
public:
    std::vector<engine::Ref<engine::SceneObject>> models;

    void Start() override;
};

// A persistent counter of the frame time since the first one started; a later one removes itself.
class StartGame : public engine::Behaviour
{
public:
    static StartGame* instance() { return instance_.Get(); }

    float startTime = 0;

    void Awake() override;
    void Update() override;

private:
    static inline engine::Ref<StartGame> instance_;
};

// Hides its own object when the back key goes down.
class TestJoystick : public engine::Behaviour
{
public:
    void Update() override;
};

class TestCamera : public engine::Behaviour
{
};

// A damped spring value with its setters and reset; the rope line's spring.
class Spring : public kxSpring
{
};
