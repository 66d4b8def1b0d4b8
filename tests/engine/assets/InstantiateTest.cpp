/*
 * Checks what engine::Instantiate copies, where it puts the copy and when the copy wakes. The
 * fixture loads a small template whose two probes refer to each other, and most tests clone it and
 * compare the clone with the data. References within the copied tree must lead to the clone's own
 * objects, while those to outside assets stay shared. The shared journal shows that a clone is
 * complete, named and placed before its first Awake. The last test clones a live object in place
 * of a template.
 */
#include "engine/assets/Instantiate.h"

#include "engine/assets/Catalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "tests/engine/assets/AssetTestTypes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace assets_test
{
namespace
{

using engine::Catalogue;
using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;

// Poses go through rotations and scales in floating point, so exact comparison would fail on
// rounding.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

class InstantiateCopy : public AssetsWorld
{
protected:
    // The base constructor has already set the data directory when this body runs, so the files
    // can be written and loaded here. ASSERT macros do not work in a constructor, which is why
    // each test that uses enemy checks it first.
    InstantiateCopy()
    {
        Write("assets/Settings.json", R"({"type":"AssetTestSettings","fields":{"level":3}})");
        // Enemy and Gun hold references both ways, and Enemy also names its own template as its
        // prefab. Gun's probe is disabled, so it wakes without an OnEnable.
        Write("templates/Enemy.json", R"({"objects":[{"name":"Enemy","tag":"Enemy","layer":3,
            "transform":{"position":{"x":1,"y":2,"z":3},"rotation":{"x":0,"y":90,"z":0}},
            "components":[{"type":"AssetProbe","fields":{"count":4,"label":"boss","records":[{"hp":5,"id":"a"}],
                "target":{"ref":"Enemy/Gun"},"peer":{"ref":"Enemy/Gun","component":"AssetProbe"},
                "settings":{"asset":"Settings"},"prefab":{"template":"Enemy"},
                "onFire":[{"target":{"ref":"Enemy/Gun"},"component":"AssetProbe","method":"Fire"}]}}],
            "children":[{"name":"Gun","transform":{"position":{"x":0,"y":0,"z":1}},
                "components":[{"type":"AssetProbe","enabled":false,"fields":{"count":1,"peer":{"ref":"Enemy","component":"AssetProbe"}}}]}]}]})");
        enemy = Catalogue::LoadObject<SceneObject>("Enemy");
    }

    // The catalogue's prototype itself, not a copy; null when loading failed.
    SceneObject* enemy = nullptr;
};

TEST_F(InstantiateCopy, CopiesFieldsAndRepointsReferencesIntoTheCopy)
{
    ASSERT_NE(enemy, nullptr);

    SceneObject& clone = engine::Instantiate(*enemy);

    EXPECT_TRUE(log().Errors().empty());
    EXPECT_EQ(clone.name(), "Enemy(Clone)");
    EXPECT_EQ(clone.tag(), "Enemy");
    EXPECT_EQ(clone.layer(), 3);
    // The template lives in the prototype scene, but its copy belongs to the active one.
    EXPECT_EQ(clone.scene(), &engine().activeScene());
    ASSERT_EQ(clone.transform().childCount(), 1);
    SceneObject& gun = clone.transform().GetChild(0).gameObject();
    EXPECT_EQ(gun.name(), "Gun");

    auto* probe = clone.GetComponent<AssetProbe>();
    auto* gunProbe = gun.GetComponent<AssetProbe>();
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(gunProbe, nullptr);
    EXPECT_EQ(probe->count, 4);
    EXPECT_EQ(probe->label, "boss");
    ASSERT_EQ(probe->records.size(), 1u);
    EXPECT_EQ(probe->records[0].hp, 5);
    // The disabled state is carried over along with the fields.
    EXPECT_FALSE(gunProbe->enabled());
    // Inside the tree (the template's own root included): the copy's objects; outside it: the same asset.
    EXPECT_EQ(probe->target.Get(), &gun);
    EXPECT_EQ(probe->peer.Get(), gunProbe);
    EXPECT_EQ(gunProbe->peer.Get(), probe);
    EXPECT_EQ(probe->prefab.Get(), &clone);
    EXPECT_EQ(probe->settings.Get(), Catalogue::LoadObject<AssetTestSettings>("Settings"));
    probe->onFire.Invoke();
    EXPECT_EQ(gunProbe->fired, 1);
    // The template's own gun must stay at 0: if the event still pointed at the prototype, the shot
    // would have been counted here.
    EXPECT_EQ(enemy->transform().GetChild(0).gameObject().GetComponent<AssetProbe>()->fired, 0);
}

