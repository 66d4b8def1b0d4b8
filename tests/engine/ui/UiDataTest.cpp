/*
 * Builds scenes and sprites from JSON and checks that the resulting widgets respond to input and
 * that bad sprite data is reported with its file. The fixture points the data loader at a
 * temporary directory for the length of a test, and sprite files are written there before they are
 * loaded. Events named in the scene data reach a probe component through reflection, and the probe
 * records them in order. The main test therefore covers the path from JSON through layout and hit
 * testing to the method call.
 */
#include "engine/assets/DataLoader.h"
#include "engine/core/Reflection.h"
#include "engine/script/ScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "tests/engine/ui/UiFixture.h"
#include "tests/testkit/TempDir.h"

#include <filesystem>
#include <fstream>

namespace
{

using nlohmann::json;

// The target of the scene's editor events.
class UiDataProbe : public engine::Behaviour
{
public:
    // One entry for each event received, in order of arrival, so a test can compare the whole
    // history at once.
    std::vector<std::string> calls;
    void Clicked() { calls.push_back("clicked"); }
    void Toggled(bool on) { calls.push_back(on ? "on" : "off"); }
    void Ended(std::string text) { calls.push_back("ended " + text); }
    void Down() { calls.push_back("down"); }
};

// The strings are what the scene's "component" and "method" entries refer to, so a renamed method
// must keep its string or the JSON must change with it.
ZK_REFLECT(UiDataProbe, engine::Behaviour)
    .method("Clicked", &UiDataProbe::Clicked)
    .method("Toggled", &UiDataProbe::Toggled)
    .method("Ended", &UiDataProbe::Ended)
    .method("Down", &UiDataProbe::Down);

class UiData : public zk::testkit::UiFixture
{
protected:
    // previous_ is declared before dir_ and reads the loader's directory before the body replaces
    // it, so the destructor can put the old one back.
    UiData() : previous_(engine::DataLoader::dataDirectory())
    {
        std::filesystem::create_directories(dir_ / "sprites");
        // The mask has two hex digits per pixel: 00 on the left, ff on the right. The stream is a
        // temporary and closes at the end of this statement, so the file is complete before
        // anything loads it.
        std::ofstream(dir_ / "sprites" / "ui_half.json")
            << R"({"size": {"x": 200, "y": 100}, "alphaMask": {"width": 2, "height": 1, "rows": ["00ff"]}})";
        engine::DataLoader::SetDataDirectory(dir_);
    }
    // Runs before the members are destroyed, so the loader stops using dir_ while it still exists.
    ~UiData() override { engine::DataLoader::SetDataDirectory(previous_); }

    void WriteSprite(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ / "sprites" / (name + ".json")) << text;
    }

    static json Rect(json fields) { return {{"type", "RectTransform"}, {"fields", std::move(fields)}}; }
    static json Call(const char* method)
    {
        // json::array keeps the outer level a list although it holds a single call; plain braces
        // would leave that to nlohmann's rules for initializer lists. The target is the object
        // named Canvas, which carries the probe.
        return json::array({{{"target", {{"ref", "Canvas"}}}, {"component", "UiDataProbe"}, {"method", method}}});
    }

private:
    std::filesystem::path previous_;
    zk::testkit::TempDir dir_{"zk_ui_data_"};
};

