/*
 * Pins the life cycle of a component singleton: created on demand, adopted from the scene, made
 * persistent by a flag, removed when it is a duplicate, and created again after destruction. Alpha
 * and Beta count their Init calls and can run a hook inside Init, which lets tests call instance()
 * in the middle of a creation. The registered instance is shared static state, so the order in
 * which objects wake decides which one is kept. Removal takes effect when a frame is stepped.
 */
#include "game/Intro/Scripts/SingletonMono.h"

#include "engine/assets/DataLoader.h"
#include "tests/testkit/TestWorld.h"

#include <functional>

namespace
{

using engine::SceneObject;

class Alpha : public SingletonMono<Alpha>
{
public:
    // Static because instance() creates the component and runs Init before it returns, so there is
    // no object yet on which a test could set a hook.
    static inline std::function<void()> onInit;
    int inits = 0;

protected:
    void Init() override
    {
        ++inits;
        if (onInit) onInit();
    }
};

class Beta : public SingletonMono<Beta>
{
public:
    static inline std::function<void()> onInit;
    int inits = 0;

protected:
    void Init() override
    {
        ++inits;
        if (onInit) onInit();
    }
};

class Gamma : public SingletonMono<Gamma>
{
};
// Needed for scene data to name the type; the derived class lists no fields, so the flag must come
// from the registration of its base.
ZK_REFLECT(Gamma, SingletonMono<Gamma>);

// Reads Alpha::instance from its own creation hook.
class Reader : public engine::Behaviour
{
public:
    Alpha* seen = nullptr;
    void Awake() override { seen = Alpha::instance(); }
};

class SingletonMonoTest : public zk::testkit::TestWorld
{
protected:
    SingletonMonoTest()
    {
        Alpha::onInit = nullptr;
        Beta::onInit = nullptr;
    }
    // The hooks outlive the fixture, and one test stores a lambda that refers to a local variable.
    // Left in place, it would run with a dead reference on the next creation.
    ~SingletonMonoTest() override
    {
        Alpha::onInit = nullptr;
        Beta::onInit = nullptr;
    }
};

TEST_F(SingletonMonoTest, InstanceWithoutOneCreatesObjectNamedAfterClass)
{
    EXPECT_TRUE(Alpha::IsNull());
    Alpha* alpha = Alpha::instance();
    ASSERT_NE(alpha, nullptr);
    EXPECT_FALSE(Alpha::IsNull());
    EXPECT_EQ(alpha->gameObject().name(), "Alpha");
    EXPECT_EQ(alpha->inits, 1);
    EXPECT_EQ(Alpha::instance(), alpha);
    // Without the flag, a singleton created on demand belongs to the ordinary scene and goes away
    // with it.
    EXPECT_NE(alpha->gameObject().scene(), &engine().persistentScene());
}

TEST_F(SingletonMonoTest, FlagMakesTheObjectPersist)
{
    SceneObject& object = Make("Holder");
    object.SetActive(false); // the creation hook waits for activation, so the flag can be set first
    Alpha& alpha = object.AddComponent<Alpha>();
    alpha._dontDestroyOnLoad = true;
    object.SetActive(true);
    EXPECT_EQ(object.scene(), &engine().persistentScene());
    EXPECT_EQ(Alpha::instance(), &alpha);
}

TEST_F(SingletonMonoTest, FlagIsAnEditorFieldOfTheDerivedClass)
{
    const nlohmann::json scene = nlohmann::json::parse(R"({"objects": [{"name": "Keeper", "components": [
        {"type": "Gamma", "fields": {"_dontDestroyOnLoad": true}}]}]})");
    // The flag has to be filled in before the component wakes, since waking is when the object is
    // moved to the persistent scene.
    ASSERT_TRUE(engine::DataLoader::BuildScene(scene, "singleton.json", engine().activeScene()));
    EXPECT_TRUE(log().Errors().empty());
    Gamma* gamma = Gamma::instance();
    EXPECT_EQ(gamma->gameObject().name(), "Keeper");
    EXPECT_TRUE(gamma->_dontDestroyOnLoad);
    EXPECT_EQ(gamma->gameObject().scene(), &engine().persistentScene());
}

