// Project settings, named layers and tags, template instances with overrides, clips and enums by name, the data
// writer, and debug-only data.
#include "engine/assets/DataCheck.h"
#include "engine/assets/DataLoader.h"
#include "engine/assets/DataWriter.h"
#include "engine/assets/ProjectSettings.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/media/VideoPlayer.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "tests/engine/assets/AssetTestTypes.h"

#include <gtest/gtest.h>

namespace assets_test
{
namespace
{

using engine::DataLoader;
using engine::SceneObject;

// The values leave a gap at 1 and Angry is 2, so a list position (Angry is second, at index 1)
// cannot pass for the value. Data may give the name or the number: "Angry" and 2 must both end as
// Mood::Angry.
enum class Mood
{
    Calm = 0,
    Angry = 2,
};

// One enum field and one asset reference, both filled by name from data, such as "mood": "Angry"
// and "sound": "click". These are the two kinds of lookup that can fail on a bad name.
class MoodProbe : public engine::Behaviour
{
public:
    Mood mood = Mood::Calm;
    engine::Ref<engine::AudioClip> sound;
};

// The texts are what data may use and what the writer puts out. Changing them or their order also
// changes the "(Calm, Angry)" list that the error lines below expect.
ZK_ENUM_NAMES(Mood, {"Calm", Mood::Calm}, {"Angry", Mood::Angry});
ZK_REFLECT(MoodProbe, engine::Behaviour).field("mood", &MoodProbe::mood).field("sound", &MoodProbe::sound);

// Compiled only in debug builds; every build knows the name.
class OverlayProbe : public engine::Behaviour
{
};
// Stays outside the #ifndef, unlike the reflection below. A release build can then recognise the
// name in data and leave the object out instead of logging an error.
ZK_DEBUG_ONLY_CLASS("OverlayProbe");
#ifndef ZK_RELEASE
ZK_REFLECT(OverlayProbe, engine::Behaviour);
#endif

// A pair in the matrix ends up ignoring collisions, and its sides may be names or indices: [9,
// "Default"] pairs Hero with layer 0. A pair that is not listed, such as 0 and 8, keeps colliding.
constexpr const char* kProject = R"({
  "layers": {"8": "Building", "9": "Hero"},
  "tags": ["Enemy"],
  "layerCollisionMatrix": [["Hero", "Building"], [9, "Default"]],
  "axes": [{"name": "Fly", "negative": ["Q"], "positive": ["E"], "sensitivity": 5}],
  "buttons": [{"name": "Boost", "keys": ["B", "JoystickButton3"]}]
})";

// MoodProbe sits only on the child Eye and AssetProbe only on the root, with two records at
// indices 0 and 1. The override tests rely on this layout, both for the paths that resolve and for
// those that must fail.
constexpr const char* kGuard = R"({"objects": [{"name": "Guard", "layer": "Hero",
  "components": [{"type": "AssetProbe", "fields": {"count": 1, "label": "guard", "records": [{"hp": 1, "id": "a"}, {"hp": 2, "id": "b"}]}}],
  "children": [{"name": "Eye", "components": [{"type": "MoodProbe", "fields": {"mood": "Calm"}}]}]}]})";

// The order of the objects matters, because the round trip below reads them by index: Wall is 0,
// the two guards are 1 and 2, Speaker is 3. The second guard gives no name and so takes "Guard"
// from its template, and Speaker gives its mood as the number 2.
constexpr const char* kCity = R"({"objects": [
  {"name": "Wall", "layer": "Building", "tag": "Enemy"},
  {"instance": "Guard", "name": "Guard A", "transform": {"position": {"x": 3}},
   "overrides": [{"component": "AssetProbe", "fields": {"count": 7, "records.1.hp": 9, "target": {"ref": "Wall"}}},
                 {"object": "Eye", "component": "MoodProbe", "fields": {"mood": "Angry", "sound": "click"}}]},
  {"instance": "Guard", "tag": "Player"},
  {"name": "Speaker", "components": [{"type": "AudioSource", "fields": {"clip": "click"}},
                                     {"type": "VideoPlayer", "fields": {"clip": "intro"}},
                                     {"type": "MoodProbe", "fields": {"mood": 2}}]}
]})";

// Writes a complete set of data files before a test body runs. Tests for bad input then overwrite
// or add single files and load those.
class ProjectData : public AssetsWorld
{
protected:
    ProjectData()
    {
        Write("project.json", kProject);
        Write("clips/click.json", R"({"name": "click", "length": 0.25})");
        Write("clips/intro.json", R"({"name": "intro", "length": 3})");
        Write("templates/Guard.json", kGuard);
        Write("scenes/City.json", kCity);
    }
};

