/*
 * Checks the points where a game plugs its own functions into the character controller through the
 * shared TpHooks. Each test builds a hero, installs hooks that count calls or read key flags,
 * steps frames and compares the effect with the template's own behaviour. The key flags are
 * cleared by reading them, so a flag still set proves that its hook was not asked. This is how the
 * tests show the order of precedence between template buttons, game keys and competing readers.
 */
#include "addons/controller/TpMelee.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "tests/addons/controller/ControllerWorld.h"

#include <functional>

namespace addons::controller::test
{
namespace
{

using engine::KeyCode;
using engine::Vector3;

// The game's key flags: a read consumes the flag.
struct GameKeys
{
    bool crouch = false, jump = false, roll = false, attack = false, skill1 = false, skill2 = false;
    int reads = 0;
    // Returns the flag's old value and clears it, so a second reader in the same frame gets false.
    bool Read(bool& key)
    {
        ++reads;
        const bool v = key;
        key = false;
        return v;
    }
};

class BindingPoints : public ControllerWorld
{
public:
    TpHooks& hooks() { return TpHooks::Get(); }
    // Starts the hero 5 cm above the floor and steps until it has landed, since the key, jump and
    // air tests need a grounded start. Hooks installed before this call also see these 20 steps.
    TpController& GroundedHero()
    {
        Floor();
        TpController& cc = Hero({0, 0.05f, 0});
        Steps(20);
        EXPECT_TRUE(cc.isGrounded);
        return cc;
    }
    GameKeys keys;
};

TEST_F(BindingPoints, InputStepEndRunsEveryFrameExceptAtTimeScaleZeroOrWithoutController)
{
    int calls = 0;
    hooks().inputStepEnd = [&](TpInput&) { ++calls; };
    GroundedHero();
    // Drops the calls made while the hero was landing.
    calls = 0;
    Steps(5);
    EXPECT_EQ(calls, 5);
    engine::Time::SetTimeScale(0);
    Steps(5);
    EXPECT_EQ(calls, 5);
    engine::Time::SetTimeScale(1);
    // This second input has no controller beside it. One more step raises the count from 5 to 6,
    // so only the hero's input called the hook; both would have made it 7.
    Make("NoController").AddComponent<TpInput>();
    Steps(1);
    EXPECT_EQ(calls, 6);
}

TEST_F(BindingPoints, CameraLookupFallsBackToTheGameCameraOnlyWithoutAMainCamera)
{
    TpController& cc = GroundedHero();
    TpInput& input = *cc.GetComponent<TpInput>();
    EXPECT_EQ(input.cameraMain(), nullptr); // no hook: goes on without a camera
    EXPECT_FALSE(cc.rotationReference);

    engine::SceneObject& hubCam = Make("HubCamera");
    engine::Camera& hub = hubCam.AddComponent<engine::Camera>();
    int asked = 0;
    hooks().cameraFallback = [&](TpInput&)
    {
        ++asked;
        return &hub;
    };
    EXPECT_EQ(input.cameraMain(), &hub);
    // The lookup also hands the camera's transform to the controller, which makes the movement
    // below relative to it.
    EXPECT_EQ(cc.rotationReference.Get(), &hubCam.transform());
    // Movement follows the camera: the hub camera looks along +X.
    hubCam.transform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    // Forward input with the camera turned 90 degrees about Y has to move the hero along +X and
    // leave z near 0.
    Axis("Vertical", 1);
    Seconds(1);
    EXPECT_GT(cc.transform().position().x, 2);
    EXPECT_NEAR(cc.transform().position().z, 0, 0.05f);
    // Still one call after a second of movement: the camera found is kept and not looked up each
    // frame.
    EXPECT_EQ(asked, 1);
}

TEST_F(BindingPoints, MainTaggedCameraWinsOverTheFallback)
{
    engine::SceneObject& main = Make("Main");
    main.SetTag("MainCamera");
    engine::Camera& mainCam = main.AddComponent<engine::Camera>();
    bool asked = false;
    // Installed before the hero exists, so a lookup during the landing steps would be noticed too.
    hooks().cameraFallback = [&](TpInput&)
    {
        asked = true;
        return nullptr;
    };
    TpController& cc = GroundedHero();
    EXPECT_EQ(cc.GetComponent<TpInput>()->cameraMain(), &mainCam);
    EXPECT_FALSE(asked);
}

struct KeyCase
{
    const char* name;
    KeyCode templateKey;
    // A pointer to member, because the parameters are made before any fixture exists; the test
    // applies it to its own keys.
    bool GameKeys::*flag;
    // Installs the hook from inside the test, again because the hooks and keys to bind are only
    // known there.
    std::function<void(TpHooks&, GameKeys&)> install;
    std::function<bool(const TpController&)> acted;
};

class KeyBindings : public BindingPoints, public ::testing::WithParamInterface<KeyCase>
{
};

// Runs three rounds, each with a new hero after a restart: template button alone, game key alone,
// then both together. The hook is installed again in each round that needs it.
TEST_P(KeyBindings, GameKeyCountsAsThePressAndTheTemplateButtonLeavesItUnread)
{
    const KeyCase& k = GetParam();
    TpController& cc = GroundedHero();
    // No hook: the template button alone.
    Press(k.templateKey);
    Steps(2);
    EXPECT_TRUE(k.acted(cc)) << "template button without hook";
    Restart();

    TpController& cc2 = GroundedHero();
    k.install(hooks(), keys);
    keys.*k.flag = true;
    Steps(1);
    EXPECT_FALSE(keys.*k.flag) << "consumed";
    EXPECT_TRUE(k.acted(cc2)) << "game key";
    Restart();

    TpController& cc3 = GroundedHero();
    k.install(hooks(), keys);
    Press(k.templateKey);
    // Both inputs arrive in the same frame. The template button settles the press first, so the
    // hook is not called and the flag stays set for another reader.
    keys.*k.flag = true;
    Steps(1);
    EXPECT_TRUE(k.acted(cc3));
    EXPECT_TRUE(keys.*k.flag) << "left unread by a template press";
}

INSTANTIATE_TEST_SUITE_P(
    Template, KeyBindings,
    ::testing::Values(KeyCase{"Crouch", KeyCode::C, &GameKeys::crouch,
                              [](TpHooks& h, GameKeys& g)
                              { h.crouchKey = [&g](TpInput&) { return g.Read(g.crouch); }; },
                              [](const TpController& c) { return c.isCrouching; }},
                      KeyCase{"Jump", KeyCode::Space, &GameKeys::jump,
                              [](TpHooks& h, GameKeys& g) { h.jumpKey = [&g](TpInput&) { return g.Read(g.jump); }; },
                              [](const TpController& c) { return c.isJumping; }},
                      KeyCase{"Roll", KeyCode::Q, &GameKeys::roll,
                              [](TpHooks& h, GameKeys& g) { h.rollKey = [&g](TpInput&) { return g.Read(g.roll); }; },
                              [](const TpController& c) { return c.isRolling; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BindingPoints, JumpConditionsHookRunsFirst)
{
    TpController& cc = GroundedHero();
    // The game's hook ends a state that would block the jump (as leaving a hook point does).
    cc.lockMovement = true;
    int calls = 0;
    hooks().beforeJumpConditions = [&](TpController& c)
    {
        ++calls;
        c.lockMovement = false;
    };
    Press(KeyCode::Space);
    Steps(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(cc.isJumping);
}

TEST_F(BindingPoints, ExtraGravityRunsEveryPhysicsStep)
{
    TpController& cc = GroundedHero();
    int steps = 0;
    hooks().extraGravity = [&](TpController& c)
    {
        EXPECT_EQ(&c, &cc);
        ++steps;
    };
    // Ten frames of 0.01 s make 0.1 s; five steps in that time mean one per 0.02 s, so the hook
    // follows the physics clock and not the frames.
    StepFrames(10, 0.01); // 0.1 s: five physics steps
    EXPECT_EQ(steps, 5);
}

TEST_F(BindingPoints, AirMovementHookReplacesTheTemplateAirMovementOnlyInTheAir)
{
    TpController& cc = GroundedHero();
    int calls = 0;
    // The hook's return value decides: true means it has handled the air movement, false lets the
    // template's own code run as well.
    bool replace = true;
    hooks().airMovement = [&](TpController&)
    {
        ++calls;
        return replace;
    };
    Steps(5);
    EXPECT_EQ(calls, 0) << "grounded";
    cc.body()->SetPosition({0, 20, 0});
    Axis("Horizontal", 1);
    Steps(20);
    // The bound is below the 20 steps taken because the controller may need a few to notice that
    // it has left the ground.
    EXPECT_GT(calls, 15);
    // Sideways input is held all this time, so zero speed shows that the template code was
    // skipped.
    EXPECT_NEAR(Speed(cc), 0, 1e-3f) << "replaced: no air control";
    replace = false;
    Steps(20);
    EXPECT_GT(Speed(cc), 1) << "template air control";
    EXPECT_LE(Speed(cc), cc.airSpeed + 1e-3f);
}

// Counts the virtual melee triggers.
class CountingMelee : public TpMeleeInput
{
public:
    int weak = 0, skill1 = 0, skill2 = 0;
    void TriggerWeakAttack() override
    {
        ++weak;
        // Forwards to the base so that the attack really starts, which a later check of
        // isAttacking needs. The two skill triggers are only counted.
        TpMeleeInput::TriggerWeakAttack();
    }
    void TriggerSkill1() override { ++skill1; }
    void TriggerSkill2() override { ++skill2; }
};

class WeakAttack : public BindingPoints
{
public:
    // Builds the hero by hand because it needs CountingMelee as its melee input. The three hooks
    // read the fixture's flags, so a test presses a key by setting one.
    CountingMelee& MeleeHero()
    {
        Floor();
        engine::SceneObject& o = Make("Hero");
        o.transform().SetPosition({0, 0.05f, 0});
        o.AddComponent<engine::Rigidbody>();
        auto& capsule = o.AddComponent<engine::CapsuleCollider>();
        capsule.SetCenter({0, 0.9f, 0});
        capsule.SetRadius(0.3f);
        capsule.SetHeight(1.8f);
        o.AddComponent<engine::Animator>().SetController("tp_hero");
        cc = &o.AddComponent<TpController>();
        o.AddComponent<TpMeleeManager>();
        CountingMelee& m = o.AddComponent<CountingMelee>();
        hooks().attackKey = [this](TpMeleeInput&) { return keys.Read(keys.attack); };
        hooks().skill1Key = [this](TpMeleeInput&) { return keys.Read(keys.skill1); };
        hooks().skill2Key = [this](TpMeleeInput&) { return keys.Read(keys.skill2); };
        Steps(20);
        return m;
    }
    TpController* cc = nullptr;
};

TEST_F(WeakAttack, KeysTriggerAttackAndSkillsWithTheirStaminaRules)
{
    CountingMelee& m = MeleeHero();
    keys.attack = keys.skill1 = keys.skill2 = true;
    Steps(1);
    EXPECT_EQ(m.weak, 1);
    EXPECT_EQ(m.skill1, 1);
    EXPECT_EQ(m.skill2, 1);
    // No weapon is held and no attackId hook is set, so the id falls back to 0.
    EXPECT_EQ(cc->animator()->GetInteger("AttackID"), 0);
    Steps(2);
    EXPECT_TRUE(m.isAttacking);

    // Out of stamina: the attack and the skill-1 key are consumed without effect, skill 2 still fires.
    cc->currentStamina = 0;
    // Without recovery the stamina stays at 0 during the step, so the refusal does not depend on
    // timing.
    cc->staminaRecovery = 0;
    keys.attack = keys.skill1 = keys.skill2 = true;
    Steps(1);
    // The flags are cleared although two of the actions were refused: the key is read before the
    // stamina is checked.
    EXPECT_FALSE(keys.attack || keys.skill1 || keys.skill2);
    EXPECT_EQ(m.weak, 1);
    EXPECT_EQ(m.skill1, 1);
    EXPECT_EQ(m.skill2, 2);
    // The template's skill-1 button needs no stamina.
    Press(KeyCode::Alpha1);
    Steps(1);
    EXPECT_EQ(m.skill1, 2);
}

TEST_F(WeakAttack, OnlyOnTheGroundSoAnAirPressIsLeftForTheGame)
{
    CountingMelee& m = MeleeHero();
    cc->body()->SetPosition({0, 10, 0});
    // Gives the controller time to notice it is airborne before the key is set; while still
    // grounded it would take the press.
    Steps(3);
    ASSERT_FALSE(cc->isGrounded);
    keys.attack = true;
    Steps(2);
    // The flag survives two steps, so the hook is not even called in the air and the game can use
    // the press for something else.
    EXPECT_TRUE(keys.attack);
    EXPECT_EQ(m.weak, 0);
}

TEST_F(WeakAttack, TemplateButtonFirstLeavesTheKeyUnread)
{
    CountingMelee& m = MeleeHero();
    Press(KeyCode::Mouse0);
    keys.attack = true;
    Steps(1);
    EXPECT_EQ(m.weak, 1);
    EXPECT_TRUE(keys.attack);
}

TEST_F(WeakAttack, OneAttackPressServesTheFirstReader)
{
    CountingMelee& m = MeleeHero();
    // The holster reads after the melee input (creation order): the melee input takes the press.
    auto& holster = cc->gameObject().AddComponent<TpWeaponHolster>();
    // The holster is bound to the same flag as the attack, so whichever component reads first gets
    // the press and the other sees false.
    hooks().drawKey = [this](TpWeaponHolster&) { return keys.Read(keys.attack); };
    // Hidden weapons make a draw visible as a change of state.
    holster.HideWeapons();
    Steps(1);
    keys.attack = true;
    Steps(1);
    EXPECT_EQ(m.weak, 1);
    EXPECT_TRUE(holster.weaponsHidden());
    // Without the melee input's read (out of the way), the holster draws at once.
    m.SetEnabled(false);
    keys.attack = true;
    Steps(1);
    EXPECT_FALSE(keys.attack);
    EXPECT_FALSE(holster.weaponsHidden());
}

// Steps through the sources in turn: 0 with nothing set, 7 from the hook, 3 from a weapon in the
// right hand, and 7 again once that weapon cannot attack or is inactive.
TEST_F(BindingPoints, AttackIdComesFromTheActiveWeaponElseTheGameElseZero)
{
    TpController& cc = GroundedHero();
    TpMeleeManager& manager = *cc.GetComponent<TpMeleeManager>();
    EXPECT_EQ(manager.GetAttackID(), 0);
    hooks().attackId = [](TpMeleeManager&) { return 7; };
    EXPECT_EQ(manager.GetAttackID(), 7);
    engine::SceneObject& sword = Make("Sword");
    auto& weapon = sword.AddComponent<TpMeleeWeapon>();
    weapon.attackID = 3;
    manager.rightWeapon = &weapon;
    EXPECT_EQ(manager.GetAttackID(), 3);
    weapon.meleeType = static_cast<int>(MeleeType::None);
    EXPECT_EQ(manager.GetAttackID(), 7);
    // Restores a type that can attack, so the next result comes from the inactive object alone.
    weapon.meleeType = static_cast<int>(MeleeType::OnlyAttack);
    sword.SetActive(false);
    EXPECT_EQ(manager.GetAttackID(), 7);
}

TEST_F(BindingPoints, HitEffectHookRunsAfterTheTemplateEffectOnEveryHit)
{
    TpController& cc = GroundedHero();
    TpHitEffect& effect = cc.gameObject().AddComponent<TpHitEffect>();
    std::vector<std::pair<Vector3, float>> numbers;
    hooks().hitEffect = [&](TpHitEffect& e, const TpDamage& d)
    {
        // On the first hit the list is empty and the count must already be 1, so the effect has
        // counted the hit before the hook is called.
        EXPECT_EQ(e.hitCount(), static_cast<int>(numbers.size()) + 1); // the template's part ran first
        numbers.emplace_back(d.hitPosition, d.value);
    };
    cc.TakeDamage({12, {1, 2, 3}});
    cc.TakeDamage({30, {0, 1, 0}});
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_EQ(numbers[0].first, Vector3(1, 2, 3));
    EXPECT_EQ(numbers[1].second, 30);
    // 100 - 12 - 30 = 58: each hit is subtracted once and in full, and the hook does not change
    // the damage.
    EXPECT_EQ(cc.currentHealth, 58);
    EXPECT_EQ(effect.lastHitValue(), 30);
}

} // namespace
} // namespace addons::controller::test
