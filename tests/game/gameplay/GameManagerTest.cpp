/*
 * Tests the game hub together with a real hero: levels and money, hero progress, hero swaps, HUD
 * panels, cars, and the hooks through which the character controller asks the game for keys and
 * abilities. One fixture builds the hub with an experience bar, and a second adds the key layer
 * and the hero. The hero must be built before the hub's references to it are filled in, and a
 * frame runs before the tests use it. Many tests then set controller state by hand and call a
 * single hook or update, so the result does not depend on simulated play. One test instead loads a
 * complete scene with no wiring of its own.
 */
#include "game/gameplay/GameManager.h"

#include "addons/controller/TpController.h"
#include "addons/controller/TpFreeClimb.h"
#include "addons/controller/TpHooks.h"
#include "addons/controller/TpInput.h"
#include "addons/controller/TpMelee.h"
#include "addons/controller/TpMeleeInput.h"
#include "addons/pools/SpawnPool.h"
#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/media/Camera.h"
#include "engine/media/ParticleSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/ButtonUnlockHero.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/HudButtons.h"
#include "game/gameplay/PlayerButtonController.h"
#include "game/gameplay/SmallActions.h"
#include "game/gameplay/vCustomCombatSystem.h"
#include "game/gameplay/vCustomIronCombatSystem.h"
#include "game/gameplay/vDriveVehicle.h"
#include "game/gameplay/vFreeFlying.h"
#include "game/gameplay/vHookController.h"
#include "game/gameplay/vLandingRoll.h"
#include "game/gameplay/vPhoneCall.h"
#include "game/gameplay/vPlayerController.h"
#include "game/gameplay/vRopeController.h"
#include "game/gameplay/vStopCarController.h"
#include "tests/game/AdsScripts/GameAdsSupport.h"
#include "tests/testkit/TestWorld.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{

using Strings = std::vector<std::string>;

// Starts without a hero, so experience and progress can be tested on the hub alone. A test that
// needs a character calls PutHero.
class Hub : public game_ads_test::GameAdsWorld
{
protected:
    Hub()
    {
        BuildLibrary();
        BuildGame();
        exp = &Make("ExpBar");
        exp->AddComponent<engine::RectTransform>();
        hub->imgExp = exp->AddComponent<engine::Image>();
    }

    // Puts the rope hero into the scene as the hub's hero, with both panels and the city followers.
    void PutHero()
    {
        // Comes before the build, which creates an instance of Heroes/spiderHero. ASSERT_TRUE
        // works only in a function returning void, so this has to stay a method and cannot move
        // into a constructor.
        CopyHeroData();
        ASSERT_TRUE(BuildFromJson(R"({"objects": [
            {"instance": "Heroes/spiderHero", "name": "Hero", "transform": {"position": {"x": 3, "y": 0, "z": -2},
             "rotation": {"x": 0, "y": 90, "z": 0}}},
            {"name": "UISpider", "components": [{"type": "PlayerButtonController"}]},
            {"name": "UIIron", "active": false, "components": [{"type": "IronheroButtonController"}]}]})"));
        hub->player = engine::FindFirst<vPlayerController>();
        hub->trafficTarget = &Make("Traffic").transform();
        hub->minimapCamera = &Make("MinimapCamera").transform();
        hub->uiSpider = &engine::FindFirst<PlayerButtonController>()->gameObject();
        // The iron panel starts inactive, so the search needs the true argument to find it.
        hub->uiIron = &engine::FindFirst<IronheroButtonController>(true)->gameObject();
        // Lets the hero's and panels' startup code run with the hub already wired.
        StepFrames(1);
    }

    // Analytics lines since the last call.
    Strings NewAnalytics()
    {
        Strings all = Analytics();
        // The clamp keeps the start inside the list if it has become shorter. With 5 lines seen
        // and 3 present, it yields an empty result and goes on counting from 3.
        Strings fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end());
        seen = all.size();
        return fresh;
    }

    engine::Image& FillImage(engine::SceneObject& object)
    {
        object.AddComponent<engine::RectTransform>();
        return object.AddComponent<engine::Image>();
    }

    engine::SceneObject* exp = nullptr;
    std::size_t seen = 0;
};

