/*
 * Ties the hero, the HUD, the stored progress and the camera of the city scene together. Start
 * runs an opening routine that loads the stored values, then wires the hero in: damage listener,
 * followers and HUD panel. ChangeHero replaces the hero object and has to repeat that wiring,
 * because it belongs to the old object. Prompts and clicks are forwarded to whichever ability
 * components the current hero has. Scene links may be empty, so they are tested before use.
 */
#include "game/gameplay/GameManager.h"

#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpInput.h"
#include "addons/effects/DamageNumber.h"
#include "addons/pools/SpawnPool.h"
#include "addons/sound/SoundManager.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Catalogue.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/AdsScripts/BreakTime.h"
#include "game/AdsScripts/Constant.h"
#include "game/gameplay/AutoDespawn.h"
#include "game/gameplay/ButtonUnlockHero.h"
#include "game/gameplay/HudButtons.h"
#include "game/gameplay/LevelScreens.h"
#include "game/gameplay/PlayerButtonController.h"
#include "game/gameplay/vDriveVehicle.h"
#include "game/gameplay/vHookController.h"
#include "game/gameplay/vPlayerController.h"
#include "game/gameplay/vStopCarController.h"
#include "game/gameplay/vTutorial.h"
#include "sdk/review/ReviewManager.h"

#include <algorithm>
#include <string>

using addons::controller::TpController;

namespace
{
// Measured from the camera's forward to either side, so the prompt covers a cone 120 degrees wide.
constexpr float kHookPromptDegrees = 60;

// Falls back to the hero's root transform when no pelvis is linked, so followers have something to
// hang on.
engine::Transform* Pelvis(const vPlayerController& hero)
{
    return hero.pevis ? hero.pevis.Get() : &hero.transform();
}
} // namespace

void GameManager::Awake()
{
    engine::Engine::Current().mutableTime().targetFrameRate = 60;
    instance_ = this;
    addons::controller::TpInput::SetInputDevice(addons::controller::InputDevice::MouseKeyboard);
}

void GameManager::Start()
{
    StartRoutine(OpeningSequence());
}

// Stats, money and hero wiring come before the one-second wait; music and the minimap cover come
// after it. The HUD therefore shows stored values without waiting.
engine::Routine GameManager::OpeningSequence()
{
    {
        LoadStats();
        money = engine::PlayerPrefs::GetInt("money_spider", 0);
        indexHero = 0;
        ListenToDamage();
        FollowHero();
        characterUI = uiSpider;
        if (textMoney) textMoney->SetText(std::to_string(money));
        co_await engine::WaitSeconds(1);
        // The music toggle's stored choice holds from the first note.
        musicOn = engine::PlayerPrefs::GetInt("bgm", 1) == 1;
        // The player is looked up after the wait, so a hero switched in during that second gives
        // the position. Without a hero the music does not start here.
        if (musicOn && player) addons::sound::SoundManager::PlaySound("bgm", player->transform().position(), 1);
        if (minimapCover && minimapRenderer)
        {
            minimapCover->transform().SetParent(&minimapRenderer->transform(), false);
            minimapCover->transform().SetSiblingIndex(2);
        }
    }
}

void GameManager::Update()
{
    // Seconds played with the current hero; ChangeHero reports the total and sets it back to 0.
    timePlayHero += engine::Time::deltaTime();
}

// The spider hero is fixed at 1000 and its stored value is not consulted. Other heroes read 0
// until SetHeroProcess has stored something.
int GameManager::GetHeroProcess(const std::string& heroName)
{
    if (heroName == "spider") return 1000;
    return engine::PlayerPrefs::GetInt("process_" + heroName, 0);
}

void GameManager::SetHeroProcess(const std::string& heroName, int value)
{
    engine::PlayerPrefs::SetInt("process_" + heroName, value);
}

// The keys carry no hero name, so all heroes share one level and one experience value. The default
// level of 1 also keeps the divisor in ShowExp above zero.
void GameManager::LoadStats()
{
    level = engine::PlayerPrefs::GetInt("level_", 1);
    exp = engine::PlayerPrefs::GetInt("exp_", 0);
    ShowExp();
}

// A level costs level * 100 experience, and the bar shows the share already earned. At level 3
// with 150 experience that is 150 / 300, a fill of 0.5 and a stored percentage of 50. The cast
// drops any fraction of a percent.
void GameManager::ShowExp()
{
    const float fraction = static_cast<float>(exp) / static_cast<float>(level * 100);
    if (imgExp) imgExp->SetFillAmount(fraction);
    const int percent = static_cast<int>(fraction * 100);
    engine::PlayerPrefs::SetInt("exp_progress", percent);
    engine::Log::Infof("exp_progress {}", percent);
    if (textLevel) textLevel->SetText(std::to_string(level));
}