TEST_F(InstantiateCopy, TreeWakesBeforeReturnAndStartsNextFrame)
{
    ASSERT_NE(enemy, nullptr);

    SceneObject& clone = engine::Instantiate(*enemy);

    // Gun has an Awake but no OnEnable because its probe is disabled, and for the same reason no
    // Start follows below.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"Awake Enemy(Clone)", "OnEnable Enemy(Clone)", "Awake Enemy(Clone)/Gun"}));
    // The root woke first and already saw its peer under the clone's name with a count of 1, so
    // names, fields and references were all done before any Awake.
    EXPECT_EQ(clone.GetComponent<AssetProbe>()->awakePeer, "Enemy(Clone)/Gun#1");
    Journal().clear();
    StepFrames(1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Start Enemy(Clone)"}));
}

// The parent is moved by 10 along x and scaled by 2, so a local pose and a world pose give
// different numbers and cannot be confused.
TEST_F(InstantiateCopy, PlacesTheCopyAsAsked)
{
    ASSERT_NE(enemy, nullptr);
    SceneObject& parent = Make("Parent");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    const Quaternion turned = Quaternion::Euler(0, 180, 0);
    enum class Form
    {
        Plain,
        UnderParent,
        UnderParentWorldKept,
        Posed,
        PosedUnderParent
    };
    // The stored position (1,2,3) under the parent becomes 10 + 2*1, 2*2 and 2*3, which is
    // (12,4,6). The stored turn of 90 degrees about Y takes forward from (0,0,1) to (1,0,0); the
    // given turn of 180 degrees takes it to (0,0,-1).
    const struct
    {
        Form form;
        bool underParent;
        Vector3 world;
        Vector3 forward;
    } cases[] = {
        {Form::Plain, false, {1, 2, 3}, {1, 0, 0}},               // the stored pose
        {Form::UnderParent, true, {12, 4, 6}, {1, 0, 0}},         // the stored pose relative to the parent
        {Form::UnderParentWorldKept, true, {1, 2, 3}, {1, 0, 0}}, // the stored pose kept in the world
        {Form::Posed, false, {5, 0, 5}, {0, 0, -1}},              // the given world pose
        {Form::PosedUnderParent, true, {5, 0, 5}, {0, 0, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.form));
        // Clears the lines of the clone before, since the check at the end reads the front of the
        // journal.
        Journal().clear();

        SceneObject* made = nullptr;
        switch (c.form)
        {
        case Form::Plain:
            made = &engine::Instantiate(*enemy);
            break;
        case Form::UnderParent:
            made = &engine::Instantiate(*enemy, &parent.transform());
            break;
        case Form::UnderParentWorldKept:
            // The last argument keeps the world pose: without it the stored pose counts as local
            // to the parent, as in the case above.
            made = &engine::Instantiate(*enemy, &parent.transform(), true);
            break;
        case Form::Posed:
            made = &engine::Instantiate(*enemy, Vector3{5, 0, 5}, turned);
            break;
        case Form::PosedUnderParent:
            // A pose given together with a parent is still a world pose, so the parent's offset
            // and scale must not show in the result.
            made = &engine::Instantiate(*enemy, Vector3{5, 0, 5}, turned, &parent.transform());
            break;
        }

        EXPECT_EQ(made->transform().parent(), c.underParent ? &parent.transform() : nullptr);
        ExpectNear(made->transform().position(), c.world);
        ExpectNear(made->transform().forward(), c.forward);
        ASSERT_FALSE(Journal().empty());
        // The path recorded in Awake must equal the final one. A clone attached to its parent
        // after waking would have logged "Enemy(Clone)" and not "Parent/Enemy(Clone)".
        EXPECT_EQ(Journal().front(), "Awake " + made->GetComponent<AssetProbe>()->Path());
    }
}

// The values are set in code after the component was added, so the copy has to read the live
// object and not any data file.
TEST_F(InstantiateCopy, LiveObjectsAndComponentsCopyTheirCurrentState)
{
    SceneObject& live = Make("Turret");
    auto& probe = live.AddComponent<AssetProbe>();
    SceneObject& barrel = Make("Barrel");
    // Barrel becomes a child of the copied object, so the target reference lies inside the tree
    // and has to be repointed.
    barrel.transform().SetParent(&live.transform());
    probe.count = 8;
    probe.target = &barrel;
    // This type is not registered with reflection. It must be left out with one error, while the
    // rest of the object is still copied.
    live.AddComponent<UnregisteredProbe>();
    // The live probe may have logged its own calls by now, and the comparison below is about the
    // copy.
    Journal().clear();

    // Given a component, Instantiate copies the whole object with its children and returns the
    // matching component of the copy.
    AssetProbe* copy = engine::Instantiate(probe);

    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, &probe);
    EXPECT_EQ(copy->gameObject().name(), "Turret(Clone)");
    EXPECT_EQ(copy->count, 8);
    ASSERT_EQ(copy->transform().childCount(), 1);
    EXPECT_EQ(copy->target.Get(), &copy->transform().GetChild(0).gameObject());
    EXPECT_EQ(copy->GetComponent<UnregisteredProbe>(), nullptr);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Turret(Clone)", "OnEnable Turret(Clone)"}));
    const auto errors = log().Errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Instantiate 'Turret': the component assets_test::UnregisteredProbe on 'Turret' has no "
                         "registered type and is not copied");
}

} // namespace
} // namespace assets_test