TEST_F(Hub, ExperienceLevelsAndMoney)
{
    // The first frame gives a new game level 1 with no experience and writes the progress value.
    StepFrames(1);
    EXPECT_EQ(hub->level, 1);
    EXPECT_EQ(hub->exp, 0);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("exp_progress", -1), 0);

    // A level needs 100 times its number. Level 1 with 90 + 100 = 190 spends 100 and keeps 90,
    // which is 90 / 200 or 45 percent of level 2. With 350 it keeps 250, shown as 125 percent
    // since progress is not capped. The next call, at 250 + 1 = 251, spends 200 and keeps 51, or
    // 17 percent of 300. The forced row ends at 0 and sends no level_up event.
    const struct
    {
        int level, exp, amount;
        bool levelUp;
        int wantLevel, wantExp, wantProgress;
        bool levelUpEvent;
    } cases[] = {
        {1, 90, 100, false, 2, 90, 45, true},  // one level, surplus kept
        {3, 250, 50, true, 4, 0, 0, false},    // forced level-up drops the amount
        {1, 0, 350, false, 2, 250, 125, true}, // at most one level per call
        {2, 250, 1, false, 3, 51, 17, true},   // the next call gains the next level
        {5, 10, 20, false, 5, 30, 6, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " exp " << c.exp << " +" << c.amount);
        hub->level = c.level;
        hub->exp = c.exp;
        // Drops the lines of earlier cases, so the comparison below sees this call's events alone.
        NewAnalytics();
        hub->AddExp(c.amount, c.levelUp);
        EXPECT_EQ(hub->level, c.wantLevel);
        EXPECT_EQ(hub->exp, c.wantExp);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("level_", 0), c.wantLevel);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("exp_", -1), c.wantExp);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("exp_progress", -1), c.wantProgress);
        Strings want;
        if (c.levelUpEvent) want.push_back("level_up|level_id:int=" + std::to_string(c.wantLevel));
        // The best level is reported on each call, even without a level gain, and after the
        // level_up event when there is one; the comparison checks that order.
        want.push_back("property:best_level=" + std::to_string(c.wantLevel));
        EXPECT_EQ(NewAnalytics(), want);
    }

    hub->money = 0;
    // Money is added to the total and saved at once under a key that ends in the current hero's
    // name.
    hub->AddMoney(100);
    hub->AddMoney(100);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("money_spider", 0), 200);
    EXPECT_EQ(hub->money, 200);
}

TEST_F(Hub, HeroProgressUnlockStepsAndHookPrompt)
{
    // The stored 5 has no effect: the first hero reports 1000, while a hero with nothing stored
    // reports 0.
    engine::PlayerPrefs::SetInt("process_spider", 5);
    EXPECT_EQ(GameManager::GetHeroProcess("spider"), 1000);
    EXPECT_EQ(GameManager::GetHeroProcess("iron"), 0);

    auto& unlock = Make("Unlock").AddComponent<ButtonUnlockHero>();
    unlock.Init();
    EXPECT_EQ(unlock.currentHeroName, "iron");
    // Each call adds 15 and stops at 100. So 84 becomes 99, 85 becomes exactly 100, and 90 would
    // reach 105 but is held at 100.
    for (const auto& [stored, want] : std::vector<std::pair<int, int>>{{84, 99}, {85, 100}, {90, 100}, {100, 100}})
    {
        SCOPED_TRACE(stored);
        GameManager::SetHeroProcess("iron", stored);
        unlock.AddExp();
        EXPECT_EQ(GameManager::GetHeroProcess("iron"), want);
        EXPECT_EQ(unlock.targetValue, want);
    }

    const engine::Vector3 forward{0, 0, 1};
    // The angle is tested on both sides of 60 degrees. Rounding at exactly 60 may not push the
    // result above the limit, while 60.1 has to exceed it.
    const float rad = 60.0f * 3.14159265f / 180;
    const float rad1 = 60.1f * 3.14159265f / 180;
    EXPECT_LE(GameManager::HookAngle(forward, {std::sin(rad), 0, std::cos(rad)}), 60.0f);
    EXPECT_GT(GameManager::HookAngle(forward, {std::sin(rad1), 0, std::cos(rad1)}), 60.0f);
    // A zero direction has no angle; the result must be 0 and not the outcome of dividing by a
    // zero length.
    EXPECT_EQ(GameManager::HookAngle(forward, {0, 0, 0}), 0);
}

