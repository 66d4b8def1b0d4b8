/*
 * Checks how scene files become live objects, and how a whole data directory is checked without
 * running it. The scene tests write JSON, load it into a scene and compare the error lines, the
 * fields and the order of lifecycle calls. Loading draws a line between two kinds of fault: a bad
 * entry costs one error line and the rest of the scene still loads, while an unreadable file makes
 * the load fail and leaves the scene empty. The last test runs the same check over the
 * repository's own data directory.
 */
#include "engine/assets/DataLoader.h"

#include "engine/assets/Catalogue.h"
#include "engine/assets/DataCheck.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "tests/engine/assets/AssetTestTypes.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace assets_test
{
namespace
{

using engine::Catalogue;
using engine::DataLoader;
using engine::SceneObject;

// Null when either the object or its probe is absent. An object with several probes gives the one
// GetComponent picks, the first in the data for the scenes below.
AssetProbe* ProbeAt(const engine::Scene& scene, std::string_view path)
{
    SceneObject* o = FindIn(scene, path);
    return o ? o->GetComponent<AssetProbe>() : nullptr;
}

class AssetsDataLoading : public AssetsWorld
{
};

struct BadEntryCase
{
    // Serves both as the trace label and as the name of the scene built for the case.
    const char* what;
    const char* button; // the Root/Button object entry
    const char* error;  // expected after "FILE: "
};

// The bad part varies, but each case also gives the button's probe the label "ok". Finding that
// label afterwards shows that the fault did not take its neighbours with it.
TEST_F(AssetsDataLoading, EachBadEntryIsOneLineNamingFileObjectAndFieldAndTheRestLoads)
{
    // Errors start with the object's path and then narrow down to component and field, as in
    // "Root/Button: AssetProbe.records.hp". The list index of a record is not part of it.
    const BadEntryCase cases[] = {
        {"unknown component",
         R"({"name":"Button","components":[{"type":"NoSuchThing"},{"type":"AssetProbe","fields":{"label":"ok"}}]})",
         R"(Root/Button: unknown component type "NoSuchThing")"},
        {"unknown field", R"({"name":"Button","components":[{"type":"AssetProbe","fields":{"lable":1,"label":"ok"}}]})",
         "Root/Button: AssetProbe.lable: unknown field"},
        {"wrong type", R"({"name":"Button","components":[{"type":"AssetProbe","fields":{"count":"3","label":"ok"}}]})",
         "Root/Button: AssetProbe.count: expected an integer, got string"},
        {"dangling reference",
         R"({"name":"Button","components":[{"type":"AssetProbe","fields":{"target":{"ref":"Root/Nope"},"label":"ok"}}]})",
         R"(Root/Button: AssetProbe.target: dangling reference {"ref":"Root/Nope"})"},
        {"reference of another type",
         R"({"name":"Button","components":[{"type":"AssetProbe","fields":{"peer":{"ref":"Root"},"label":"ok"}}]})",
         R"(Root/Button: AssetProbe.peer: reference {"ref":"Root"} is of another type)"},
        {"wrong type in a record",
         R"({"name":"Button","components":[{"type":"AssetProbe","fields":{"records":[{"hp":"full"}],"label":"ok"}}]})",
         "Root/Button: AssetProbe.records.hp: expected an integer, got string"},
        {"wrong object attribute",
         R"({"name":"Button","tag":5,"components":[{"type":"AssetProbe","fields":{"label":"ok"}}]})",
         "Root/Button: tag: expected a text, got number"},
        {"unknown object key",
         R"({"name":"Button","colour":1,"components":[{"type":"AssetProbe","fields":{"label":"ok"}}]})",
         R"(Root/Button: unknown key "colour")"},
        {"bad pose",
         R"({"name":"Button","transform":{"position":{"x":"1"}},"components":[{"type":"AssetProbe","fields":{"label":"ok"}}]})",
         "Root/Button: transform.position: expected a number for 'x'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        log().Clear();
        // The case's button goes in as a child of Root, with Good following as a second root. Good
        // comes after the fault and refers back to Root, so it proves that reading went on and
        // that references were still resolved.
        Write(
            "scenes/Bad.json",
            std::string(R"({"objects":[{"name":"Root","children":[)") + c.button +
                R"(]},{"name":"Good","components":[{"type":"AssetProbe","fields":{"count":7,"target":{"ref":"Root"}}}]}]})");
        // A new scene for each case keeps the path lookups below from finding the objects of an
        // earlier case.
        engine::Scene& scene = engine().CreateScene(c.what);

        // Faulty entries do not make the load fail; the result is still true and the log alone
        // tells of them.
        ASSERT_TRUE(DataLoader::LoadScene("Bad", scene));

        const auto errors = log().Errors();
        // The message is built only on failure, but errors may be empty then, and back() on an
        // empty vector is undefined.
        ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors.back());
        EXPECT_EQ(errors[0], FileOf("scenes/Bad.json") + ": " + c.error);
        AssetProbe* button = ProbeAt(scene, "Root/Button");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->label, "ok");
        AssetProbe* good = ProbeAt(scene, "Good");
        ASSERT_NE(good, nullptr);
        EXPECT_EQ(good->count, 7);
        EXPECT_EQ(good->target.Get(), FindIn(scene, "Root"));
    }
}

// Builds objects nested through their children lists. One level gives {"objects": [{"name": "C",
// "children": []}]}; each further level adds one brace and one bracket to the depth, on top of the
// outer two.
std::string NestedChildren(int levels)
{
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i)
        text += R"({"name": "C", "children": [)";
    for (int i = 0; i < levels; ++i)
        text += "]}";
    return text + "]}";
}

