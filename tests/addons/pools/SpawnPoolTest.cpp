/*
 * Spawns and despawns copies of a template through a named pool and checks which copy comes back,
 * what state it keeps and which hooks it gets. A copy is either spawned or parked; Spawn prefers a
 * parked one and makes a new one when none is left. PooledEffect counts the calls it receives, so
 * a reused copy can be told from a fresh one. Pools are also found by name through PoolManager,
 * and a pool leaves that registry when its scene is unloaded.
 */
#include "addons/pools/SpawnPool.h"

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using addons::pools::PoolManager;
using addons::pools::SpawnPool;
using engine::Quaternion;
using engine::Vector3;

// A pooled item that counts what it receives; `hp` is an editor field, the counters are per copy.
class PooledEffect final : public engine::Behaviour
{
public:
    int hp = 10;
    int starts = 0, enables = 0, spawns = 0, despawns = 0;
    void Start() override { ++starts; }
    void OnEnable() override { ++enables; }
    void OnSpawned() { ++spawns; }
    void OnDespawned() { ++despawns; }
};
// OnSpawned and OnDespawned override nothing, so they are registered here under their names, which
// lets them be called by name on a component of unknown type.
ZK_REFLECT(PooledEffect, engine::Behaviour)
    .field("hp", &PooledEffect::hp)
    .method("OnSpawned", &PooledEffect::OnSpawned)
    .method("OnDespawned", &PooledEffect::OnDespawned);

class SpawnPoolTest : public zk::testkit::TestWorld
{
protected:
    // A template "YellowBuff" (root with a child) in the prototype scene and the pool "Citizen" holding it.
    SpawnPoolTest()
    {
        // Created in the prototype scene, so the template stays apart from the copies that live in
        // the active scene.
        engine::SceneObject& buff = engine().CreateObject("YellowBuff", &engine().prototypeScene());
        buff.AddComponent<PooledEffect>();
        engine::SceneObject& spark = engine().CreateObject("Spark", &engine().prototypeScene());
        spark.transform().SetParent(&buff.transform(), false);
        pool = &MakePool("Citizen", buff, 2);
    }

    SpawnPool& MakePool(std::string name, engine::SceneObject& prefab, int preload)
    {
        // The name is copied here, before it is moved into poolName below; in the other order the
        // object would be made from a moved-from string. The object is switched off at once so
        // that adding the pool does not wake it while its item list is still empty.
        engine::SceneObject& o = Make(name);
        o.SetActive(false);
        auto& p = o.AddComponent<SpawnPool>();
        p.poolName = std::move(name);
        p.items.push_back({engine::Ref<engine::SceneObject>(prefab), preload});
        o.SetActive(true); // wakes with its items set
        return p;
    }

    // Not owned: the pool belongs to its scene and is gone once that scene is unloaded.
    SpawnPool* pool = nullptr;
};

TEST_F(SpawnPoolTest, ReusedCopiesStartOnceGetTheSpawnHookEveryTimeAndKeepFields)
{
    ASSERT_EQ(PoolManager::Find("Citizen"), pool);
    EXPECT_EQ(pool->ParkedCount("YellowBuff"), 2);

    engine::Transform* first = nullptr;
    for (int i = 0; i < 10; ++i)
    {
        engine::Transform* t = pool->Spawn("YellowBuff", {1, 2, 3}, Quaternion::Euler(-90, 0, 0));
        ASSERT_NE(t, nullptr);
        if (!first) first = t;
        EXPECT_EQ(t, first); // the one parked last comes back first
        EXPECT_TRUE(t->gameObject().activeSelf());
        EXPECT_NEAR(t->position().y, 2, 1e-5f);
        // The frame passes while the copy is active, which gives Start its chance to run in the
        // first round and would reveal a second call in later ones.
        StepFrames(1);
        auto* fx = t->GetComponent<PooledEffect>();
        // Changed in the first round only. It is still 3 after ten rounds, so reuse does not put
        // fields back to the template's 10; state that must be fresh has to be reset in OnSpawned.
        if (i == 0) fx->hp = 3;
        pool->Despawn(*t);
    }
    auto* fx = first->GetComponent<PooledEffect>();
    EXPECT_EQ(fx->starts, 1);
    EXPECT_EQ(fx->spawns, 10);
    EXPECT_EQ(fx->despawns, 10);
    EXPECT_EQ(fx->hp, 3);
    // Parked: inactive, under the pool, at its origin.
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(first->parent(), &pool->transform());
    EXPECT_EQ(first->localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(pool->SpawnedCount("YellowBuff"), 0);
    EXPECT_EQ(pool->ParkedCount("YellowBuff"), 2);
}

TEST_F(SpawnPoolTest, MisusesAreOneLineAndNoChange)
{
    engine::Transform* t = pool->Spawn("YellowBuff", {}, Quaternion());
    pool->Despawn(*t);
    log().Clear();
    // The copy is already parked. Parking it twice would let two later spawns receive the same
    // object, so the call logs a line and the count stays at 2, not 3.
    pool->Despawn(*t);
    EXPECT_EQ(log().Lines().size(), 1u);
    EXPECT_EQ(pool->ParkedCount("YellowBuff"), 2);

    log().Clear();
    EXPECT_EQ(pool->Spawn("NoSuchItem", {}, Quaternion()), nullptr);
    EXPECT_EQ(log().Errors().size(), 1u);

    log().Clear();
    // An object that did not come from this pool is refused with one line.
    pool->Despawn(Make("Stranger").transform());
    EXPECT_EQ(log().Lines().size(), 1u);

    log().Clear();
    EXPECT_EQ(PoolManager::Find("Nope"), nullptr);
    EXPECT_EQ(log().Errors().size(), 1u);
}

TEST_F(SpawnPoolTest, ADestroyedCopyIsNeverHandedOutAgain)
{
    engine::Transform* a = pool->Spawn("YellowBuff", {}, Quaternion());
    engine::Transform* b = pool->Spawn("YellowBuff", {}, Quaternion());
    // One is carried off by another object and dies with it while parked copies remain.
    engine::SceneObject& carrier = Make("Carrier");
    // Reparenting does not take the copy out of the pool's books, but as a child it is destroyed
    // together with its carrier while still counted as spawned.
    a->SetParent(&carrier.transform());
    pool->Despawn(*b);
    // This one dies while parked, so both lists hold a dead entry. After the frame both counts are
    // 0, and `a` and `b` must not be followed any more.
    engine::Destroy(b->gameObject());
    engine::Destroy(carrier);
    StepFrames(1);
    EXPECT_EQ(pool->ParkedCount("YellowBuff"), 0);
    EXPECT_EQ(pool->SpawnedCount("YellowBuff"), 0);
    engine::Transform* c = pool->Spawn("YellowBuff", {}, Quaternion());
    ASSERT_NE(c, nullptr);
    // A reused copy would show 2 here, as both earlier ones had already been spawned once.
    EXPECT_EQ(c->GetComponent<PooledEffect>()->spawns, 1); // a fresh copy
}

TEST_F(SpawnPoolTest, APoolUnloadedWithItsSceneLeavesTheRegistry)
{
    engine::Scene& old = engine().activeScene();
    engine::Scene& next = engine().CreateScene("Next");
    // The new scene is made active before the old one, which holds the pool, is unloaded.
    engine().SetActiveScene(next);
    engine().UnloadScene(old);
    // Exists is asked instead of Find, which logs an error for an unknown name.
    EXPECT_FALSE(PoolManager::Exists("Citizen"));
}

} // namespace
