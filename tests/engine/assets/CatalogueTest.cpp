/*
 * Checks that Catalogue::LoadObject maps a name to one shared object, read from assets/NAME.json
 * or templates/NAME.json. Each test writes its files, asks for them by name and type, and then
 * looks at pointer identity, field values and the log. To make the catalogue read a file again, a
 * test destroys the loaded object and steps a frame, because a loaded entry is otherwise handed
 * out as it is. A miss is silent, while a file with bad content gives an error line.
 */
#include "engine/assets/Catalogue.h"

#include "engine/core/Engine.h"
#include "tests/engine/assets/AssetTestTypes.h"

#include <gtest/gtest.h>
#include <string>

namespace assets_test
{
namespace
{

using engine::Catalogue;
using engine::SceneObject;

// The fixture adds nothing of its own; it gives these tests a suite name on top of the temporary
// data directory.
class CatalogueLoad : public AssetsWorld
{
};

TEST_F(CatalogueLoad, SameAssetPerPathUntilDestroyedThenReadAgain)
{
    Write("assets/Configs SO.json", R"({"type":"AssetTestSettings","fields":{"level":3,"title":"first"}})");

    auto* configs = Catalogue::LoadObject<AssetTestSettings>("Configs SO");
    ASSERT_NE(configs, nullptr);
    EXPECT_EQ(configs->level, 3);
    EXPECT_EQ(configs->name(), "Configs SO");
    // Asking again, also through a base type, must give the same pointer and not a second copy.
    EXPECT_EQ(Catalogue::LoadObject<AssetTestSettings>("Configs SO"), configs);
    EXPECT_EQ(Catalogue::LoadObject<engine::ScriptableAsset>("Configs SO"), configs);
    EXPECT_EQ(Catalogue::LoadObject<engine::Object>("Configs SO"), configs);

    // A Ref can be tested after its object is gone, which the raw pointer configs cannot.
    const engine::Ref<AssetTestSettings> old(configs);
    // The file changes while the first asset is still loaded, so the level 4 seen below can come
    // from nothing but a second read.
    Write("assets/Configs SO.json", R"({"type":"AssetTestSettings","fields":{"level":4}})");
    engine::Destroy(configs);
    // The frame step lets the destruction finish; the Ref is expected to be empty after it, and
    // the next load depends on that.
    StepFrames(1);
    ASSERT_FALSE(old);

    auto* reread = Catalogue::LoadObject<AssetTestSettings>("Configs SO");
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->level, 4);
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(CatalogueLoad, SameTemplatePerPathAsASleepingPrototypeUntilDestroyed)
{
    // The folder below templates is part of the name: this file is asked for as
    // "Heroes/spiderHero", without the extension.
    Write("templates/Heroes/spiderHero.json",
          R"({"objects":[{"name":"spiderHero","components":[{"type":"AssetProbe","fields":{"count":2}}]}]})");

    SceneObject* hero = Catalogue::LoadObject<SceneObject>("Heroes/spiderHero");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->scene(), &engine().prototypeScene());
    EXPECT_EQ(Catalogue::LoadObject<SceneObject>("Heroes/spiderHero"), hero);
    // Asking for a component type gives the component on the template's root object, not a
    // separate object.
    EXPECT_EQ(Catalogue::LoadObject<AssetProbe>("Heroes/spiderHero"), hero->GetComponent<AssetProbe>());
    StepFrames(2);
    EXPECT_TRUE(Journal().empty()); // prototypes never wake
    // A scene-wide search must not find the prototype's probe, though the catalogue still holds
    // it.
    EXPECT_EQ(engine().FindFirst<AssetProbe>(true), nullptr);

    const engine::Ref<SceneObject> old(hero);
    engine::Destroy(hero);
    StepFrames(1);
    ASSERT_FALSE(old);
    SceneObject* again = Catalogue::LoadObject<SceneObject>("Heroes/spiderHero");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetComponent<AssetProbe>()->count, 2);
}

// The misses are asked for before the file exists. When the same name loads afterwards, that shows
// a miss is not remembered.
TEST_F(CatalogueLoad, MissingOrOtherTypeIsNoneWithoutALogAndRetried)
{
    Write("assets/Settings.json", R"({"type":"AssetTestSettings"})");
    Write("templates/Plain.json", R"({"objects":[{"name":"Plain"}]})");

    EXPECT_EQ(Catalogue::LoadObject<AssetTestSettings>("Missing"), nullptr);
    EXPECT_EQ(Catalogue::LoadObject<SceneObject>("Missing"), nullptr);
    EXPECT_EQ(Catalogue::LoadObject<engine::Object>("Missing"), nullptr);
    // From here on the names exist but do not fit the request: an asset of another class, an asset
    // asked for as an object, a template asked for as an asset, and a template whose root has no
    // probe.
    EXPECT_EQ(Catalogue::LoadObject<AssetOtherSettings>("Settings"), nullptr);
    EXPECT_EQ(Catalogue::LoadObject<SceneObject>("Settings"), nullptr);
    EXPECT_EQ(Catalogue::LoadObject<AssetTestSettings>("Plain"), nullptr);
    EXPECT_EQ(Catalogue::LoadObject<AssetProbe>("Plain"), nullptr);
    // Compares all log lines, not just the errors, so a warning about a miss would fail here too.
    EXPECT_TRUE(log().Lines().empty());

    Write("assets/Missing.json", R"({"type":"AssetTestSettings","fields":{"level":1}})");
    auto* found = Catalogue::LoadObject<AssetTestSettings>("Missing");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->level, 1);
    EXPECT_NE(Catalogue::LoadObject<AssetTestSettings>("Settings"), nullptr); // the other-type miss kept it
}

