#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameMisison.h"
#include "game/gameplay/MissionPanel.h"
#include "game/gameplay/PizzaQuest.h"
#include "game/gameplay/vPlayerController.h"
#include "tests/game/gameplay/MissionWorld.h"

#include <string>
#include <vector>

namespace
{

using engine::Vector3;

class PizzaTest : public missions_test::MissionWorld
{
protected:
    // Pick-up spots and delivery spots on the x axis, `customers` customers with their triggers.
    PizzaQuest& Mission(const std::vector<float>& pickUps, const std::vector<float>& spots, int customers)
    {
        engine::SceneObject& root = Make("Pizza");
        root.SetActive(false);
        auto& quest = root.AddComponent<PizzaQuest>();
        const auto child = [&root](const std::string& name, const Vector3& at) -> engine::SceneObject&
        {
            engine::SceneObject& o = engine::SceneObject::Create(name);
            o.transform().SetParent(&root.transform(), false);
            o.transform().SetPosition(at);
            return o;
        };
        for (const float x : pickUps)
            quest.pizzaPointLocations.emplace_back(child("PickUpSpot", {x, 0, 0}).transform());
        for (const float x : spots)
            quest.listCustomerPoints.emplace_back(child("Spot", {x, 0, 0}).transform());
        for (int i = 0; i < customers; ++i)
        {
            engine::SceneObject& customer = child("Customer" + std::to_string(i), {});
            auto& citizen = Zone(customer, 1).AddComponent<CitizenPizza>();
            citizen.indicator = child("Indicator", {});
            citizen.indicator->transform().SetParent(&customer.transform(), false);
            quest.listCustomer.emplace_back(customer.transform());
        }
        engine::SceneObject& point = child("PizzaPoint", {});
        Zone(point, 1).AddComponent<PizzaPoint>().controller = quest;
        quest.pizzaPoint = point;
        player->pizzaBox = Make("PizzaBox");
        player->pizzaBox->SetActive(false);
        return quest;
    }