// Loads City and checks what each kind of name resolved to, then writes the scene, loads the
// result into a second scene and writes that again. The two written forms must be equal.
TEST_F(ProjectData, SceneWithSettingsInstancesClipsAndEnumsLoadsCleanlyAndRoundTrips)
{
    engine::Scene& city = engine().CreateScene("City");
    ASSERT_TRUE(DataLoader::LoadScene("City", city));
    // front() is evaluated only when the check fails, because the macro streams its message just
    // in the failing branch. With an empty list it is never called.
    EXPECT_TRUE(log().Errors().empty()) << log().Errors().front();

    // Project settings: layer names, the matrix, input.
    EXPECT_EQ(engine::LayerMask::NameToLayer("Hero"), 9);
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(8, 9));
    // Layer 0 is Default, so this covers the pair that mixes an index with a name.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(0, 9));
    EXPECT_FALSE(engine::Physics::GetIgnoreLayerCollision(0, 8));
    auto& input = engine().Service<engine::InputSystem>();
    EXPECT_TRUE(input.HasAxis("Fly"));
    // Boost lists two keys, and the joystick button alone must be enough to hold it. The press is
    // scripted before the step so that this frame sees it.
    input.scripted().KeyDown(engine::KeyCode::JoystickButton3);
    StepFrames(1);
    EXPECT_TRUE(input.GetButton("Boost"));

    const SceneObject* wall = FindIn(city, "Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->layer(), 8);
    EXPECT_EQ(wall->tag(), "Enemy");

    // The instance: the template's tree, the data's name and pose, the overrides.
    const SceneObject* guard = FindIn(city, "Guard A");
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->layer(), 9);
    EXPECT_FLOAT_EQ(guard->transform().localPosition().x, 3);
    const auto* probe = guard->GetComponent<AssetProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->count, 7);
    EXPECT_EQ(probe->label, "guard");
    ASSERT_EQ(probe->records.size(), 2u);
    EXPECT_EQ(probe->records[0].hp, 1);
    // The override path "records.1.hp" goes to index 1 of the list and then to its hp, turning 2
    // into 9. The neighbouring record and the id of the same record keep the template's values.
    EXPECT_EQ(probe->records[1].hp, 9);
    EXPECT_EQ(probe->records[1].id, "b");
    // Compares addresses: the override's {"ref": "Wall"} must resolve to the very object in this
    // scene, not to one that merely has the same name.
    EXPECT_EQ(probe->target.Get(), wall);
    const auto* eye = FindIn(city, "Guard A/Eye")->GetComponent<MoodProbe>();
    EXPECT_EQ(eye->mood, Mood::Angry);
    ASSERT_NE(eye->sound.Get(), nullptr);
    EXPECT_EQ(eye->sound->name(), "click");
    // The second instance keeps the template's values and its own name.
    const SceneObject* plain = FindIn(city, "Guard");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->tag(), "Player");
    EXPECT_EQ(plain->GetComponent<AssetProbe>()->count, 1);
    // Still Calm although the first instance set its own Eye to Angry, so an override changes one
    // instance and does not write through to the template.
    EXPECT_EQ(FindIn(city, "Guard/Eye")->GetComponent<MoodProbe>()->mood, Mood::Calm);

    const SceneObject* speaker = FindIn(city, "Speaker");
    ASSERT_NE(speaker->GetComponent<engine::AudioSource>()->clip(), nullptr);
    EXPECT_FLOAT_EQ(speaker->GetComponent<engine::AudioSource>()->clip()->length(), 0.25f);
    ASSERT_NE(speaker->GetComponent<engine::VideoPlayer>()->clip(), nullptr);
    // Loading by name hands back the same clip object that the field received, so the pointers can
    // be compared.
    EXPECT_EQ(speaker->GetComponent<engine::VideoPlayer>()->clip(), engine::VideoClip::Load("intro"));
    EXPECT_EQ(speaker->GetComponent<MoodProbe>()->mood, Mood::Angry);

    // Written, read back and written again: the same data, with names where data gives names.
    const nlohmann::json written = engine::DataWriter::WriteScene(city);
    const nlohmann::json& objects = written["objects"];
    EXPECT_EQ(objects[0]["layer"], "Building");
    // A braced pair that starts with a string becomes a json object, so the right side is {"ref":
    // "Wall"} and not an array.
    EXPECT_EQ(objects[1]["components"][0]["fields"]["target"], nlohmann::json({{"ref", "Wall"}}));
    EXPECT_EQ(objects[1]["children"][0]["components"][0]["fields"]["mood"], "Angry");
    EXPECT_EQ(objects[3]["components"][1]["fields"]["clip"], "intro");
    Write("scenes/Copy.json", written.dump());
    engine::Scene& copy = engine().CreateScene("Copy");
    ASSERT_TRUE(DataLoader::LoadScene("Copy", copy));
    EXPECT_TRUE(log().Errors().empty()) << log().Errors().front();
    // The scenes are called City and Copy, so the two results can only match while the written
    // data does not carry the scene's own name.
    EXPECT_EQ(engine::DataWriter::WriteScene(copy), written);
}