// Ping points to Pong and Pong back to Ping, so loading must reuse an entry that is still being
// read; otherwise it would recurse without end. Following other twice from Ping has to arrive at
// the very same Ping.
TEST_F(CatalogueLoad, EntriesMayReferToEachOtherAndToThemselves)
{
    Write("assets/Ping.json", R"({"type":"AssetTestSettings","fields":{"other":{"asset":"Pong"}}})");
    Write("assets/Pong.json", R"({"type":"AssetTestSettings","fields":{"other":{"asset":"Ping"}}})");
    // The template names itself as its prefab, the shortest possible cycle, and is expected to
    // hold its own root object.
    Write("templates/Spawner.json", R"({"objects":[{"name":"Spawner","components":[{"type":"AssetProbe",
        "fields":{"prefab":{"template":"Spawner"},"settings":{"asset":"Ping"}}}]}]})");

    auto* ping = Catalogue::LoadObject<AssetTestSettings>("Ping");
    ASSERT_NE(ping, nullptr);
    ASSERT_NE(ping->other.Get(), nullptr);
    EXPECT_EQ(ping->other->other.Get(), ping);
    SceneObject* spawner = Catalogue::LoadObject<SceneObject>("Spawner");
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->GetComponent<AssetProbe>()->prefab.Get(), spawner);
    EXPECT_EQ(spawner->GetComponent<AssetProbe>()->settings.Get(), ping);
    EXPECT_TRUE(log().Errors().empty());
}

TEST_F(CatalogueLoad, BadEntryFileIsOneErrorLine)
{
    // The first four files give no asset at all. The last has one misspelled field, which costs
    // just that field: the asset still loads and keeps its title.
    const struct
    {
        const char* text;
        bool loads;
        const char* error;
    } cases[] = {
        {R"({"type":"NoSuchSettings"})", false, R"(unknown settings asset type "NoSuchSettings")"},
        {R"({"type":"AssetProbe"})", false, R"(unknown settings asset type "AssetProbe")"},
        {R"({"fields":{}})", false, R"(a settings asset needs a "type" text)"},
        {R"({"type":"AssetTestSettings",)", false, "malformed JSON: "},
        {R"({"type":"AssetTestSettings","fields":{"levle":2,"title":"kept"}})", true,
         "AssetTestSettings.levle: unknown field"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The fixture lives through the whole loop, so the errors of the case before must go or
        // the count of one would not hold.
        log().Clear();
        Write("assets/Bad.json", c.text);

        auto* asset = Catalogue::LoadObject<AssetTestSettings>("Bad");

        EXPECT_EQ(asset != nullptr, c.loads);
        const auto errors = log().Errors();
        ASSERT_EQ(errors.size(), 1u);
        // rfind with position 0 matches only at the start, which makes this a prefix test. It is
        // needed for the malformed file, where the JSON parser's own words follow the expected
        // text.
        EXPECT_EQ(errors[0].rfind(FileOf("assets/Bad.json") + ": " + c.error, 0), 0u) << errors[0];
        if (asset)
        {
            EXPECT_EQ(asset->title, "kept");
            // A loaded asset would stay in the catalogue under "Bad" and hide the file of any case
            // placed after it.
            engine::Destroy(asset);
            StepFrames(1);
        }
    }
}

// No root means no template, while a surplus root is reported and left out, so the second file
// still loads as "One".
TEST_F(CatalogueLoad, TemplateNeedsExactlyOneRoot)
{
    Write("templates/None.json", R"({"objects":[]})");
    Write("templates/Two.json", R"({"objects":[{"name":"One"},{"name":"Two"}]})");

    EXPECT_EQ(Catalogue::LoadObject<SceneObject>("None"), nullptr);
    SceneObject* two = Catalogue::LoadObject<SceneObject>("Two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->name(), "One");
    // Just "One" remains among the prototypes: the empty template left nothing behind and the
    // object "Two" was not kept.
    EXPECT_EQ(engine().prototypeScene().objects().size(), 1u);
    const auto errors = log().Errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], FileOf("templates/None.json") + ": a template needs one root object");
    EXPECT_EQ(errors[1],
              FileOf("templates/Two.json") + ": a template has exactly one root object; 2 given, the first is used");
}

} // namespace
} // namespace assets_test
