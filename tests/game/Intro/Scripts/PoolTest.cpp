/*
 * Exercises two ways of reusing scene objects. ObjectPool copies one template under a parent and
 * moves the copies between a handed-out list and an available list, while PoolingObj keeps waiting
 * components under a string key. DemoPoolManager sits on top of the keyed kind and works out the
 * key from the item itself. Destroyed objects leave at the end of a frame, so tests that destroy
 * something step one frame before they look at a pool again.
 */
#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/Intro/Scripts/DemoItemPool.h"
#include "game/Intro/Scripts/ObjectPool.h"
#include "game/Intro/Scripts/PoolingObj.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using _0::WexloLib::Scripts::Common::DemoItemPool;
using _0::WexloLib::Scripts::Common::DemoPoolManager;
using _0::WexloLib::Scripts::Common::ObjectPool;
using _0::WexloLib::Scripts::Common::PoolingObj;
using engine::SceneObject;

class Coin : public engine::Behaviour
{
public:
    int value = 1;
};
ZK_REFLECT(Coin, engine::Behaviour).field("value", &Coin::value);

class PoolTest : public zk::testkit::TestWorld
{
protected:
    // The copies are made from this object, so Coin has to be on it before a test asks a pool for
    // one.
    PoolTest() : prefab(Make("Coin")), spawner(Make("Spawner").transform()) { prefab.AddComponent<Coin>(); }
    SceneObject& prefab;
    engine::Transform& spawner;
};

TEST_F(PoolTest, ObjectPoolReusesReturnedCopiesWithoutGrowing)
{
    ObjectPool pool(prefab, spawner);
    SceneObject* first = pool.GetObjInPool();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->transform().parent()->gameObject(), &spawner.gameObject());
    // The first copy stays out the whole time, so pass 1 has to make a second one and passes 2 to
    // 5 get that same one back. That leaves two children under the spawner, one handed out and one
    // available.
    for (int i = 0; i < 5; ++i)
    {
        SceneObject* obj = pool.GetObjInPool();
        pool.RemoveObj(*obj);
    }
    EXPECT_EQ(pool.ListCurrent(), (std::vector<SceneObject*>{first}));
    EXPECT_EQ(pool.ListAvailable().size(), 1u);
    EXPECT_EQ(spawner.childCount(), 2);
}

TEST_F(PoolTest, ObjectPoolRemoveTakesBackOnlyHandedOutObjects)
{
    ObjectPool pool(prefab, spawner);
    std::vector<SceneObject*> removed;
    pool.OnObjRemoved.Add([&](SceneObject& o) { removed.push_back(&o); });
    SceneObject* obj = pool.GetObjInPool();
    SceneObject& stranger = Make("Stranger");

    // Taking back depends on the handed-out list. The stranger was never on it and obj leaves it
    // with the first return, so three calls give one event and one available entry. A second entry
    // for obj would let two callers receive the same object.
    pool.RemoveObj(stranger);
    pool.RemoveObj(*obj);
    pool.RemoveObj(*obj); // already back
    EXPECT_EQ(removed, (std::vector<SceneObject*>{obj}));
    EXPECT_EQ(pool.ListAvailable(), (std::vector<SceneObject*>{obj}));
}

TEST_F(PoolTest, ObjectPoolSkipsEntriesDestroyedWithTheirScene)
{
    ObjectPool pool(prefab, spawner);
    SceneObject* handedOut = pool.GetObjInPool();
    SceneObject* waiting = pool.GetObjInPool();
    pool.RemoveObj(*waiting);
    // One object is destroyed while handed out and the other while available, because both lists
    // hold pointers that can outlive a scene and both have to drop dead entries.
    engine::Destroy(handedOut);
    engine::Destroy(waiting);
    StepFrames(1);

    EXPECT_TRUE(pool.ListCurrent().empty());
    EXPECT_TRUE(pool.ListAvailable().empty());
    SceneObject* fresh = pool.GetObjInPool();
    ASSERT_NE(fresh, nullptr);
    // Also walks the handed-out list after a destruction: just the live copy may reach the
    // available list.
    pool.RemoveAllCurrentObj();
    EXPECT_EQ(pool.ListAvailable(), (std::vector<SceneObject*>{fresh}));
}