// Each case puts one broken entry in front of a good one in the same file. The load as a whole
// must still succeed, report the broken entry with its path, and build the good object.
TEST_F(ProjectData, EachBadNameIsOneLineNamingFileObjectAndFieldAndTheRestLoads)
{
    // The error text is what follows the file name. In the override rows, MoodProbe without an
    // "object" fails because the root of Guard has none, and "records.5.hp" fails because the
    // template gives two records.
    const struct
    {
        const char* entry;
        const char* error;
    } cases[] = {
        {R"({"name": "Bad", "layer": "Roof"})", R"(Bad: layer: no layer is named "Roof")"},
        {R"({"name": "Bad", "tag": "Ghost"})", R"(Bad: tag: no tag "Ghost" in project.json)"},
        {R"({"name": "Bad", "components": [{"type": "MoodProbe", "fields": {"mood": "Furious"}}]})",
         R"(Bad: MoodProbe.mood: no Mood is named "Furious" (Calm, Angry))"},
        {R"({"name": "Bad", "components": [{"type": "MoodProbe", "fields": {"sound": "nope"}}]})",
         R"(Bad: MoodProbe.sound: nothing of this type is named "nope")"},
        {R"({"instance": "Nobody", "name": "Bad"})", R"(Bad: instance: no template "Nobody")"},
        {R"({"instance": "Guard", "name": "Bad", "overrides": [{"component": "MoodProbe", "fields": {"mood": 2}}]})",
         R"(Bad: overrides[0]: no component "MoodProbe" on Bad)"},
        {R"({"instance": "Guard", "name": "Bad", "overrides": [{"object": "Eye", "component": "MoodProbe", "fields": {"mood": "Sad"}}]})",
         R"(Bad/Eye: MoodProbe.mood: no Mood is named "Sad" (Calm, Angry))"},
        {R"({"instance": "Guard", "name": "Bad", "overrides": [{"component": "AssetProbe", "fields": {"records.5.hp": 1}}]})",
         R"(Bad: AssetProbe.records.5.hp: no such part of the field)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.entry);
        Write(
            "scenes/Bad.json",
            std::string(R"({"objects": [)") + c.entry +
                R"(, {"name": "Good", "layer": "Hero", "components": [{"type": "MoodProbe", "fields": {"mood": "Angry"}}]}]})");
        engine::Scene& scene = engine().CreateScene("Bad");
        // Clears after the scene is created, so the lines counted below come from this load alone
        // and not from an earlier case.
        log().Clear();
        // Missing clip files log their own line first; the field's line is the last.
        ASSERT_TRUE(DataLoader::LoadScene("Bad", scene));
        const auto errors = log().Errors();
        ASSERT_FALSE(errors.empty());
        EXPECT_LE(errors.size(), 2u);
        EXPECT_EQ(errors.back(), FileOf("scenes/Bad.json") + ": " + c.error);
        const SceneObject* good = FindIn(scene, "Good");
        ASSERT_NE(good, nullptr);
        EXPECT_EQ(good->layer(), 9);
        EXPECT_EQ(good->GetComponent<MoodProbe>()->mood, Mood::Angry);
    }
}

TEST_F(ProjectData, BadSettingsEntriesAreOneLineEachAndTheRestApplies)
{
    Write("project.json", R"({"layers": {"40": "Sky", "10": "Water2"}, "colour": 1,
        "layerCollisionMatrix": [["Water2", "Lava"], ["Water2", "Default"]],
        "axes": [{"name": "Spin", "positive": ["Nokey"]}, {"name": "Roll", "positive": ["R"]}],
        "buttons": [{"keys": ["B"]}, {"name": "Dash", "keys": ["D"]}]})");
    engine::ProjectSettings::Load();
    const std::string file = FileOf("project.json") + ": ";
    // The whole list is compared, so both the count and the order count. The unknown key comes
    // first although "layers" stands before it in the file, and positions in brackets start at 0.
    EXPECT_EQ(log().Errors(), (std::vector<std::string>{
                                  file + "colour: unknown key",
                                  file + "layers.40: expected a layer index 0..31",
                                  file + R"(layerCollisionMatrix[0]: no layer "Lava")",
                                  file + R"(axes[0].positive: no key "Nokey")",
                                  file + R"(buttons[0]: an entry needs a "name" text)",
                              }));
    EXPECT_EQ(engine::LayerMask::NameToLayer("Water2"), 10);
    // The second pair of the matrix holds although the first one was refused for "Lava". A bad
    // pair is dropped by itself.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(10, 0));
    auto& input = engine().Service<engine::InputSystem>();
    // The only key of Spin is unknown, and the axis is then not registered at all, while Roll
    // after it is.
    EXPECT_FALSE(input.HasAxis("Spin"));
    EXPECT_TRUE(input.HasAxis("Roll"));
    EXPECT_TRUE(engine::ProjectSettings::Load().IsTag("Anything")); // no tag list: any tag
}

