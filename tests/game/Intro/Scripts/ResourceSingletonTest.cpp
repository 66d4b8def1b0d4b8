/*
 * Checks two kinds of singleton that are loaded by class name from the data directory: a settings
 * asset read from assets, and a component built from a template in templates. The fixture points
 * the loader at a temporary directory, so a test decides what exists by writing a file before it
 * asks for the instance. Both kinds are expected to hand out the same object once it has been
 * loaded.
 */
#include "game/Intro/Scripts/ResourceSingleton.h"

#include "engine/assets/DataLoader.h"
#include "game/Intro/Scripts/ResourceSOManager.h"
#include "tests/testkit/TempDir.h"
#include "tests/testkit/TestWorld.h"

#include <filesystem>
#include <fstream>

namespace
{

namespace fs = std::filesystem;

class TestSettingsSO : public ResourceSOManager<TestSettingsSO>
{
public:
    int volume = 1;
};
ZK_REFLECT(TestSettingsSO, ResourceSOManager<TestSettingsSO>).field("volume", &TestSettingsSO::volume);

class TestPersistent : public ResourceSingleton<TestPersistent>
{
public:
    int inits = 0;

protected:
    void Init() override { ++inits; }
};
ZK_REFLECT(TestPersistent, ResourceSingleton<TestPersistent>);

// No test writes a template for this class, so asking for its instance takes the failure path.
class MissingPersistent : public ResourceSingleton<MissingPersistent>
{
};

// A private data directory for the catalogue.
class ResourceSingletonTest : public zk::testkit::TestWorld
{
protected:
    // The old directory is remembered first because the body replaces it for the whole process.
    ResourceSingletonTest() : previous(engine::DataLoader::dataDirectory())
    {
        fs::create_directories(root / "assets");
        fs::create_directories(root / "templates");
        engine::DataLoader::SetDataDirectory(root);
    }
    // The destructor body runs before the members are destroyed, so the loader is pointed back
    // while the temporary directory still exists.
    ~ResourceSingletonTest() override { engine::DataLoader::SetDataDirectory(previous); }
    void Write(const fs::path& relative, const std::string& text) { std::ofstream(root / relative) << text; }

    fs::path previous;
    zk::testkit::TempDir root{"zk_resource_"};
};

TEST_F(ResourceSingletonTest, SettingsAssetIsNoneUntilItExistsThenHeld)
{
    // Asking twice shows that a miss is silent and, with the file written below, that it is not
    // remembered: the next call looks again and finds the asset.
    EXPECT_EQ(TestSettingsSO::Instance(), nullptr);
    EXPECT_EQ(TestSettingsSO::Instance(), nullptr);
    EXPECT_TRUE(log().Lines().empty());

    Write("assets/TestSettingsSO.json", R"({"type": "TestSettingsSO", "fields": {"volume": 7}})");
    TestSettingsSO* asset = TestSettingsSO::Instance();
    ASSERT_NE(asset, nullptr);
    EXPECT_EQ(asset->volume, 7);
    EXPECT_EQ(TestSettingsSO::Instance(), asset);
}

TEST_F(ResourceSingletonTest, TemplateSingletonIsBuiltOnceUnderTheHost)
{
    Write("templates/TestPersistent.json",
          R"({"objects": [{"name": "TestPersistent", "components": [{"type": "TestPersistent"}]}]})");
    TestPersistent* instance = TestPersistent::Instance();
    ASSERT_NE(instance, nullptr);
    // Init must have run by the time Instance() returns, and the second call below must not build
    // or initialise another one.
    EXPECT_EQ(instance->inits, 1);
    EXPECT_EQ(TestPersistent::Instance(), instance);
    // The instance hangs under the DDOL object, which is what places it in the persistent scene.
    EXPECT_EQ(instance->transform().parent(), &Tarn_Library::Common::DDOL::Instance()->transform());
    EXPECT_EQ(instance->gameObject().scene(), &engine().persistentScene());
    EXPECT_EQ(engine::FindAll<TestPersistent>().size(), 1u);
}

TEST_F(ResourceSingletonTest, MissingTemplateIsLoggedAndReadsNone)
{
    EXPECT_EQ(MissingPersistent::Instance(), nullptr);
    EXPECT_TRUE(log().Contains("MissingPersistent"));
}

} // namespace
