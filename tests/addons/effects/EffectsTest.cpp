/*
 * Spawns damage numbers and plays a UI effect in a stepped test world, checking how long they live
 * and what they show or raise. A number is copied from a template in the prototype scene and
 * disappears after its lifetime, while the UI effect is a reusable component that signals its end
 * once per completed run.
 */
#include "addons/effects/DamageNumber.h"
#include "addons/effects/UIParticle.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/media/TextMesh.h"
#include "tests/testkit/TestWorld.h"

namespace
{

using addons::effects::DamageNumber;
using addons::effects::UIParticle;

using EffectsTest = zk::testkit::TestWorld;

TEST_F(EffectsTest, DamageNumbersShowTheValueRiseAndGo)
{
    engine::SceneObject& prefab = engine().CreateObject("Number", &engine().prototypeScene());
    prefab.AddComponent<engine::TextMesh>();
    auto& number = prefab.AddComponent<DamageNumber>();
    number.lifetimeSeconds = 0.5f;

    DamageNumber* shown = number.Spawn({1, 2, 3}, 37);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetComponent<engine::TextMesh>()->text(), "37");
    EXPECT_EQ(number.Spawn({0, 0, 0}, 2.5f)->GetComponent<engine::TextMesh>()->text(), "2.5");
    // Spawn returns a raw pointer, which must not be followed after the number is destroyed; the
    // Ref turns false instead. With a lifetime of 0.5 s it holds at 0.25 s and is empty at 0.65 s.
    engine::Ref<DamageNumber> ref(shown);
    StepSeconds(0.25);
    ASSERT_TRUE(ref);
    EXPECT_GT(ref->transform().position().y, 2.2f);
    StepSeconds(0.4);
    EXPECT_FALSE(ref);
    EXPECT_EQ(prefab.transform().position(), engine::Vector3(0, 0, 0)); // the template never moves
}

TEST_F(EffectsTest, UIParticleRaisesItsEndInRealTimeAndRestartsOnPlay)
{
    auto& fx = Make("Unlock").AddComponent<UIParticle>();
    fx.durationSeconds = 0.5f;
    int ends = 0;
    fx.onEnd.AddListener([&] { ++ends; });
    engine::Time::SetTimeScale(0);
    fx.Play();
    StepSeconds(0.3);
    // Without the restart the first run would end at 0.5 s, inside the next 0.3 s.
    fx.Play(); // restarts
    StepSeconds(0.3);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(fx.isPlaying());
    StepSeconds(0.3);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(fx.isPlaying());
    StepSeconds(1);
    EXPECT_EQ(ends, 1);
}

} // namespace