// The swap replaces the hero object, so whatever refers to the hero has to move over: position and
// facing, the traffic and minimap followers, the panels and the hub's own pointer.
TEST_F(Hub, HeroChangeKeepsPoseMovesFollowersAndSwapsPanels)
{
    PutHero();
    // The change effect is spawned from the pool named Citizen, so a pool holding the buff has to
    // exist before the swap.
    ASSERT_TRUE(BuildFromJson(R"({"objects": [{"name": "Citizen", "components": [{"type": "SpawnPool",
        "fields": {"poolName": "Citizen", "items": [{"prefab": {"template": "Effects/YellowBuff"}}]}}]}]})"));
    const auto* pool = addons::pools::PoolManager::Find("Citizen");
    ASSERT_NE(pool, nullptr);
    // Copied before the swap, because hub->player points to another object afterwards.
    const engine::Vector3 at = hub->player->transform().position();
    NewAnalytics();
    hub->OnChangeHero();
    ASSERT_TRUE(hub->player);
    EXPECT_EQ(hub->heroName, "iron");
    EXPECT_EQ(hub->player->gameObject().name().find("iron"), 0U);
    EXPECT_NEAR(engine::Vector3::Distance(hub->player->transform().position(), at), 0.0f, 1e-4f);
    // The 90 degrees come from the rotation given to the hero in PutHero.
    EXPECT_NEAR(hub->player->transform().rotation().eulerAngles().y, 90.0f, 0.01f);
    // The followers must hang under the new hero's own transform; left on the old one, they would
    // no longer follow the player.
    EXPECT_EQ(hub->trafficTarget->parent(), hub->player->pevis.Get());
    EXPECT_EQ(hub->minimapCamera->parent(), hub->player->pevis.Get());
    EXPECT_FALSE(hub->uiSpider->activeSelf());
    EXPECT_TRUE(hub->uiIron->activeSelf());
    EXPECT_EQ(hub->characterUI.Get(), hub->uiIron.Get());
    EXPECT_EQ(NewAnalytics(), (Strings{"hero_usage_end|hero_name:text=spider|duration:text=0",
                                       "hero_usage_start|hero_name:text=iron|duration:text=0"}));
    // The change flashes the yellow buff where the hero stands, at 0.7 scale.
    ASSERT_EQ(pool->SpawnedCount("YellowBuff"), 1);
    // Looks through the scene's particle systems for the one the pool reports as spawned. The
    // count of 1 checked just before makes the match unique.
    const engine::Transform* buff = nullptr;
    for (engine::ParticleSystem* p : engine::FindAll<engine::ParticleSystem>())
        if (pool->IsSpawned(p->transform())) buff = &p->transform();
    ASSERT_NE(buff, nullptr);
    EXPECT_NEAR(engine::Vector3::Distance(buff->position(), at), 0.0f, 1e-4f);
    EXPECT_NEAR(buff->localScale().x, 0.7f, 1e-6f);

    // With two heroes each change switches to the other one, so the name goes from iron to spider
    // and back.
    hub->OnChangeHero();
    StepFrames(1);
    EXPECT_EQ(hub->heroName, "spider");
    hub->OnChangeHero();
    StepFrames(1);
    EXPECT_EQ(hub->heroName, "iron");

    // An unknown name logs the template path and changes nothing. The current hero may be given up
    // only once its replacement has loaded, or the hub would be left without a player.
    vPlayerController* before = hub->player.Get();
    hub->ChangeHero("nobody");
    EXPECT_TRUE(log().Contains("Heroes/nobodyHero"));
    EXPECT_EQ(hub->player.Get(), before);
    EXPECT_EQ(hub->heroName, "iron");
}

} // namespace

