/*
 * Runs the hero's combat component in a scene built from JSON, together with the hub, the lock-on,
 * the button layer and the missile pool. Enemies listed with the hub are the candidates for the
 * lock, and the distance to the locked one decides the attack id. Button presses go through
 * GameInput and lead to a missile volley or a laser beam. The tests change the scene or press a
 * button, step frames so that the components react, and then read fields, spawn counts and trace
 * lines.
 */
#include "addons/controller/TpCamera.h"
#include "addons/controller/TpController.h"
#include "addons/controller/TpHealth.h"
#include "engine/assets/DataLoader.h"
#include "engine/core/Time.h"
#include "engine/media/Camera.h"
#include "engine/media/LineRenderer.h"
#include "game/gameplay/GameInput.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/vCustomIronCombatSystem.h"
#include "tests/game/gameplay/missiles/MissileWorld.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{

using engine::Vector3;
using Key = GameInput::LISTKEY;

// The armoured hero at the origin facing +z with its combat parts, the hub with its camera and lock-on, the
// button layer and the missile pool.
class IronCombat : public missile_test::MissileWorld
{
protected:
    IronCombat()
    {
        // The data directory is static state of the loader, so the old value is kept for the
        // destructor to put back.
        previousData_ = engine::DataLoader::dataDirectory();
        engine::DataLoader::SetDataDirectory(std::filesystem::path(ZK_SOURCE_DIR) / "data");
        // The floor's top is at y 0, where the hero stands. The eye sits at z -2, which the beam's
        // far end is measured from. The offsets of hand_L add up to (-0.35, 1.4, 0), the launch
        // point that the volley test looks for. The laser's start, end and beam begin inactive, so
        // that the beam test can see them switched on.
        EXPECT_TRUE(BuildFromJson(R"({"objects": [
            {"name": "GameInput", "components": [{"type": "GameInput"}]},
            {"name": "Floor", "transform": {"position": {"x": 0, "y": -0.5, "z": 0}},
             "components": [{"type": "BoxCollider", "fields": {"size": {"x": 200, "y": 1, "z": 200}}}]},
            {"name": "LockOn", "components": [{"type": "LockOn"}]},
            {"name": "Eye", "transform": {"position": {"x": 0, "y": 1, "z": -2}}, "components": [{"type": "Camera"}]},
            {"name": "Hub", "components": [{"type": "GameManager", "fields": {
                "mainCamera": {"ref": "Eye", "component": "Camera"}, "lockOnTarget": {"ref": "LockOn"}}}]},
            {"name": "Hero", "tag": "Player", "components": [
                {"type": "Rigidbody", "fields": {"mass": 70}},
                {"type": "CapsuleCollider", "fields": {"center": {"x": 0, "y": 0.9, "z": 0}, "radius": 0.3, "height": 1.8}},
                {"type": "Animator", "fields": {"controller": "iron_hero"}},
                {"type": "TpController"},
                {"type": "vCustomIronCombatSystem", "fields": {
                    "laserStart": {"ref": "Hero/LaserStart"}, "laserEnd": {"ref": "Hero/LaserEnd"},
                    "laser": {"ref": "Hero/Beam", "component": "LineRenderer"}, "laserMask": 1}}],
             "children": [
                {"name": "pevis", "transform": {"position": {"x": 0, "y": 0.95, "z": 0}},
                 "children": [{"name": "hand_L", "transform": {"position": {"x": -0.35, "y": 0.45, "z": 0}}}]},
                {"name": "LaserStart", "active": false, "transform": {"position": {"x": 0.3, "y": 1.5, "z": 0}}},
                {"name": "LaserEnd", "active": false},
                {"name": "Beam", "active": false, "components": [{"type": "LineRenderer"}]}]}]})"));
        hero = engine::FindFirst<vCustomIronCombatSystem>();
        hub = engine::FindFirst<GameManager>();
        StepFrames(2);
    }
    ~IronCombat() override { engine::DataLoader::SetDataDirectory(previousData_); }

    // An enemy at the position with health and a lock marker, listed with the hub.
    engine::SceneObject& Enemy(const Vector3& at, const std::string& name)
    {
        engine::SceneObject& e = Target(at);
        e.SetName(name);
        e.AddComponent<addons::controller::TpHealth>();
        engine::SceneObject& marker = Make(name + "Marker");
        // The marker has to be a child of the enemy, because the lock-on is checked against the
        // LockTarget found among the target's children.
        marker.transform().SetParent(&e.transform(), false);
        marker.AddComponent<addons::controller::LockTarget>();
        // Being in this list is what makes an enemy a candidate; the tests empty it to leave the
        // hero without a target.
        hub->AddEnemies(e);
        return e;
    }

    // A target that was never set and one that has been freed both read as "none".
    std::string Locked() const { return hero->currentTarget ? hero->currentTarget->gameObject().name() : "none"; }

    vCustomIronCombatSystem* hero = nullptr;
    GameManager* hub = nullptr;