TEST_F(PoolTest, ObjectPoolDestroysOnlyAvailableObjects)
{
    ObjectPool pool(prefab, spawner);
    SceneObject* kept = pool.GetObjInPool();
    pool.RemoveObj(*pool.GetObjInPool());
    // A Ref turns empty when its object is destroyed, whereas the raw pointer would still look
    // valid and prove nothing.
    engine::Ref<SceneObject> keptRef(kept);
    pool.DestroyListAvailable();
    StepFrames(1);
    EXPECT_TRUE(keptRef);
    EXPECT_EQ(spawner.childCount(), 1);
    EXPECT_TRUE(pool.ListAvailable().empty());
}

TEST_F(PoolTest, ObjectPoolWithoutItsTemplateGivesNone)
{
    ObjectPool pool(prefab, spawner);
    // The pool refers to the template and does not own it, so the template can go first. A request
    // then gives null and logs an error, and callers must be ready for the null.
    engine::Destroy(&prefab);
    StepFrames(1);
    EXPECT_EQ(pool.GetObjInPool(), nullptr);
    EXPECT_FALSE(log().Errors().empty());
}

TEST_F(PoolTest, KeyedPoolMakesNamedCopiesAndReusesReturnedOnes)
{
    PoolingObj<Coin> pool;
    const Coin& coinPrefab = *prefab.GetComponent<Coin>();
    SceneObject& waiting = Make("Waiting");

    Coin* first = pool.GetObject("coin", coinPrefab, &spawner);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "coin(Clone)");

    // A mark on the component: it still reads 5 after the round trip, so reuse does not reset
    // fields and whoever takes an object must set its state again.
    first->value = 5;
    pool.ReturnObject("coin", *first, &waiting.transform());
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(first->transform().parent(), &waiting.transform());

    // This overload must undo what the return did, by activating the object and moving it back
    // under the spawner, and place it at the given position as well.
    Coin* again =
        pool.GetObject("coin", coinPrefab, engine::Vector3(1, 2, 3), engine::Quaternion::identity(), &spawner);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->gameObject().activeSelf());
    EXPECT_EQ(again->transform().parent(), &spawner);
    EXPECT_EQ(again->transform().position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(again->value, 5);
}

TEST_F(PoolTest, KeyedPoolQueuesAComponentOnceAndSkipsDestroyedOnes)
{
    PoolingObj<Coin> pool;
    const Coin& coinPrefab = *prefab.GetComponent<Coin>();
    Coin* a = pool.GetObject("coin", coinPrefab, nullptr);
    Coin* b = pool.GetObject("coin", coinPrefab, nullptr);
    pool.ReturnObject("coin", *a, nullptr);
    // Returning the same component twice must queue it once, or two later requests would share one
    // coin.
    pool.ReturnObject("coin", *a, nullptr);
    EXPECT_EQ(pool.CountWaiting("coin"), 1u);

    // Now a waits ahead of b. Once a is destroyed, the next request has to pass over it and give
    // b, and the request after that finds nothing waiting and makes a new copy.
    pool.ReturnObject("coin", *b, nullptr);
    engine::Destroy(&a->gameObject());
    StepFrames(1);
    EXPECT_EQ(pool.GetObject("coin", coinPrefab, nullptr), b);
    Coin* fresh = pool.GetObject("coin", coinPrefab, nullptr);
    EXPECT_NE(fresh, b);
}

TEST_F(PoolTest, DemoManagerReturnsItemsUnderTheirTemplateName)
{
    SceneObject& itemPrefab = Make("DemoItemPool");
    itemPrefab.AddComponent<DemoItemPool>();
    DemoPoolManager* manager = DemoPoolManager::instance();
    manager->itemPrefab = itemPrefab.GetComponent<DemoItemPool>();
    manager->waitingParent = &Make("Waiting").transform();

    DemoItemPool* item = manager->SpawnItem(&spawner);
    ASSERT_NE(item, nullptr);
    // RemoveItem takes the key from the object's name. Outer spaces and "(Clone)" must be stripped
    // to get back to "DemoItemPool", the name of the template; with any other key the item would
    // wait in a queue that SpawnItem does not read.
    item->gameObject().SetName(" DemoItemPool(Clone) ");
    manager->RemoveItem(*item);
    EXPECT_EQ(manager->SpawnItem(&spawner), item);
}

} // namespace