namespace
{

using addons::controller::TpHooks;
using Key = GameInput::LISTKEY;

// Adds the key layer and the hero, then keeps shortcuts to the controller and the shared hook
// table.
class Bindings : public Hub
{
protected:
    Bindings()
    {
        input = &Make("GameInput").AddComponent<GameInput>();
        PutHero();
        // Points into the hero built just now. A test that changes heroes has to fetch it again.
        cc = hub->player->cc.Get();
    }

    GameInput* input = nullptr;
    addons::controller::TpController* cc = nullptr;
    TpHooks& hooks = TpHooks::Get();
};

// The controller has no keys of its own here; it asks through hooks that read GameInput flags.
// Each hook is read three times: unset, set, and again to show that the first read consumed the
// flag.
TEST_F(Bindings, KeyHooksConsumeTheirKeyOnce)
{
    auto& climb = *hub->player->GetComponent<addons::controller::TpFreeClimb>();
    auto& melee = *hub->player->GetComponent<addons::controller::TpMeleeInput>();
    auto& tp = *hub->player->tpInput;
    // JUMP appears twice because jumping and climbing read the same flag, so whichever hook runs
    // first takes the press.
    const std::vector<std::pair<Key, std::function<bool()>>> cases = {
        {Key::JUMP, [&] { return hooks.jumpKey(tp); }},
        {Key::ROLL, [&] { return hooks.rollKey(tp); }},
        {Key::CROUCH, [&] { return hooks.crouchKey(tp); }},
        {Key::ATTACK, [&] { return hooks.attackKey(melee); }},
        {Key::SKILL1, [&] { return hooks.skill1Key(melee); }},
        {Key::SKILL2, [&] { return hooks.skill2Key(melee); }},
        {Key::EXIT_CLIMB, [&] { return hooks.exitClimbKey(climb); }},
        {Key::JUMP, [&] { return hooks.climbJumpKey(climb); }},
    };
    for (const auto& [key, read] : cases)
    {
        SCOPED_TRACE(static_cast<int>(key));
        EXPECT_FALSE(read());
        input->listKeys[static_cast<std::size_t>(key)] = true;
        EXPECT_TRUE(read());
        EXPECT_FALSE(read());
    }
    // One ATTACK serves the first reader only.
    GameInput::OnButtonDown(Key::ATTACK);
    // Drawing a weapon and attacking share ATTACK; the draw hook reads it first here, so the
    // attack hook gets nothing from the same press.
    EXPECT_TRUE(hooks.drawKey(*hub->player->GetComponent<addons::controller::TpWeaponHolster>()));
    EXPECT_FALSE(hooks.attackKey(melee));
}

TEST_F(Bindings, AbilityHooksActOnlyWithTheirTarget)
{
    auto& manager = *hub->player->GetComponent<addons::controller::TpMeleeManager>();
    EXPECT_EQ(hooks.attackId(manager), 0); // no enemy near
    // The hook takes the attack number from the combat system on the same object as the manager.
    // The rope hero and the iron hero use different combat components, so both paths are checked.
    hub->player->GetComponent<vCustomCombatSystem>()->tmpattackID = 7;
    EXPECT_EQ(hooks.attackId(manager), 7);
    engine::SceneObject& iron = Make("IronHero");
    auto& ironManager = iron.AddComponent<addons::controller::TpMeleeManager>();
    iron.AddComponent<vCustomIronCombatSystem>().tmpattackID = 3;
    EXPECT_EQ(hooks.attackId(ironManager), 3);

    // Without the template's own hook and stop-bus abilities first.
    engine::Destroy(hub->player->GetComponent<vHookController>());
    engine::Destroy(hub->player->GetComponent<vStopCarController>());
    // The step completes the removal, so the next hook call really runs without a hook ability.
    StepFrames(1);
    hooks.beforeJumpConditions(*cc); // no hook ability: nothing to do
    auto& hook = hub->player->gameObject().AddComponent<vHookController>();
    hook.isAvailable = false;
    // The hook is made available again before the jump conditions are evaluated, which is why the
    // flag was set to false first.
    hooks.beforeJumpConditions(*cc);
    EXPECT_TRUE(hook.IsAvailable());

    auto& rope = *hub->player->GetComponent<vRopeController>();
    // Starting to climb cancels a rope throw in progress.
    rope.isThrowing = true;
    hooks.climbEntry(*hub->player->GetComponent<addons::controller::TpFreeClimb>());
    EXPECT_FALSE(rope.isThrowing);

    engine::SceneObject& wind = Make("Wind");
    hub->wind = &wind;
    auto* body = hub->player->GetComponent<engine::Rigidbody>();
    // Wind needs speed and no bus being stopped. With the ability present it is on at 16 and off
    // at 15, and an active stop turns it off even at 16.
    body->SetVelocity({16, 0, 0});
    hooks.extraGravity(*cc); // no stop-bus ability: the wind stays as it is
    EXPECT_TRUE(wind.activeSelf());
    auto& stopCar = hub->player->gameObject().AddComponent<vStopCarController>();
    hooks.extraGravity(*cc);
    EXPECT_TRUE(wind.activeSelf());
    body->SetVelocity({15, 0, 0});
    hooks.extraGravity(*cc);
    EXPECT_FALSE(wind.activeSelf());
    stopCar.isActive = true;
    body->SetVelocity({16, 0, 0});
    hooks.extraGravity(*cc);
    EXPECT_FALSE(wind.activeSelf());

    hub->mainCamera = &Make("Camera").AddComponent<engine::Camera>();
    // The controller's request for a camera is answered with the hub's main camera.
    EXPECT_EQ(hooks.cameraFallback(*hub->player->tpInput), hub->mainCamera.Get());
    cc->currentHealth = 25;
    hub->imgHP = &FillImage(Make("HP"));
    // The end of the input step redraws the health bar, so 25 health shows as a quarter.
    hooks.inputStepEnd(*hub->player->tpInput);
    EXPECT_FLOAT_EQ(hub->imgHP->fillAmount(), 0.25f);
}

TEST_F(Bindings, LandingRollStartsOnAFastFallBelowItsHeight)
{
    auto& roll = *hub->player->GetComponent<vLandingRoll>();
    // A roll needs a ground distance under 2.5 and above 0.2, and a fast fall. At 2.4 m, a speed
    // of -10 rolls and -4 does not; the limits 2.5 and 0.2 themselves do not roll.
    const struct
    {
        float groundDistance, verticalSpeed;
        bool rolls;
    } cases[] = {{2.4f, -10, true}, {2.5f, -10, false}, {2.4f, -4, false}, {0.2f, -10, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.groundDistance << " m at " << c.verticalSpeed);
        // The first case leaves the roll running, so its flag is cleared before each case.
        roll.isOnAction = false;
        cc->isGrounded = false;
        cc->groundDistance = c.groundDistance;
        hub->player->GetComponent<engine::Rigidbody>()->SetVelocity({0, c.verticalSpeed, 0});
        // The hook returns true when the roll has taken over the air movement.
        EXPECT_EQ(hooks.airMovement(*cc), c.rolls);
        EXPECT_EQ(roll.isOnAction, c.rolls);
    }
}

TEST_F(Bindings, CarSmokesBelow250Health)
{
    ASSERT_TRUE(BuildFromJson(R"({"objects": [{"name": "Car", "components": [{"type": "CarComponents",
        "fields": {"damageSmoke": {"ref": "Car/Smoke"}}}], "children": [{"name": "Smoke", "active": false}]}]})"));
    auto* car = engine::FindFirst<CarComponents>();
    // The limit is strict: 249 smokes and 250 does not. Going from 249 to 250 also shows that the
    // smoke turns off again.
    for (const auto& [health, smoke] : std::vector<std::pair<float, bool>>{{249, true}, {250, false}})
    {
        car->health = health;
        StepFrames(1);
        EXPECT_EQ(car->GetComponent<engine::Transform>()->GetChild(0).gameObject().activeSelf(), smoke) << health;
    }
}

} // namespace