TEST_F(AssetsDataLoading, UnreadableFileIsOneLineAndBuildsNothing)
{
    // 20000 levels open 40002 braces and brackets, far beyond the limit of 256. The string has to
    // stay alive during the loop because the table keeps just a pointer to its characters.
    const std::string deep = NestedChildren(20000);
    // The expected texts are fragments to be found anywhere after the file name. In the truncated
    // file the text is 13 characters long, so the parser reports its end at column 14.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {R"({"objects": [{"name": "A", "transform": {"position": [1e999, 0, 0]}}]})", "number overflow"},
        {deep.c_str(), "nested deeper than 256 levels"},
        {R"({"objects": [)", "malformed JSON: [json.exception.parse_error.101] parse error at line 1, column 14"},
        {"[1, 2]", "expected a JSON object at the top, got array"},
        {R"({"objects": 3})", R"(expected an "objects" list)"},
        {nullptr, "no such file"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.error);
        log().Clear();
        // Removes what the case before wrote, so that the null text really means an absent file.
        // Removing a file that does not exist is no error, which the first pass relies on.
        std::filesystem::remove(dir() / "scenes/Broken.json");
        if (c.text) Write("scenes/Broken.json", c.text);
        engine::Scene& scene = engine().CreateScene("Broken");

        EXPECT_FALSE(DataLoader::LoadScene("Broken", scene));

        const auto errors = log().Errors();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(FileOf("scenes/Broken.json") + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // The overflow case has an object with a name ahead of the bad number, so an object built
        // before the fault was found would show up here.
        EXPECT_TRUE(scene.objects().empty());
    }
}

// The file is built so that order shows: A refers forward to C, C refers back to A/B, B has a
// second probe that is disabled, and D is inactive.
TEST_F(AssetsDataLoading, AwakeRunsInDataOrderOnceEveryFieldExists)
{
    Write("scenes/Order.json", R"({"objects":[
        {"name":"A","components":[{"type":"AssetProbe","fields":{"peer":{"ref":"C","component":"AssetProbe"}}}],
         "children":[{"name":"B","components":[{"type":"AssetProbe","fields":{"count":2}},
                                               {"type":"AssetProbe","enabled":false,"fields":{"count":3}}]}]},
        {"name":"C","components":[{"type":"AssetProbe","fields":{"count":5,"peer":{"ref":"A/B","component":"AssetProbe"}}}]},
        {"name":"D","active":false,"components":[{"type":"AssetProbe","fields":{"count":9}}]}]})");
    engine::Scene& scene = engine().activeScene();

    ASSERT_TRUE(DataLoader::LoadScene("Order", scene));

    EXPECT_TRUE(log().Errors().empty());
    // Parents come before their children and each object's Awake is followed by its OnEnable. The
    // second "Awake A/B" is the disabled probe, which wakes but is not enabled; the inactive D
    // does not appear at all.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake A", "OnEnable A", "Awake A/B", "OnEnable A/B", "Awake A/B",
                                                   "Awake C", "OnEnable C"}));
    EXPECT_EQ(ProbeAt(scene, "A")->awakePeer, "C#5"); // a forward reference, with its fields already read
    // B has two probes, with counts 2 and 3, and the reference by component name takes the first.
    EXPECT_EQ(ProbeAt(scene, "C")->awakePeer, "A/B#2");

    // Activating D wakes it at once, without a frame step, and its count of 9 was already there.
    FindIn(scene, "D")->SetActive(true);
    EXPECT_EQ(ProbeAt(scene, "D")->awakeCount, 9);
    // Drops the Awake and OnEnable lines so that the next comparison sees just the frame.
    Journal().clear();
    StepFrames(1);
    // B is listed once because its disabled probe gets no Start. D starts in the same frame as the
    // others although it woke later.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Start A", "Start A/B", "Start C", "Start D"}));
}