void GameManager::AddExp(int amount, bool levelUp)
{
    // Taken before the level changes, because the experience is paid at the price of the level
    // being left.
    const int cost = level * 100;
    // A granted level ignores the amount and starts the new level at 0 experience.
    if (levelUp)
    {
        ++level;
        exp = 0;
        if (levelUpView) levelUpView->Init(level);
    }
    else
    {
        exp += amount;
        // The remainder carries over. At level 2 with 150 experience, adding 80 gives 230 against
        // a cost of 200, so the hero reaches level 3 with 30, and ShowExp then fills 30 / 300 of
        // the bar. Reaching the cost exactly also levels up and leaves 0.
        if (exp >= cost)
        {
            ++level;
            exp -= cost;
            if (levelUpView) levelUpView->Init(level);
            Constant::LogFirebaseEvent("level_up", {Constant::MakeParam("level_id", level)});
        }
    }
    engine::PlayerPrefs::SetInt("level_", level);
    Constant::SendUserProperty("best_level", std::to_string(level));
    engine::PlayerPrefs::SetInt("exp_", exp);
    ShowExp();
}

// Changes to the total go through here so that the stored value, the reported property and the
// label stay equal. The key must match the one read in OpeningSequence.
void GameManager::AddMoney(int amount)
{
    money += amount;
    engine::PlayerPrefs::SetInt("money_spider", money);
    Constant::SendUserProperty("money_number", std::to_string(money));
    if (textMoney) textMoney->SetText(std::to_string(money));
}

// Runs at the end of the template's input step through the inputStepEnd hook, so it has to cope
// with a hero or bar that is not there. The maxHealth test prevents a division by zero.
void GameManager::UpdateHP()
{
    const TpController* cc = player ? player->cc.Get() : nullptr;
    if (cc == nullptr || !imgHP || cc->maxHealth <= 0) return;
    imgHP->SetFillAmount(cc->currentHealth / cc->maxHealth);
}

// Matches by object address and erases the first hit; an enemy that is not listed is ignored.
// AddEnemies does not check for duplicates, so an enemy added twice needs two removals.
void GameManager::RemoveEnemies(engine::SceneObject& enemy)
{
    const auto it = std::find_if(listEnemies.begin(), listEnemies.end(),
                                 [&](const engine::Ref<engine::SceneObject>& e) { return e.Get() == &enemy; });
    if (it != listEnemies.end()) listEnemies.erase(it);
}

// OnEnterGround schedules this by name 0.2 seconds after landing. The hero may have left the
// ground again by then, so isGrounded is tested before the air speed goes back to 5.
void GameManager::ResetCam()
{
    TpController* cc = player ? player->cc.Get() : nullptr;
    if (cc != nullptr && cc->isGrounded) cc->airSpeed = 5;
}