namespace
{

// Uses the plain test world, so the hub, buttons and hero must come from the scene file itself.
class NightScene : public zk::testkit::TestWorld
{
};

TEST_F(NightScene, LoadsWithHubButtonsHeroAndHudWithoutAnError)
{
    ASSERT_TRUE(LoadScene("scene_night"));
    // Gives startup time to finish and the hero time to settle on the ground, which the last check
    // needs.
    StepSeconds(1.5);
    EXPECT_EQ(log().Errors(), Strings{});
    GameManager* hub = GameManager::Instance();
    ASSERT_NE(hub, nullptr);
    ASSERT_TRUE(hub->player);
    EXPECT_NE(GameInput::instance(), nullptr);
    EXPECT_EQ(hub->trafficTarget->parent(), hub->player->pevis.Get());
    EXPECT_EQ(hub->characterUI.Get(), hub->uiSpider.Get());
    EXPECT_TRUE(hub->player->cc->isGrounded);
}

} // namespace

namespace
{

// Standing up by jump and by move are separate inputs that can arrive in the same frame, and
// neither may swallow the other.
TEST_F(Bindings, HeroStartsSeatedAJumpAndAMoveInOneFrameDoBoth)
{
    auto& call = *hub->player->GetComponent<vPhoneCall>();
    auto& animator = *hub->player->GetComponent<engine::Animator>();
    EXPECT_TRUE(call.isSit);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).IsName("StartSit"), true);
    GameInput::OnButtonDown(GameInput::LISTKEY::JUMP);
    cc->input = {0, 0, 1};
    // Called directly so that the jump flag and the forward input are both present in one update.
    // The jump shows as an upward speed of 10, the move as the animator state one frame later.
    call.Update();
    EXPECT_FALSE(call.isSit);
    EXPECT_NEAR(hub->player->GetComponent<engine::Rigidbody>()->velocity().y, 10, 1e-4);
    StepFrames(1);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Free Movement"));
}

} // namespace