private:
    std::filesystem::path previousData_;
};

TEST_F(IronCombat, TheLockTakesTheNearestLivingEnemyStrictlyWithin15Metres)
{
    // The limit itself is excluded: 15 gives no lock and 14.9 does. A dead enemy at 10 m loses to
    // a living one at 12 m, and in the last case the 20 m entry is out of range, which leaves the
    // two equal ones.
    const struct
    {
        std::vector<float> distances;
        std::vector<bool> dead;
        std::string want;
    } cases[] = {
        {{12, 10}, {false, false}, "E1"},
        {{15}, {false}, "none"},
        {{14.9f}, {false}, "E0"},
        {{10, 12}, {true, false}, "E1"},
        {{20, 10.5f, 10.5f}, {false, false, false}, "E1"}, // ties keep the first
    };
    for (const auto& c : cases)
    {
        // Entries of destroyed enemies would otherwise be pruned one per frame with the lock left
        // alone, and the single frame stepped below would not reach the new enemies.
        hub->listEnemies.clear();
        std::vector<engine::SceneObject*> made;
        for (size_t i = 0; i < c.distances.size(); ++i)
        {
            // Beside the hero, so the laser camera's ray and the hero's capsule stay clear of them.
            made.push_back(&Enemy({c.distances[i], 0, 0}, "E" + std::to_string(i)));
            // Only the health changes; the dead enemy stays in the list, so the hero has to skip
            // it by itself.
            if (c.dead[i]) made.back()->GetComponent<addons::controller::TpHealth>()->ChangeHealth(-100);
        }
        StepFrames(1);
        EXPECT_EQ(Locked(), c.want) << ::testing::PrintToString(c.distances);
        auto* lockOn = engine::FindFirst<addons::controller::LockOn>();
        if (c.want == "none")
            EXPECT_EQ(lockOn->FollowTarget(), nullptr);
        else
            EXPECT_EQ(lockOn->FollowTarget(),
                      hero->currentTarget->GetComponentInChildren<addons::controller::LockTarget>());
        // The enemies are destroyed and a frame stepped, so that none of them stands beside the
        // hero in the next case.
        for (engine::SceneObject* e : made)
            engine::Destroy(*e);
        StepFrames(1);
    }
}

TEST_F(IronCombat, ADestroyedEntryIsPrunedOnePerFrameWithTheLockLeftAsItIs)
{
    engine::SceneObject& near = Enemy({5, 0, 0}, "Near");
    engine::SceneObject& gone1 = Enemy({30, 0, 0}, "Gone1");
    engine::SceneObject& gone2 = Enemy({31, 0, 0}, "Gone2");
    StepFrames(1);
    ASSERT_EQ(Locked(), "Near");
    // The goners are put at the front as well. From Near, Gone1, Gone2 the first insertion gives
    // Gone2, Near, Gone1, Gone2, and the second, taking index 2, puts Gone1 before them all.
    hub->listEnemies.insert(hub->listEnemies.begin(), hub->listEnemies.back());
    hub->listEnemies.insert(hub->listEnemies.begin(), hub->listEnemies[2]);
    engine::Destroy(gone1);
    engine::Destroy(gone2);
    engine::Destroy(near);
    StepFrames(1); // freed at the end of this frame
    // The size is taken once the objects are freed. The next frame then meets several dead entries
    // but may drop only one.
    const size_t listed = hub->listEnemies.size();
    StepFrames(1);
    EXPECT_EQ(hub->listEnemies.size(), listed - 1);
    EXPECT_EQ(Locked(), "none"); // a freed target reads as none; the lock is not re-evaluated
}

TEST_F(IronCombat, AttackIdsFollowTheTargetDistance)
{
    engine::SceneObject& far = Enemy({8, 0, 0}, "Far");
    StepFrames(1);
    std::vector<int> farIds;
    // At 8 m no combo begins, so the id is picked again as the frames pass. Forty frames give both
    // 6 and 9 time to turn up.
    for (int i = 0; i < 40; ++i)
    {
        StepFrames(1);
        farIds.push_back(hero->tmpattackID);
        EXPECT_FALSE(hero->combo);
    }
    EXPECT_NE(std::find(farIds.begin(), farIds.end(), 9), farIds.end());
    EXPECT_NE(std::find(farIds.begin(), farIds.end(), 6), farIds.end());
    for (int id : farIds)
        EXPECT_TRUE(id == 6 || id == 9);

    // At 3 m a combo begins and the id comes from another set: 0, 7 or 8.
    far.transform().SetPosition({3, 0, 0});
    StepFrames(1);
    const int picked = hero->tmpattackID;
    EXPECT_TRUE(picked == 0 || picked == 7 || picked == 8);
    EXPECT_TRUE(hero->combo);
    StepFrames(10);
    EXPECT_EQ(hero->tmpattackID, picked); // kept through the combo
    // Ending the combo lets go of the held id, and with no enemy listed it falls back to 0.
    hero->EndCombo();
    hub->listEnemies.clear();
    StepFrames(1);
    EXPECT_EQ(hero->tmpattackID, 0);
}