TEST_F(AssetsDataLoading, ObjectAttributesPoseAndHierarchyAreRead)
{
    // A position may be an object with x, y and z or a plain list of three numbers; Root uses the
    // first form and its child First the second.
    Write("scenes/Pose.json", R"({"objects":[{"name":"Root","tag":"Player","layer":8,
        "transform":{"position":{"x":1,"y":2,"z":3},"rotation":{"x":0,"y":90,"z":0},"scale":{"x":2,"y":2,"z":2}},
        "children":[{"name":"First","transform":{"position":[0,0,1]}},{"name":"Second","active":false}]}]})");
    engine::Scene& scene = engine().activeScene();

    ASSERT_TRUE(DataLoader::LoadScene("Pose", scene));

    EXPECT_TRUE(log().Errors().empty());
    SceneObject* root = FindIn(scene, "Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_EQ(root->layer(), 8);
    ASSERT_EQ(root->transform().childCount(), 2);
    EXPECT_EQ(root->transform().GetChild(0).gameObject().name(), "First");
    // activeSelf is the object's own flag: Second is off by itself, while its parent stays active.
    EXPECT_FALSE(root->transform().GetChild(1).gameObject().activeSelf());
    const engine::Vector3 first = root->transform().GetChild(0).position();
    EXPECT_NEAR(first.x, 3, 1e-4); // (0,0,1) scaled by 2, turned 90 degrees about Y, moved to (1,2,3)
    EXPECT_NEAR(first.y, 2, 1e-4);
    EXPECT_NEAR(first.z, 3, 1e-4);
}

TEST_F(AssetsDataLoading, ReferencesResolveToObjectsComponentsAssetsTemplatesAndEventTargets)
{
    Write("assets/Settings.json", R"({"type":"AssetTestSettings","fields":{"level":3}})");
    Write("templates/Units/Enemy.json", R"({"objects":[{"name":"Enemy"}]})");
    // One probe holds every kind of reference: a plain ref gives the object, a ref with a
    // component gives that component, "asset" and "template" go through the catalogue, and null
    // leaves the field empty. The child B is declared after the fields that point to it, so
    // references cannot be resolved while reading straight through.
    Write("scenes/Refs.json", R"({"objects":[{"name":"A","components":[{"type":"AssetProbe","fields":{
        "target":{"ref":"A/B"}, "anchor":{"ref":"A/B","component":"Transform"}, "settings":{"asset":"Settings"},
        "prefab":{"template":"Units/Enemy"}, "peer":null,
        "onFire":[{"target":{"ref":"A/B"},"component":"AssetProbe","method":"Fire"}]}}],
        "children":[{"name":"B","components":[{"type":"AssetProbe"}]}]}]})");
    engine::Scene& scene = engine().activeScene();

    ASSERT_TRUE(DataLoader::LoadScene("Refs", scene));

    EXPECT_TRUE(log().Errors().empty());
    AssetProbe* a = ProbeAt(scene, "A");
    SceneObject* b = FindIn(scene, "A/B");
    EXPECT_EQ(a->target.Get(), b);
    EXPECT_EQ(a->anchor.Get(), &b->transform());
    ASSERT_NE(a->settings.Get(), nullptr);
    // Same pointer as a direct request, so the scene shares the catalogue's asset and holds no
    // copy of its own.
    EXPECT_EQ(a->settings.Get(), Catalogue::LoadObject<AssetTestSettings>("Settings"));
    EXPECT_EQ(a->settings->level, 3);
    ASSERT_NE(a->prefab.Get(), nullptr);
    EXPECT_EQ(a->prefab.Get(), Catalogue::LoadObject<SceneObject>("Units/Enemy"));
    EXPECT_EQ(a->prefab->scene(), &engine().prototypeScene());
    // The event is stored as target, component and method names; invoking it must reach Fire on
    // B's probe and raise its counter from 0 to 1.
    a->onFire.Invoke();
    EXPECT_EQ(b->GetComponent<AssetProbe>()->fired, 1);
}