namespace
{

TEST_F(Bindings, BoostGaugeDrainsIn12Point5SecondsOfSprintAndRefillsIn15)
{
    engine::SceneObject& object = Make("Boost");
    auto& gauge = FillImage(object);
    auto& boost = object.AddComponent<ButtonSpeedUp>();
    boost.process = gauge;
    auto& flight = hub->player->gameObject().AddComponent<vFreeFlyingMelee>();
    hub->player->tpInput->SetEnabled(false); // the test holds the sprint and flight state itself
    flight.SetEnabled(false);
    // Marks the hero as flying; the component stays disabled so it does not change this state by
    // itself.
    flight.isOnAction = true;
    StepFrames(1);

    boost.OnSpeedUpDown();
    EXPECT_TRUE(input->GetKeyPress(Key::SPEED));
    // Letting go of the button does not end the boost; it runs on until the gauge is empty or the
    // sprint stops.
    boost.OnSpeedUpUp();
    double sprinted = 0;
    // The limit of 20 s ends the loop if the boost never stops, so the test fails on the time
    // check and does not hang.
    while (boost.isActive && sprinted < 20)
    {
        // Set before each frame, since the boost ends as soon as the hero is not sprinting.
        cc->isSprinting = true;
        StepFrames(1);
        sprinted += kFrame;
    }
    EXPECT_NEAR(sprinted, 12.5, 0.05);
    EXPECT_FALSE(cc->isSprinting); // the empty gauge cancels the flight's sprint
    EXPECT_EQ(gauge.fillAmount(), 0);

    // The refill takes 15 s: after 14.9 s a press is refused, and 0.2 s later it is accepted.
    StepSeconds(14.9);
    boost.OnSpeedUpDown(); // not full yet
    EXPECT_FALSE(boost.isActive);
    StepSeconds(0.2);
    boost.OnSpeedUpDown();
    EXPECT_TRUE(boost.isActive);

    // A hero that stops sprinting ends the boost at once.
    cc->isSprinting = false;
    StepFrames(1);
    EXPECT_FALSE(boost.isActive);
}

TEST_F(Bindings, PanelsShowButtonsByGroundLevelFallAndFlight)
{
    auto& spiderPanel = *engine::FindFirst<PlayerButtonController>();
    engine::SceneObject& fly = Make("btFly");
    engine::SceneObject& skill2 = Make("btSkill2");
    engine::SceneObject& jump = Make("btJump");
    spiderPanel.btFly = &fly;
    spiderPanel.btSkill2 = &skill2;
    spiderPanel.btJump = &jump;
    spiderPanel.SetPlayer(hub->player.Get());
    // The fly button needs level 4, a hero off the ground and no custom action; the second row
    // misses the level, the third is grounded and the fourth is busy. The second skill depends on
    // level alone: shown at 3 and 4, hidden at 1.
    const struct
    {
        int level;
        bool grounded, customAction;
        bool wantFly, wantSkill2;
    } cases[] = {{4, false, false, true, true},
                 {3, false, false, false, true},
                 {4, true, false, false, true},
                 {4, false, true, false, true},
                 {1, false, false, false, false}};
    auto& animator = *hub->player->GetComponent<engine::Animator>();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " grounded " << c.grounded);
        hub->level = c.level;
        cc->isGrounded = c.grounded;
        cc->customAction = c.customAction;
        animator.Play("Airborne"); // tagged "fall"
        GameInput::OnButtonDown(Key::FLY);
        // Read before the update, because the FLY flag is cleared only when the button goes from
        // shown to hidden. That happens in the second row; in the later rows it is already hidden,
        // so the new press stays.
        const bool wasShown = fly.activeSelf();
        spiderPanel.UpdateUI();
        EXPECT_EQ(fly.activeSelf(), c.wantFly);
        EXPECT_EQ(skill2.activeSelf(), c.wantSkill2);
        EXPECT_EQ(jump.activeSelf(), c.grounded);
        EXPECT_EQ(input->GetKeyPress(Key::FLY), !(wasShown && !c.wantFly)); // hiding clears the key
    }

    auto& ironPanel = *engine::FindFirst<IronheroButtonController>(true);
    engine::SceneObject& land = Make("btLand");
    engine::SceneObject& left = Make("btLeft");
    ironPanel.btLand = &land;
    ironPanel.btLeft = &left;
    // Added before SetPlayer, so the panel can find it on the hero. It stays disabled because the
    // test sets the flying state itself.
    auto& flight = hub->player->gameObject().AddComponent<vFreeFlyingMelee>();
    flight.SetEnabled(false);
    ironPanel.SetPlayer(hub->player.Get());
    // Landing is offered in any state other than 0, while the left button follows sprinting and
    // ignores the state.
    for (const auto& [state, sprinting] : std::vector<std::pair<int, bool>>{{0, false}, {2, false}, {1, true}})
    {
        SCOPED_TRACE(state);
        flight.flyingState = state;
        cc->isSprinting = sprinting;
        ironPanel.UpdateUI();
        EXPECT_EQ(land.activeSelf(), state != 0);
        EXPECT_EQ(left.activeSelf(), sprinting);
    }
}

} // namespace