TEST_F(IronCombat, DuringAnAttackAnimationTheHeroLungesTo10CentimetresShortOfTheTarget)
{
    engine::SceneObject& close = Enemy({0, 0, 3}, "Close");
    engine::Destroy(*close.GetComponent<engine::BoxCollider>()); // a marker the hero can reach
    StepFrames(1);
    // The test calls the start and end hooks itself, so the hero has a whole second to close the 3
    // m gap before the flag is cleared.
    hero->OnStartAttack();
    EXPECT_TRUE(log().Contains("start attack"));
    StepSeconds(1);
    const Vector3 gap = Vector3(hero->currentTarget->position() - hero->transform().position());
    EXPECT_NEAR(gap.magnitude(), 0.1f, 0.05f);
    hero->OnEndAttack();
    EXPECT_FALSE(hero->isAttackAnimating);
}

TEST_F(IronCombat, AShootPressPlaysTheShootAnimationWhoseEventLaunchesFiveMissilesFromTheLeftHand)
{
    GameInput::OnButtonDown(Key::SHOOT);
    StepFrames(1);
    // The press alone must not launch anything; the missiles come later, from the animation.
    EXPECT_EQ(Spawned("IronMissile"), 0);
    std::vector<float> times;
    std::vector<Vector3> starts;
    // The loop waits at most 120 frames for five launches, so a missing animation event fails the
    // size check below instead of looping on.
    for (int i = 0; i < 120 && times.size() < 5; ++i)
    {
        const int before = Spawned("IronMissile");
        StepFrames(1);
        // One time is noted per frame in which the count rose, so two missiles launched in the
        // same frame would leave the list short.
        if (Spawned("IronMissile") > before) times.push_back(engine::Time::time());
    }
    ASSERT_EQ(times.size(), 5u) << "the animation's event launches the volley";
    // A launch can only fall on a frame, so a gap may differ from 0.15 s by one frame of 1 / 60 s.
    for (size_t i = 1; i < times.size(); ++i)
        EXPECT_NEAR(times[i] - times[i - 1], 0.15f, 1.0f / 60 + 1e-4f);
    EXPECT_EQ(log().Count("[trace] missile spawn"), 5);
    EXPECT_TRUE(log().Contains("[trace] missile spawn 1 (-0.4, 1.4, 0.0)"));
}

TEST_F(IronCombat, TheBeamEndsAtTheHitOr100MetresAheadAndGoesOffTenSecondsAfterTheFirstPress)
{
    // On the beam's layer, ahead of the eye, which looks past the hero's own body.
    engine::SceneObject& wall = Target({0, 1, 20}, "Untagged", false);
    // The beam's object is inactive until the press, so the search has to take in inactive objects
    // too.
    auto* beam = engine::FindFirst<engine::LineRenderer>(true);
    GameInput::OnButtonDown(Key::LASER);
    StepFrames(1);
    ASSERT_TRUE(hero->isLaser);
    EXPECT_TRUE(hero->laserEnd->activeSelf());
    EXPECT_TRUE(beam->gameObject().activeSelf());
    // The beam ends where the ray meets the wall, half a metre before the wall's centre at z 20.
    EXPECT_NEAR(hero->laserEnd->transform().position().z, 19.5f, 1e-3f);
    EXPECT_EQ(beam->positionCount(), 2);
    EXPECT_NEAR(Vector3::Distance(beam->GetPosition(0), hero->laserStart->transform().position()), 0, 1e-4f);
    EXPECT_NEAR(Vector3::Distance(beam->GetPosition(1), hero->laserEnd->transform().position()), 0, 1e-4f);

    engine::Destroy(wall);
    StepSeconds(5);
    EXPECT_NEAR(hero->laserEnd->transform().position().z, 98, 1e-3f); // 100 ahead of the eye
    GameInput::OnButtonDown(Key::LASER); // changes nothing: the 10 s run from the first press
    // The first press is now a little over 9.9 s old, so the beam is still on, and another 0.2 s
    // takes it past 10 s. Had the second press restarted the time, the beam would outlast the
    // checks below.
    StepSeconds(4.9);
    EXPECT_TRUE(hero->isLaser);
    StepSeconds(0.2);
    EXPECT_FALSE(hero->isLaser);
    EXPECT_FALSE(hero->laserStart->activeSelf());
    EXPECT_FALSE(hero->laserEnd->activeSelf());
    EXPECT_FALSE(beam->gameObject().activeSelf());
    // A single pair of trace lines shows that the second press did not switch the beam on again.
    EXPECT_EQ(log().Count("[trace] beam on"), 1);
    EXPECT_EQ(log().Count("[trace] beam off"), 1);
}

} // namespace