    // Walks onto `at` and back to the origin.
    void Visit(const Vector3& at)
    {
        PutHero(at);
        StepFrames(2);
        PutHero({0, 0, 0});
        StepFrames(1);
    }
};

// The pick-up point goes to the nearest spot (the first of equal ones); touching it ends the stage without
// reward, shows the box and, a second later, the first customer with the counted delivery HUD.
TEST_F(PizzaTest, PickUpThenFirstCustomer)
{
    PutHero({0, 0, 0});
    PizzaQuest& quest = Mission({-30, 30, 500}, {100, 60, 80}, 3);
    quest.gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_EQ(quest.pizzaPoint->transform().position(), Vector3(-30, 0, 0));
    EXPECT_EQ(ArrowTarget(), quest.pizzaPoint.Get());
    EXPECT_EQ(Title(), "Pick up pizza bag");
    EXPECT_EQ(GameMisison::missionName, "pizza");
    for (const auto& customer : quest.listCustomer)
        EXPECT_FALSE(customer->gameObject().activeSelf());

    StepSeconds(5);
    Visit({-30, 0, 0});
    EXPECT_FALSE(quest.pizzaPoint->activeSelf());
    EXPECT_TRUE(player->pizzaBox->activeSelf());
    EXPECT_EQ(ArrowTarget(), nullptr);
    EXPECT_FALSE(panel->isEnding()); // a stage's end, no reward
    StepSeconds(1.05);
    engine::Transform& first = *quest.listCustomer[0];
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_EQ(first.position(), Vector3(60, 0, 0));
    EXPECT_EQ(ArrowTarget(), &first.gameObject());
    EXPECT_EQ(Title(), "Deliver pizza to customers (0/3)");
    EXPECT_FLOAT_EQ(panel->maxTime, 120);
    StepSeconds(10); // the delivery countdown runs alone
    EXPECT_NEAR(panel->timeCount, 110, 1);

    const std::vector<std::string> starts = Events("mission_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_NE(starts[0].find("mission_id:text=pizza"), std::string::npos) << starts[0];
    EXPECT_TRUE(starts[1].ends_with("mission_id:text=")) << starts[1];
    const std::vector<std::string> reach = Events("reach_target_location");
    ASSERT_EQ(reach.size(), 1u);
    EXPECT_NE(reach[0].find("duration:text=5"), std::string::npos) << reach[0];
}

// Each delivery counts once, however often the customer is touched; the success comes in the frame after the
// third, the box is put away and the mission goes 10 s later.
TEST_F(PizzaTest, ThreeDeliveriesThenSuccess)
{
    PutHero({0, 0, 0});
    PizzaQuest& quest = Mission({-30}, {20, 40, 60, 80}, 3);
    quest.gameObject().SetActive(true);
    StepFrames(1);
    Visit({-30, 0, 0});
    StepSeconds(1.05);
    const std::vector<std::string> titles = {"Deliver pizza to customers (1/3)", "Deliver pizza to customers (2/3)"};
    for (int i = 0; i < 2; ++i)
    {
        const Vector3 at = quest.listCustomer[static_cast<size_t>(i)]->position();
        Visit(at);
        Visit(at);
        EXPECT_EQ(Title(), titles[static_cast<size_t>(i)]);
        EXPECT_EQ(quest.count, i + 1);
    }
    EXPECT_EQ(quest.listCustomerPoints.size(), 1u);
    PutHero(quest.listCustomer[2]->position());
    StepFrames(1);
    EXPECT_EQ(Title(), "Deliver pizza to customers (3/3)");
    EXPECT_FALSE(panel->isEnding());
    StepFrames(1);
    EXPECT_TRUE(panel->isEnding());
    EXPECT_FALSE(player->pizzaBox->activeSelf());
    const engine::Ref<PizzaQuest> alive(quest);
    StepSeconds(9.9);
    EXPECT_TRUE(alive);
    StepSeconds(0.2);
    EXPECT_FALSE(alive);
}

// Two delivery spots for three customers: the third finds no spot, logs, and shows no one.
TEST_F(PizzaTest, NoSpotLeftShowsNoCustomer)
{
    PutHero({0, 0, 0});
    PizzaQuest& quest = Mission({-30}, {20, 40}, 3);
    quest.gameObject().SetActive(true);
    StepFrames(1);
    Visit({-30, 0, 0});
    StepSeconds(1.05);
    Visit(quest.listCustomer[0]->position());
    Visit(quest.listCustomer[1]->position());
    EXPECT_EQ(log().Count("PizzaQuest: no delivery spot left"), 1);
    EXPECT_FALSE(quest.listCustomer[2]->gameObject().activeSelf());
    EXPECT_FALSE(panel->isEnding());
}

// The intro cut-in starts the pick-up HUD under the empty id and shows both cameras; its end hides them.
TEST_F(PizzaTest, IntroCutInShowsBothCameras)
{
    PutHero({0, 0, 0});
    PizzaQuest& quest = Mission({-30}, {20}, 1);
    quest.pizzaCamera = Make("PizzaCamera");
    quest.gameObject().SetActive(true);
    StepFrames(1);
    EXPECT_FALSE(quest.pizzaCamera->activeSelf());
    quest.OnShowMission();
    EXPECT_TRUE(quest.pizzaCamera->activeSelf());
    EXPECT_TRUE(hub->missionCamera->activeSelf());
    EXPECT_EQ(panel->missionId(), "");
    EXPECT_EQ(Title(), "Pick up pizza bag");
    quest.OnEndShowMission();
    EXPECT_FALSE(quest.pizzaCamera->activeSelf());
    EXPECT_FALSE(hub->missionCamera->activeSelf());
}

// A time-up puts the box away and removes the mission at once.
TEST_F(PizzaTest, TimeUpRemovesTheMission)
{
    PutHero({0, 0, 0});
    PizzaQuest& quest = Mission({-30}, {20}, 1);
    quest.gameObject().SetActive(true);
    StepFrames(1);
    Visit({-30, 0, 0});
    const engine::Ref<PizzaQuest> alive(quest);
    quest.EndMission();
    StepFrames(1);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(player->pizzaBox->activeSelf());
}

} // namespace