TEST_F(UiData, SceneDataBuildsWorkingWidgets)
{
    // With anchors and pivot at the bottom centre, anchoredPosition.y is the height of the
    // widget's lower edge above the bottom of the canvas, in canvas units.
    const json bottomCentre = {{"anchorMin", {{"x", 0.5}, {"y", 0}}},
                               {"anchorMax", {{"x", 0.5}, {"y", 0}}},
                               {"pivot", {{"x", 0.5}, {"y", 0}}},
                               {"sizeDelta", {{"x", 200}, {"y", 100}}}};
    const auto at = [&](float y)
    {
        // Works on a copy, so each widget gets its own position and the shared layout stays
        // unchanged.
        json f = bottomCentre;
        f["anchoredPosition"] = {{"x", 0}, {"y", y}};
        return f;
    };
    // Both toggles name the group on Canvas, and only Sound starts on. Play's sprite and threshold
    // make its hit area smaller than its rectangle. Age has two event sources, the field's end of
    // editing and a pointer trigger.
    const json scene = {
        {"objects",
         json::array({{
             {"name", "Canvas"},
             {"components",
              json::array({
                  Rect(json::object()),
                  {{"type", "Canvas"},
                   {"fields",
                    {{"sortingOrder", 2}, {"uiScaleMode", 1}, {"referenceResolution", {{"x", 540}, {"y", 960}}}}}},
                  {{"type", "ToggleGroup"}},
                  {{"type", "UiDataProbe"}},
              })},
             {"children",
              json::array({
                  {{"name", "Play"},
                   {"components", json::array({
                                      Rect(at(50)),
                                      {{"type", "Image"},
                                       {"fields",
                                        {{"sprite", "ui_half"},
                                         {"alphaHitTestMinimumThreshold", 0.5},
                                         {"color", "#FF000080"},
                                         {"material", {{"OpacityPower", 3}}}}}},
                                      {{"type", "Button"}, {"fields", {{"onClick", Call("Clicked")}}}},
                                  })}},
                  {{"name", "Sound"},
                   {"components", json::array({
                                      Rect(at(200)),
                                      {{"type", "Image"}},
                                      {{"type", "Toggle"},
                                       {"fields",
                                        {{"isOn", true},
                                         {"group", {{"ref", "Canvas"}, {"component", "ToggleGroup"}}},
                                         {"onValueChanged", Call("Toggled")}}}},
                                  })}},
                  {{"name", "Music"},
                   {"components", json::array({
                                      Rect(at(350)),
                                      {{"type", "Image"}},
                                      {{"type", "Toggle"},
                                       {"fields",
                                        {{"group", {{"ref", "Canvas"}, {"component", "ToggleGroup"}}},
                                         {"onValueChanged", Call("Toggled")}}}},
                                  })}},
                  {{"name", "Age"},
                   {"components",
                    json::array({
                        Rect(at(500)),
                        {{"type", "InputField"},
                         {"fields", {{"characterLimit", 3}, {"contentType", 2}, {"onEndEdit", Call("Ended")}}}},
                        {{"type", "EventTrigger"},
                         {"fields",
                          {{"triggers", json::array({{{"eventID", "PointerDown"}, {"callback", Call("Down")}}})}}}},
                    })}},
              })},
         }})}};
    ASSERT_TRUE(engine::DataLoader::BuildScene(scene, "ui_test.json", engine().activeScene()));
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log().Errors().empty()) << log().Errors().front();
    StepFrames(1);

    auto& canvas = *engine::FindFirst<engine::Canvas>();
    auto& probe = *canvas.GetComponent<UiDataProbe>();
    // The fixture's screen is 1080 x 1920 and the reference is 540 x 960, so both axes give a
    // scale of 2.
    EXPECT_FLOAT_EQ(canvas.scaleFactor(), 2);
    // The checks below need this to be Play's image, the one that has a colour, a material value
    // and a sprite in the data.
    auto& image = *engine::FindFirst<engine::Image>();
    // The last two hex digits are alpha: 80 is 128, so 128 / 255.
    EXPECT_EQ(image.color(), engine::Color(1, 0, 0, 128 / 255.0f));
    EXPECT_FLOAT_EQ(image.material().GetFloat("OpacityPower"), 3);
    ASSERT_NE(image.sprite(), nullptr);

    // Play spans x 340..740 and y 100..300 on screen (scale 2); its left half is transparent.
    TapScreen({440, 200});
    // The tap at x 440 fell on mask value 0, below the 0.5 threshold, and must not click. This one
    // lands right of the middle at 540, on ff, and gives the single "clicked".
    TapScreen({640, 200});
    // Sound (y 400..600) is on and cannot go off; Music (y 700..900) goes on and the group turns Sound off first.
    TapScreen({540, 500});
    TapScreen({540, 800});
    ui().TapObject(*engine::ScriptRunner::FindPath(engine(), "Canvas/Age"));
    // TapScreen steps its own two frames, but TapObject is used directly, so the press and release
    // need these.
    StepFrames(2);
    auto& field = *engine::ScriptRunner::FindPath(engine(), "Canvas/Age")->GetComponent<engine::InputField>();
    // The letter is dropped before the limit of 3 is applied, leaving "123"; cutting to three
    // characters first would leave only "12".
    field.AppendText("12a34");
    // Ending the edit is what raises onEndEdit, with the filtered text as its argument.
    field.DeactivateInputField();
    // The whole list is compared, so an extra event fails too, such as one from the transparent
    // half of Play or from the tap on Sound.
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"clicked", "off", "on", "down", "ended 123"}));
}

TEST_F(UiData, BadSpritesAreReportedWithTheirFile)
{
    struct Case
    {
        const char* name;
        const char* text; // none: no file
        // The full text of the first logged error, compared for equality, so a change of wording
        // in the loader must be made here too.
        const char* error;
    };
    // Each entry breaks one rule. For example, a mask of width 2 needs 2 x 2 = 4 digits in a row,
    // and "0f" has only two.
    const Case cases[] = {
        {"missing", nullptr, "Sprite 'missing': no file sprites/missing.json"},
        {"short_row", R"({"alphaMask": {"width": 2, "height": 1, "rows": ["0f"]}})",
         "sprites/short_row.json: alphaMask: row 0 must be a text of 4 hex digits"},
        {"not_hex", R"({"alphaMask": {"width": 1, "height": 1, "rows": ["zz"]}})",
         "sprites/not_hex.json: alphaMask: row 0 holds a character that is not a hex digit"},
        {"bad_size", R"({"size": [1, 2]})", "sprites/bad_size.json: 'size' must be {\"x\": number, \"y\": number}"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without this, front() would return the error of an earlier case.
        log().Clear();
        if (c.text) WriteSprite(c.name, c.text);
        EXPECT_EQ(engine::Sprite::Load(c.name), nullptr);
        // ASSERT leaves the test here when nothing was logged, because front() on an empty list is
        // undefined.
        ASSERT_FALSE(log().Errors().empty());
        EXPECT_EQ(log().Errors().front(), c.error);
    }
    // A scene naming a missing sprite loads the rest, with the field's error.
    log().Clear();
    const json scene = {
        {"objects",
         json::array({{{"name", "Icon"},
                       {"components", json::array({Rect(json::object()),
                                                   {{"type", "Image"}, {"fields", {{"sprite", "missing"}}}}})}}})}};
    // A bad field does not fail the build: it returns true, and the Image exists with a null
    // sprite. The file is still absent because the "missing" case above wrote none.
    ASSERT_TRUE(engine::DataLoader::BuildScene(scene, "icons.json", engine().activeScene()));
    ASSERT_NE(engine::FindFirst<engine::Image>(), nullptr);
    EXPECT_EQ(engine::FindFirst<engine::Image>()->sprite(), nullptr);
    // The message leads from scene file to object to component and field, so the bad entry can be
    // found in the data.
    EXPECT_TRUE(log().Contains("icons.json: Icon: Image.sprite: no sprite 'missing'"));
}

} // namespace