namespace
{

// With the hero at x = 3 and the handles at x = 1 and x = 5, both doors are 2 m away and the right
// one has to win. The approach then ends once the hero is within 0.2 m of the handle, where it is
// placed exactly on it.
TEST_F(Bindings, CarEntryTakesTheRightDoorOnATieAndEndsWithin20Centimetres)
{
    // The hero stands at (3, 0, -2); both handles 2 m away.
    ASSERT_TRUE(BuildFromJson(R"({"objects": [{"name": "Car", "components": [{"type": "CarComponents", "fields": {
        "handleTrigger": {"ref": "Car/HandleL", "component": "Transform"},
        "handleTriggerAlt": {"ref": "Car/HandleR", "component": "Transform"},
        "sitPoint": {"ref": "Car/Sit", "component": "Transform"}}}],
        "children": [{"name": "HandleL", "transform": {"position": {"x": 1, "y": 0, "z": -2}}},
                     {"name": "HandleR", "transform": {"position": {"x": 5, "y": 0, "z": -2}}},
                     {"name": "Sit", "transform": {"position": {"x": 5, "y": 0, "z": 0}}}]}]})"));
    auto& drive = *hub->player->GetComponent<vDriveVehicle>();
    StepFrames(1);
    hub->OnInputEnterCar(engine::FindFirst<CarComponents>()->gameObject(), hub->player->gameObject());
    EXPECT_EQ(drive.doorIndex, vDriveVehicle::DIRECTION::RIGHT);
    ASSERT_TRUE(drive.target);
    // Player input is locked while the hero walks to the door, so it cannot steer away.
    EXPECT_TRUE(hub->player->tpInput->lockInput);

    auto* body = hub->player->GetComponent<engine::Rigidbody>();
    body->SetUseGravity(false); // no ground under this test's car
    body->SetVelocity({0, 0, 0});
    const engine::Vector3 handle = drive.target->position();
    // 0.25 m is outside the limit, so half a second later the hero must not have been placed on
    // the handle.
    body->SetPosition(handle + engine::Vector3{-0.25f, 0, 0});
    StepSeconds(0.5);
    EXPECT_GT(engine::Vector3::Distance(hub->player->transform().position(), handle), 0.19f); // still walking
    // 0.15 m is inside the limit, so the hero is moved onto the handle and turned. The sit point
    // lies at z = 0 and the handle at z = -2, which makes the facing direction +z.
    body->SetPosition(handle + engine::Vector3{-0.15f, 0, 0});
    StepSeconds(0.25);
    EXPECT_NEAR(engine::Vector3::Distance(hub->player->transform().position(), handle), 0, 1e-3f);
    EXPECT_NEAR(hub->player->transform().forward().z, 1, 1e-3f); // faces the sit point
}

} // namespace

namespace
{

TEST_F(Bindings, TheCarButtonShowsInADoorZoneAndHidesOnLeavingIt)
{
    engine::SceneObject& button = Make("btCar");
    // Hidden first, so that its showing can only come from the door zone.
    button.SetActive(false);
    hub->btCar = &button;
    // A door zone around the hero at (3, 0, -2).
    ASSERT_TRUE(BuildFromJson(R"({"objects": [{"name": "Door", "transform": {"position": {"x": 3, "y": 1, "z": -2}},
        "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": {"x": 3, "y": 3, "z": 3}}},
                       {"type": "TpUseAction"}, {"type": "DoorScripts"}]}]})"));
    // Physics needs a few frames to report the overlap, and the same again after the door has
    // moved.
    StepFrames(3);
    EXPECT_TRUE(button.activeSelf());
    // Moves the door and not the hero. The zone is 3 m wide, so at x = 30 it no longer reaches the
    // hero at x = 3 and the overlap ends.
    engine::FindFirst<DoorScripts>()->transform().SetPosition({30, 1, -2});
    StepFrames(3);
    EXPECT_FALSE(button.activeSelf());
}

} // namespace
