#pragma once
// The default fixture for engine and game tests: a manual clock, in-memory preferences, a fresh engine per test,
// a state directory of its own (never the user's), and helpers to step frames or seconds and to capture log lines.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/MemoryPrefs.h"
#include "tests/testkit/TempDir.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace zk::testkit
{

// Records every log line while alive.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines of the given level (all levels when none) in order.
    std::vector<std::string> Lines() const;
    std::vector<std::string> Errors() const;
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<engine::LogLevel, std::string>> lines_;
    int sinkId_ = 0;
};

class TestWorld : public ::testing::Test
{
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    TestWorld();
    ~TestWorld() override;

    engine::Engine& engine() { return *engine_; }
    engine::ManualClock& clock() { return *clock_; }
    engine::MemoryPrefs& prefs() { return prefs_; }
    LogCapture& log() { return log_; }

    // Runs `frames` frames of `frameSeconds` real time each.
    void StepFrames(int frames = 1, double frameSeconds = kFrame);
    // Runs frames of `frameSeconds` until at least `seconds` of real time have passed.
    void StepSeconds(double seconds, double frameSeconds = kFrame);
    // A new active root object in the active scene.
    engine::SceneObject& Make(std::string name = "Object");
    // A tagged root with a sphere collider on a kinematic body (it enters and leaves triggers when moved).
    engine::SceneObject& MakeBody(std::string name, std::string tag, const engine::Vector3& position);

    // Builds objects from scene-format JSON text into the active scene (Awake/OnEnable run before return);
    // false (with the loader's error lines) when the text is unreadable.
    bool BuildFromJson(std::string_view json, const std::string& label = "test.json");
    // Loads data/scenes/NAME.json as the only scene, right now.
    bool LoadScene(std::string_view name);

    // Re-creates the engine (a restart that keeps preferences).
    void Restart();

private:
    LogCapture log_;
    TempDir stateDir_{"zk_state_"};
    std::string previousStateDir_;
    std::unique_ptr<engine::ManualClock> clock_;
    engine::MemoryPrefs prefs_;
    std::unique_ptr<engine::Engine> engine_;
};

} // namespace zk::testkit
