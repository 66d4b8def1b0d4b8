#include "game/gameplay/CanvasLoading.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/game/TarnLib/NET/AdsTestSupport.h"

#include <string>

namespace
{

class CanvasLoadingTest : public ads_test::AdsWorld
{
protected:
    CanvasLoadingTest() { WriteFile("scenes/scene_night.json", R"({"objects": [{"name": "City"}]})"); }
};

// Without an app-open ad the first load activates the city once the 10 s minimum, counted from the start, is over;
// the bar never passes 99 % before.
TEST_F(CanvasLoadingTest, FirstLoadHoldsTheCityForItsMinimum)
{
    engine::SceneObject& root = Make("CanvasLoading");
    engine::SceneObject& barObject = Make("Bar");
    barObject.AddComponent<engine::RectTransform>();
    auto& bar = barObject.AddComponent<engine::Slider>();
    auto& percent = Make("Percent").AddComponent<engine::RectTransform>().gameObject().AddComponent<engine::Text>();
    auto& canvas = root.AddComponent<CanvasLoading>();
    canvas.loadingProcess = &bar;
    canvas.textPercent = &percent;
    float highest = 0;
    std::string lastPercent;
    double activatedAt = -1;
    for (double t = 0; t < 14 && activatedAt < 0; t += kFrame)
    {
        StepFrames(1);
        if (engine::SceneManager::activeSceneName() == "scene_night")
            activatedAt = t;
        else
        {
            highest = std::max(highest, bar.value());
            lastPercent = percent.text();
        }
    }
    EXPECT_EQ(CanvasLoading::instance(), &canvas);
    EXPECT_GE(activatedAt, 10.0 - 2 * kFrame);
    EXPECT_LT(activatedAt, 12.0);
    EXPECT_LE(highest, 0.99f);
    EXPECT_GT(highest, 0.8f);
    EXPECT_EQ(lastPercent, std::to_string(static_cast<int>(highest * 100)) + "%");
}

} // namespace