class AssetsDataCheck : public AssetsWorld
{
};

// Three files are faulty, one each among scenes, templates and assets, and the boot file names a
// first scene that does not exist. The good files use the same types, so they show that valid data
// adds no line.
TEST_F(AssetsDataCheck, ReportsEachFaultyFileOnceAndWakesNothing)
{
    Write("boot.json", R"({"firstScene":"Ghost","scenes":["Good"]})");
    Write("scenes/Good.json", R"({"objects":[{"name":"A","components":[{"type":"AssetProbe",
        "fields":{"prefab":{"template":"Units/Enemy"},"settings":{"asset":"Settings"}}}]}]})");
    // The boot file does not list this scene, yet it is reported, so the check goes by the files
    // in the folder.
    Write("scenes/Bad.json", R"({"objects":[{"name":"A","components":[{"type":"Nope"}]}]})");
    Write("templates/Units/Enemy.json", R"({"objects":[{"name":"Enemy","components":[{"type":"AssetProbe"}]}]})");
    Write("templates/Units/Broken.json", R"({"objects":[)");
    Write("assets/Settings.json", R"({"type":"AssetTestSettings","fields":{"level":2}})");
    Write("assets/Odd.json", R"({"type":"AssetTestSettings","fields":{"level":"high"}})");

    const auto lines = engine::CheckDataFiles();

    // The order is part of the expectation: scenes, then templates, then assets, and the boot
    // settings last.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], FileOf("scenes/Bad.json") + R"(: A: unknown component type "Nope")");
    EXPECT_EQ(lines[1].rfind(FileOf("templates/Units/Broken.json") + ": malformed JSON", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], FileOf("assets/Odd.json") + ": AssetTestSettings.level: expected an integer, got string");
    EXPECT_EQ(lines[3].rfind(FileOf("boot.json") + R"(: firstScene: "Ghost" has no file)", 0), 0u) << lines[3];
    // Good and Enemy both contain probes, so a check that woke what it loads would have left lines
    // here.
    EXPECT_TRUE(Journal().empty());
}

// The repository's data directory. Game classes are registered only in the game's binaries, so here the one
// kind of line allowed is an unknown class; every other fault (JSON, layout, engine classes, references, boot
// settings) fails this test.
class AssetsEveryDataFile : public zk::testkit::TestWorld
{
};

TEST_F(AssetsEveryDataFile, RepositoryDataLoadsWithoutErrorsBeyondGameClasses)
{
    // This fixture does not manage the data directory, so the test saves and restores it by hand.
    // The checks in between are EXPECT or ADD_FAILURE and not ASSERT, since an early return would
    // leave the directory changed for later tests.
    const std::filesystem::path previous = DataLoader::dataDirectory();
    DataLoader::SetDataDirectory(std::filesystem::path(ZK_SOURCE_DIR) / "data");

    // Each remaining line becomes its own failure, so one run shows all the faults in the data.
    for (const auto& line : engine::CheckDataFiles())
        if (line.find(R"(: unknown component type ")") == std::string::npos &&
            line.find(R"(: unknown settings asset type ")") == std::string::npos)
            ADD_FAILURE() << line;
    // The first scene must not only pass the check but also load and become active under its own
    // name.
    const std::string first = engine::SceneManager::firstSceneName();
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(engine::SceneManager::LoadFirstScene());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), first);

    DataLoader::SetDataDirectory(previous);
}

} // namespace
} // namespace assets_test