TEST_F(SingletonMonoTest, DuplicateRunsInitOnceAndRemovesOnlyItsOwnObject)
{
    Alpha* first = Alpha::instance();
    SceneObject& other = Make("Other");
    Alpha& duplicate = other.AddComponent<Alpha>();
    // Init runs on the duplicate as well, so code placed in Init must tolerate a second object
    // that is about to be removed.
    EXPECT_EQ(duplicate.inits, 1);
    EXPECT_EQ(Alpha::instance(), first);
    // After the frame, duplicate is a dangling reference; the two Refs are what can still be asked
    // who survived.
    engine::Ref<SceneObject> otherRef(other);
    engine::Ref<Alpha> firstRef(first);
    StepFrames(1);
    EXPECT_FALSE(otherRef);
    EXPECT_TRUE(firstRef);
    EXPECT_EQ(Alpha::instance(), first);
}

TEST_F(SingletonMonoTest, DuplicateWithFlagLeavesItsParentInTheScene)
{
    // Registers a first Alpha, so that the child below wakes as the duplicate.
    Alpha::instance();
    SceneObject& parent = Make("Canvas");
    SceneObject& child = Make("Child");
    child.transform().SetParent(&parent.transform());
    child.SetActive(false);
    child.AddComponent<Alpha>()._dontDestroyOnLoad = true;
    child.SetActive(true);
    // Making an object persistent affects its whole hierarchy, so a duplicate that obeyed its flag
    // before being removed would drag the canvas out of the scene.
    EXPECT_NE(parent.scene(), &engine().persistentScene());
}

TEST_F(SingletonMonoTest, InstanceReadInAnotherCreationHookRegistersTheSceneComponent)
{
    // Creation hooks are held back until EndBuild, so both components exist before either of them
    // wakes.
    engine().BeginBuild();
    SceneObject& readerObject = Make("Reader");
    Reader& reader = readerObject.AddComponent<Reader>();
    SceneObject& alphaObject = Make("SceneAlpha");
    Alpha& alpha = alphaObject.AddComponent<Alpha>();
    engine().EndBuild(); // Reader wakes first and reads the not yet woken Alpha

    // instance() must find the component that is in the scene but not yet awake. Creating a new
    // one would turn the scene's Alpha into a duplicate and remove it. Its own later wake-up must
    // not count as a duplicate or run Init again either.
    EXPECT_EQ(reader.seen, &alpha);
    EXPECT_EQ(alpha.inits, 1);
    engine::Ref<SceneObject> alphaRef(alphaObject);
    StepFrames(1);
    EXPECT_TRUE(alphaRef);
    EXPECT_EQ(Alpha::instance(), &alpha);
}

TEST_F(SingletonMonoTest, CreationInsideAnotherCreationHookMakesOneOfEach)
{
    Alpha* alphaSeenByBeta = nullptr;
    // The hooks call each other: Alpha's Init asks for Beta, whose Init asks for Alpha. The inner
    // call has to return the Alpha still being created, which means it is registered before Init
    // runs; otherwise the two would create each other without end.
    Alpha::onInit = [] { Beta::instance(); };
    Beta::onInit = [&] { alphaSeenByBeta = Alpha::instance(); };

    Alpha* alpha = Alpha::instance();
    StepFrames(1);

    EXPECT_EQ(alphaSeenByBeta, alpha);
    EXPECT_EQ(alpha->inits, 1);
    EXPECT_EQ(Beta::instance()->inits, 1);
    EXPECT_EQ(engine::FindAll<Alpha>().size(), 1u);
    EXPECT_EQ(engine::FindAll<Beta>().size(), 1u);
}

TEST_F(SingletonMonoTest, DestroyedInstanceCountsAsAbsentAndIsRecreated)
{
    Alpha* first = Alpha::instance();
    engine::Destroy(&first->gameObject());
    StepFrames(1);
    // The stored pointer must count as absent once its object is destroyed, or the next call would
    // hand out a dead component.
    EXPECT_TRUE(Alpha::IsNull());
    Alpha* second = Alpha::instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(engine::FindAll<Alpha>().size(), 1u);
}

} // namespace
