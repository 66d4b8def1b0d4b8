#pragma once
// The hub of the city scene. It sets Instance itself when created (a later hub replaces an earlier one), owns the
// hero level, the experience within the level and the money with their stored values, puts a hero into the city
// and switches heroes, shows the hook and car prompts and keeps the live enemies and the HP and experience bars.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

#include <array>
#include <string>
#include <vector>

namespace engine
{
class Camera;
class Image;
class SceneObject;
class Text;
class Transform;
} // namespace engine
namespace addons::controller
{
struct TpDamage;
}
namespace addons::effects
{
class DamageNumber;
}

class BreakTime;
class ButtonSkill2;
class ButtonUnlockHero;
class UILevelUp;
class UINewHero;
class vPlayerController;
class vTutorial;

class GameManager : public engine::Behaviour
{
public:
    // The scene's hub, or none.
    static GameManager* Instance() { return instance_.Get(); }

    // ---- State ----------------------------------------------------------------------------------------------
    int level = 1; // "level_"
    int exp = 0;   // "exp_", within the level
    int money = 0; // "money_spider"
    std::string heroName = "spider";
    std::array<std::string, 2> heroList{"spider", "iron"};
    int indexHero = 0;
    float timePlayHero = 0;
    bool soundOn = true;
    bool musicOn = true;
    std::vector<engine::Ref<engine::SceneObject>> listEnemies;

    // ---- Scene links ----------------------------------------------------------------------------------------
    engine::Ref<vPlayerController> player;
    engine::Ref<engine::Camera> mainCamera;
    engine::Ref<engine::SceneObject> characterUI, uiSpider, uiIron, joyStick;
    engine::Ref<engine::Image> imgHP, imgExp;
    engine::Ref<engine::Text> textLevel, textMoney;
    engine::Ref<engine::SceneObject> btHook, btCar, btHookCar, btKickCar, btStopCar, btPause, btRopeTut;
    engine::Ref<ButtonSkill2> btSkill2;
    engine::Ref<engine::SceneObject> btSkill1;
    engine::Ref<ButtonUnlockHero> btUnlockHero;
    engine::Ref<engine::SceneObject> wind;
    // Objects of the mission, tutorial and screen components that act on them.
    engine::Ref<engine::SceneObject> missionPanel1, missionComplete, missionFailed, gameMission, missionCamera,
        crimeBusPoint, arrowController, lockOnTarget;
    engine::Ref<engine::SceneObject> minimapRenderer, minimapCover;
    engine::Ref<engine::Transform> minimapCamera, trafficTarget;
    engine::Ref<vTutorial> tutorial;
    engine::Ref<engine::SceneObject> tutCamera, cameraFollow;
    engine::Ref<UILevelUp> levelUpView;
    engine::Ref<UINewHero> uiNewHero;
    engine::Ref<engine::SceneObject> gameoverView;
    engine::Ref<BreakTime> breakAds;
    engine::Ref<addons::effects::DamageNumber> numberPrefab;

    int GetCurrentLevel() const { return level; }
    static int GetHeroProcess(const std::string& heroName);
    static void SetHeroProcess(const std::string& heroName, int value);

    void AddExp(int amount, bool levelUp);
    void AddMoney(int amount);
    void UpdateHP();
    void AddEnemies(engine::SceneObject& enemy) { listEnemies.emplace_back(enemy); }
    void RemoveEnemies(engine::SceneObject& enemy);

    void OnExitGround() {}
    void OnEnterGround() { Invoke("ResetCam", 0.2f); }
    void ResetCam();
    void OnPlayerNearVehicle() { SetShown(btCar, true); }
    void OnPlayerFarVehicle() { SetShown(btCar, false); }
    // The car door's use action: the hero's car entry walks to that car.
    void OnInputEnterCar(engine::SceneObject& car, engine::SceneObject& hero);
    void OnPlayerStayInHook(const engine::Transform& hook, const engine::Transform& hero);
    // Degrees between the camera's forward and the camera-to-hook direction; 0 when either has zero length.
    static float HookAngle(const engine::Vector3& cameraForward, const engine::Vector3& cameraToHook);
    void OnHookClick(engine::SceneObject& hook);    // only while btHook is shown
    void OnHookClickCar(engine::SceneObject& hook); // a hero without hook moves stops the bus instead
    void StopCar();
    void OnEndStartTut();

    // Loads "Heroes/" + heroName + "Hero" first; missing, logs and changes nothing.
    void ChangeHero(const std::string& newHero);
    void OnChangeHero();
    void OnShowDamage(const addons::controller::TpDamage& damage);
    void PlayMusic();
    // The store's in-app review: request, then launch with the returned info; a failed request ends it.
    void RateUs();

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    static void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown);
    template <class T> T* HeroAbility() const; // on the hero's template input object
    engine::Routine OpeningSequence();
    engine::Routine Review();
    void LoadStats();
    void ShowExp();
    void FollowHero();
    void ListenToDamage();

    static inline engine::Ref<GameManager> instance_;
};
