/*
 * Checks how layer names, layer numbers and bit masks convert into one another, and how a mask is
 * read from JSON. The names live in a table that SetLayerName changes and a restart resets, so
 * tests name the layers they use themselves. Read problems land in CollectErrors, engine errors in
 * the test log.
 */
#include "engine/core/FieldCodec.h"
#include "engine/physics/LayerMask.h"
#include "tests/testkit/TestWorld.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{

class PhysicsLayerMask : public zk::testkit::TestWorld
{
};

class CollectErrors final : public ReadContext
{
public:
    void Error(std::string_view m) override { errors.emplace_back(m); }
    Object* ResolveReference(const nlohmann::json&) override { return nullptr; }
    std::vector<std::string> errors;
};

TEST_F(PhysicsLayerMask, NamesMapToLayersAndMasks)
{
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    EXPECT_EQ(LayerMask::NameToLayer("Ignore Raycast"), 2);
    EXPECT_EQ(LayerMask::NameToLayer("Building"), -1);
    EXPECT_EQ(LayerMask::NameToLayer(""), -1);
    LayerMask::SetLayerName(8, "Building");
    LayerMask::SetLayerName(32, "Nowhere");
    EXPECT_EQ(LayerMask::NameToLayer("Building"), 8);
    EXPECT_EQ(LayerMask::LayerToName(8), "Building");
    EXPECT_EQ(LayerMask::GetMask("Default", "Building"), (1 << 0) | (1 << 8));
    // An unknown name adds no bit, so only bit 0 of "Default" remains.
    EXPECT_EQ(LayerMask::GetMask("Default", "Nope"), 1);
    EXPECT_EQ(log().Errors().size(), 2u);
    EXPECT_TRUE(LayerMask(1 << 8).Contains(8));
    // 40 is 32 + 8: a shift that wrapped at 32 bits would take it for layer 8.
    EXPECT_FALSE(LayerMask(1 << 8).Contains(40));
}

TEST_F(PhysicsLayerMask, TheTableBelongsToTheEngine)
{
    LayerMask::SetLayerName(9, "Enemy");
    Restart();
    EXPECT_EQ(LayerMask::NameToLayer("Enemy"), -1);
}

TEST_F(PhysicsLayerMask, DataReadsBitsOrNames)
{
    LayerMask::SetLayerName(8, "Building");
    CollectErrors ctx;
    LayerMask m;
    ASSERT_TRUE(FieldCodec<LayerMask>::Read(m, 5, ctx));
    EXPECT_EQ(m.value, 5);
    ASSERT_TRUE(FieldCodec<LayerMask>::Read(m, nlohmann::json::array({"Default", "Building", "Nope"}), ctx));
    // 0x101 is bit 0 plus bit 8. The unknown name costs one error but does not fail the read.
    EXPECT_EQ(m.value, 0x101);
    EXPECT_EQ(ctx.errors.size(), 1u);
    // A bare string is neither bits nor a list of names; the read fails and the mask keeps its
    // former value.
    EXPECT_FALSE(FieldCodec<LayerMask>::Read(m, "Default", ctx));
    EXPECT_EQ(m.value, 0x101);
}

} // namespace
} // namespace engine