void GameManager::SetShown(const engine::Ref<engine::SceneObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

float GameManager::HookAngle(const engine::Vector3& cameraForward, const engine::Vector3& cameraToHook)
{
    return engine::Vector3::Angle(cameraForward, cameraToHook);
}

// Decides by where the camera looks, not by where the hero faces: a hook 45 degrees off centre
// shows the button, one at 75 hides it, and exactly 60 still shows it. Without a main camera the
// button keeps its state.
void GameManager::OnPlayerStayInHook(const engine::Transform& hook, const engine::Transform& /*hero*/)
{
    if (!mainCamera) return;
    const engine::Transform& cam = mainCamera->transform();
    SetShown(btHook, HookAngle(cam.forward(), hook.position() - cam.position()) <= kHookPromptDegrees);
}

// Finds an ability on the object that holds the hero's input component. The result is null when
// the hero, its input or the ability is missing, so callers test it and heroes with different
// abilities can share the same buttons.
template <class T> T* GameManager::HeroAbility() const
{
    return player && player->tpInput ? player->tpInput->GetComponent<T>() : nullptr;
}

void GameManager::OnInputEnterCar(engine::SceneObject& car, engine::SceneObject& /*hero*/)
{
    if (auto* drive = HeroAbility<vDriveVehicle>()) drive->EnterCarClick(car);
}

// The button's visibility acts as the permission: OnPlayerStayInHook shows or hides it by angle,
// and a click while it is hidden is dropped. The false marks an ordinary hook, where
// OnHookClickCar passes true.
void GameManager::OnHookClick(engine::SceneObject& hook)
{
    if (!btHook || !btHook->activeInHierarchy()) return;
    if (auto* hookMoves = HeroAbility<vHookController>()) hookMoves->OnHookClick(hook, false);
}

void GameManager::OnHookClickCar(engine::SceneObject& hook)
{
    if (auto* hookMoves = HeroAbility<vHookController>())
    {
        hookMoves->OnHookClick(hook, true);
        return;
    }
    if (auto* stopCar = HeroAbility<vStopCarController>())
    {
        // The target goes in first because OnStopCarEnd takes none of its own.
        stopCar->SetTargetBus(hook.transform());
        stopCar->OnStopCarEnd();
    }
}

// Passes no target, so the component works with the one it already has.
void GameManager::StopCar()
{
    if (auto* stopCar = HeroAbility<vStopCarController>()) stopCar->OnStopCarEnd();
}

void GameManager::OnEndStartTut()
{
    if (tutorial) tutorial->UnPauseGame();
}

// The listener sits on the current hero's controller, so it must be added again whenever the
// player object is replaced.
void GameManager::ListenToDamage()
{
    TpController* cc = player ? player->cc.Get() : nullptr;
    if (cc == nullptr) return;
    cc->onReceiveDamage.Add(*this, [this](const addons::controller::TpDamage& damage) { OnShowDamage(damage); });
}

void GameManager::FollowHero()
{
    if (!player) return;
    engine::Transform* pelvis = Pelvis(*player);
    for (engine::Transform* follower : {trafficTarget.Get(), minimapCamera.Get()})
    {
        if (follower == nullptr) continue;
        // Parent first, then position: the zero offset is relative to the new parent and puts the
        // follower right on the pelvis.
        follower->SetParent(pelvis, false);
        follower->SetLocalPosition(engine::Vector3{0, 0, 0});
    }
}

// Swaps the hero object in place. The order matters: the template is checked before anything is
// touched, values of the old hero are read before it is destroyed, and the wiring is redone once
// the new one exists.
void GameManager::ChangeHero(const std::string& newHero)
{
    engine::SceneObject* prototype = engine::Catalogue::LoadTemplate("Heroes/" + newHero + "Hero");
    if (prototype == nullptr)
    {
        engine::Log::Errorf("GameManager: no hero template \"Heroes/{}Hero\"", newHero);
        return;
    }
    if (!player) return;

    // Must run while heroName and timePlayHero still describe the old hero. The time is cut to
    // whole seconds, so 95.7 is reported as 95.
    Constant::LogHeroUsageEnd(heroName, std::to_string(static_cast<int>(timePlayHero)));
    Constant::LogHeroUsageStart(newHero, "0");
    timePlayHero = 0;

    const engine::Vector3 position = player->transform().position();
    const engine::Quaternion rotation = player->transform().rotation();
    // The followers hang under the old hero's pelvis, so they are detached before it is destroyed;
    // otherwise they would go with it.
    for (engine::Transform* follower : {trafficTarget.Get(), minimapCamera.Get()})
        if (follower != nullptr) follower->SetParent(nullptr, true);
    engine::Destroy(&player->gameObject());

    engine::SceneObject& made = engine::Instantiate(*prototype, position, rotation);
    // May be null if the template has no vPlayerController; the wiring calls and the camera step
    // below each test for that.
    player = made.GetComponent<vPlayerController>();
    ListenToDamage();
    FollowHero();
    if (mainCamera && player)
        if (auto* rig = mainCamera->GetComponentInParent<addons::controller::CamRig>())
            rig->followTarget = &player->transform();

    heroName = newHero;
    LoadStats();

    // Matches by substring, with spider tested first, so a name containing both words counts as
    // spider. A name with neither leaves the panels and characterUI unchanged.
    const bool spider = heroName.find("spider") != std::string::npos;
    const bool iron = !spider && heroName.find("iron") != std::string::npos;
    if (spider || iron)
    {
        SetShown(uiSpider, spider);
        SetShown(uiIron, iron);
        characterUI = spider ? uiSpider : uiIron;
        if (characterUI)
            if (auto* panel = characterUI->GetComponent<PlayerButtonController>()) panel->SetPlayer(player.Get());
    }

    // A visual effect at the place of the switch; a missing pool or a failed spawn just skips it.
    // AutoDespawn is started on the spawned object.
    if (auto* pool = addons::pools::PoolManager::Find("Citizen"))
        if (engine::Transform* buff = pool->Spawn("YellowBuff", position, engine::Quaternion::Euler(-90, 0, 0)))
        {
            buff->SetLocalScale(engine::Vector3{0.7f, 0.7f, 0.7f});
            AutoDespawn::Play(*buff);
        }
    if (btUnlockHero) btUnlockHero->Init();
}

// Steps through heroList and wraps round: with two names the index goes 0, 1, 0, so spider is
// followed by iron, which loads "Heroes/ironHero".
void GameManager::OnChangeHero()
{
    indexHero = (indexHero + 1) % static_cast<int>(heroList.size());
    ChangeHero(heroList[static_cast<std::size_t>(indexHero)]);
}

// Uses characterUI, so the flash appears on the panel of the hero in play. The object is activated
// before its animation is asked to play.
void GameManager::OnShowDamage(const addons::controller::TpDamage& /*damage*/)
{
    if (!characterUI) return;
    auto* panel = characterUI->GetComponent<PlayerButtonController>();
    if (panel == nullptr || !panel->damageUI) return;
    panel->damageUI->gameObject().SetActive(true);
    panel->damageUI->Play("DamageImage", 0, 0);
}

void GameManager::RateUs()
{
    StartRoutine(Review());
}

// The client and the request are locals of the coroutine, so they stay alive across both waits.
engine::Routine GameManager::Review()
{
    sdk::review::ReviewManager client;
    const auto request = client.RequestReviewFlow();
    co_await engine::WaitFor(request);
    if (!request.IsSuccessful()) co_return;
    co_await engine::WaitFor(client.LaunchReviewFlow(request.GetResult()));
}

void GameManager::PlayMusic()
{
    addons::sound::SoundManager::StartPlaylist("bgm");
}

// Experience and money are not among the fields because they come from the stored preferences. The
// level is listed, but LoadStats overwrites it at start. ResetCam must keep its registered name,
// since OnEnterGround refers to it by string.
ZK_REFLECT(GameManager, engine::Behaviour)
    .field("level", &GameManager::level)
    .field("heroName", &GameManager::heroName)
    .field("player", &GameManager::player)
    .field("mainCamera", &GameManager::mainCamera)
    .field("characterUI", &GameManager::characterUI)
    .field("uiSpider", &GameManager::uiSpider)
    .field("uiIron", &GameManager::uiIron)
    .field("joyStick", &GameManager::joyStick)
    .field("imgHP", &GameManager::imgHP)
    .field("imgExp", &GameManager::imgExp)
    .field("textLevel", &GameManager::textLevel)
    .field("textMoney", &GameManager::textMoney)
    .field("btHook", &GameManager::btHook)
    .field("btCar", &GameManager::btCar)
    .field("btHookCar", &GameManager::btHookCar)
    .field("btKickCar", &GameManager::btKickCar)
    .field("btStopCar", &GameManager::btStopCar)
    .field("btPause", &GameManager::btPause)
    .field("btRopeTut", &GameManager::btRopeTut)
    .field("btSkill1", &GameManager::btSkill1)
    .field("btSkill2", &GameManager::btSkill2)
    .field("btUnlockHero", &GameManager::btUnlockHero)
    .field("wind", &GameManager::wind)
    .field("missionPanel1", &GameManager::missionPanel1)
    .field("missionComplete", &GameManager::missionComplete)
    .field("missionFailed", &GameManager::missionFailed)
    .field("gameMission", &GameManager::gameMission)
    .field("missionCamera", &GameManager::missionCamera)
    .field("crimeBusPoint", &GameManager::crimeBusPoint)
    .field("arrowController", &GameManager::arrowController)
    .field("lockOnTarget", &GameManager::lockOnTarget)
    .field("listEnemies", &GameManager::listEnemies)
    .field("minimapRenderer", &GameManager::minimapRenderer)
    .field("minimapCover", &GameManager::minimapCover)
    .field("minimapCamera", &GameManager::minimapCamera)
    .field("trafficTarget", &GameManager::trafficTarget)
    .field("tutorial", &GameManager::tutorial)
    .field("tutCamera", &GameManager::tutCamera)
    .field("cameraFollow", &GameManager::cameraFollow)
    .field("levelUpView", &GameManager::levelUpView)
    .field("uiNewHero", &GameManager::uiNewHero)
    .field("gameoverView", &GameManager::gameoverView)
    .field("breakAds", &GameManager::breakAds)
    .field("numberPrefab", &GameManager::numberPrefab)
    .method("OnPlayerNearVehicle", &GameManager::OnPlayerNearVehicle)
    .method("OnPlayerFarVehicle", &GameManager::OnPlayerFarVehicle)
    .method("OnChangeHero", &GameManager::OnChangeHero)
    .method("OnEndStartTut", &GameManager::OnEndStartTut)
    .method("OnEnterGround", &GameManager::OnEnterGround)
    .method("OnExitGround", &GameManager::OnExitGround)
    .method("ResetCam", &GameManager::ResetCam)
    .method("UpdateHP", &GameManager::UpdateHP)
    .method("StopCar", &GameManager::StopCar)
    .method("PlayMusic", &GameManager::PlayMusic)
    .method("RateUs", &GameManager::RateUs);
