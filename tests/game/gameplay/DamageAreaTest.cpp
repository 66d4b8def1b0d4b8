#include "game/gameplay/DamageArea.h"

#include "addons/controller/TpHealth.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "tests/testkit/TestWorld.h"

#include <string>

namespace
{

using addons::controller::TpHealth;

class DamageAreaTest : public zk::testkit::TestWorld
{
protected:
    // A body with health 100 at `x`, its collider on a child as on the enemy template.
    TpHealth& Body(const std::string& name, float x, const std::string& tag = "Enemy")
    {
        engine::SceneObject& root = Make(name);
        root.SetTag(tag);
        root.transform().SetPosition({x, 0, 0});
        engine::SceneObject& part = Make(name + "Body");
        part.transform().SetParent(&root.transform(), false);
        part.AddComponent<engine::SphereCollider>();
        part.AddComponent<engine::SphereCollider>().SetCenter({0, 1, 0});
        return root.AddComponent<TpHealth>();
    }

    DamageArea& Area(bool everySecond)
    {
        engine::SceneObject& object = Make("Blast");
        object.SetActive(false);
        auto& area = object.AddComponent<DamageArea>();
        area.radius = 4;
        area.amount = 30;
        area.everySecond = everySecond;
        return area;
    }
};

// Enabling hurts each enemy in reach once, however many colliders it has; other tags, the far and the dead are spared.
TEST_F(DamageAreaTest, EnableHurtsEnemiesInReachOnce)
{
    TpHealth& near = Body("Near", 3);
    TpHealth& far = Body("Far", 6);
    TpHealth& citizen = Body("Citizen", 1, "Untagged");
    TpHealth& dead = Body("Dead", 2);
    dead.ChangeHealth(-100);
    int deaths = 0;
    dead.onDead.Add([&](engine::SceneObject&) { ++deaths; });
    StepFrames(1);

    DamageArea& area = Area(false);
    area.gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(near.currentHealth, 70);
    EXPECT_FLOAT_EQ(far.currentHealth, 100);
    EXPECT_FLOAT_EQ(citizen.currentHealth, 100);
    EXPECT_EQ(deaths, 0);

    StepSeconds(3);
    EXPECT_FLOAT_EQ(near.currentHealth, 70);
    // A pooled effect hurts again each time it is taken out.
    area.gameObject().SetActive(false);
    area.gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(near.currentHealth, 40);
}

// Every second while enabled, until disabled; the enemy dies once.
TEST_F(DamageAreaTest, EverySecondHurtsUntilDisabled)
{
    TpHealth& enemy = Body("Enemy", 0);
    int deaths = 0;
    enemy.onDead.Add([&](engine::SceneObject&) { ++deaths; });
    StepFrames(1);
    DamageArea& area = Area(true);
    area.gameObject().SetActive(true);
    EXPECT_FLOAT_EQ(enemy.currentHealth, 70);
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(enemy.currentHealth, 40);
    area.gameObject().SetActive(false);
    StepSeconds(2.05);
    EXPECT_FLOAT_EQ(enemy.currentHealth, 40);
    area.gameObject().SetActive(true);
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(enemy.currentHealth, 0);
    EXPECT_TRUE(enemy.isDead());
    EXPECT_EQ(deaths, 1);
}

} // namespace