TEST_F(ProjectData, EnumsWriteTheirNamesAndIntegersStillRead)
{
    EXPECT_EQ(engine::FieldCodec<Mood>::Write(Mood::Angry), "Angry");
    // 5 has no name and is written as the number, so no value is lost. The cast is valid because
    // an enum class has int as its fixed underlying type.
    EXPECT_EQ(engine::FieldCodec<Mood>::Write(static_cast<Mood>(5)), 5);
    ASSERT_TRUE(
        BuildFromJson(R"({"objects": [{"name": "M", "components": [{"type": "MoodProbe", "fields": {"mood": 5}}]}]})"));
    // A number is taken as it stands and not checked against the named values, unlike a text,
    // which must be one of the names.
    EXPECT_EQ(FindIn(engine().activeScene(), "M")->GetComponent<MoodProbe>()->mood, static_cast<Mood>(5));
}

// Debug-only data reaches the scene in two ways here: a component placed directly on Panel, and a
// template whose object carries one. The name describes the release branch; a debug build must
// load both in full.
TEST_F(ProjectData, DebugOnlyDataIsLeftOutOfAReleaseBuildWithoutAnErrorLine)
{
    Write("templates/Overlay.json", R"({"objects": [{"name": "Overlay", "components": [{"type": "OverlayProbe"}]}]})");
    Write("scenes/Debug.json", R"({"objects": [
        {"name": "Panel", "components": [{"type": "OverlayProbe"}], "children": [{"name": "Inner"}]},
        {"instance": "Overlay", "name": "Placed"},
        {"name": "Kept"}]})");
    engine::Scene& scene = engine().CreateScene("Debug");
    // The result is dropped on purpose: taking the list here empties it, so the second call
    // returns just what this load left out.
    DataLoader::TakeLeftOut();
    ASSERT_TRUE(DataLoader::LoadScene("Debug", scene));
    const auto leftOut = DataLoader::TakeLeftOut();

    EXPECT_TRUE(log().Errors().empty()) << log().Errors().front();
    EXPECT_NE(FindIn(scene, "Kept"), nullptr);
#ifdef ZK_RELEASE
    // The whole object goes, together with its child Inner, and not merely the debug-only
    // component.
    EXPECT_EQ(FindIn(scene, "Panel"), nullptr);
    EXPECT_EQ(FindIn(scene, "Placed"), nullptr);
    EXPECT_TRUE(DataLoader::IsLeftOutTemplate("Overlay"));
    // The order follows the load: Panel is met first, then the Overlay template gets its own line
    // when Placed asks for it, and last comes the instance that could not be built from it.
    EXPECT_EQ(leftOut, (std::vector<std::string>{FileOf("scenes/Debug.json") + ": Panel: debug-only",
                                                 FileOf("templates/Overlay.json") + ": Overlay: debug-only",
                                                 FileOf("scenes/Debug.json") + ": Placed: instance of Overlay"}));
#else
    EXPECT_NE(FindIn(scene, "Panel/Inner"), nullptr);
    EXPECT_NE(FindIn(scene, "Placed")->GetComponent<OverlayProbe>(), nullptr);
    EXPECT_TRUE(leftOut.empty());
#endif
}

} // namespace
} // namespace assets_test
