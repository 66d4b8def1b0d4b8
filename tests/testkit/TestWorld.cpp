/*
 * Builds an engine on a manual clock and in-memory preferences, and drives it frame by frame. The
 * clock and preferences belong to the fixture and are lent to each engine, so time and saved
 * values carry over a Restart. The process-wide state directory is redirected before the first
 * engine exists and put back after the last is gone. LogCapture collects log lines through a sink,
 * under a mutex shared by its readers.
 */
#include "tests/testkit/TestWorld.h"

#include "engine/assets/DataLoader.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/Files.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace zk::testkit
{

LogCapture::LogCapture()
{
    sinkId_ = engine::Log::AddSink(
        [this](engine::LogLevel level, std::string_view text)
        {
            std::lock_guard lock(mutex_);
            lines_.emplace_back(level, std::string(text));
        });
}

LogCapture::~LogCapture()
{
    // The sink captures this, so it has to go before the mutex and the lines do.
    engine::Log::RemoveSink(sinkId_);
}

std::vector<std::string> LogCapture::Lines() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [level, text] : lines_)
        out.push_back(text);
    return out;
}

// Copies are returned, so the result stays valid after Clear or further logging.
std::vector<std::string> LogCapture::Errors() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (const auto& [level, text] : lines_)
        if (level == engine::LogLevel::Error) out.push_back(text);
    return out;
}

bool LogCapture::Contains(std::string_view text) const
{
    return Count(text) > 0;
}

// Counts matching lines, not occurrences: a line holding the text twice adds 1, and an empty text
// matches every line.
int LogCapture::Count(std::string_view text) const
{
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [level, line] : lines_)
        n += line.find(text) != std::string::npos;
    return n;
}

void LogCapture::Clear()
{
    std::lock_guard lock(mutex_);
    lines_.clear();
}

TestWorld::TestWorld()
    : previousStateDir_(engine::Files::stateDirectory()), clock_(std::make_unique<engine::ManualClock>())
{
    engine::Files::SetStateDirectory(stateDir_.path().string());
    Restart();
}

TestWorld::~TestWorld()
{
    // Destroyed by hand so that engine teardown still sees the test's own state directory.
    engine_.reset();
    engine::Files::SetStateDirectory(previousStateDir_);
}

void TestWorld::Restart()
{
    // The old engine is destroyed first, so two never exist at once on the same clock and
    // preferences.
    engine_.reset();
    engine::EngineConfig config;
    config.clock = clock_.get();
    config.prefs = &prefs_;
    engine_ = std::make_unique<engine::Engine>(config);
}

void TestWorld::StepFrames(int frames, double frameSeconds)
{
    for (int i = 0; i < frames; ++i)
    {
        clock_->Advance(frameSeconds);
        engine_->Step();
    }
}

void TestWorld::StepSeconds(double seconds, double frameSeconds)
{
    // The 1e-9 keeps rounding in the summed frame times from adding an extra frame; a partial last
    // frame is still run whole.
    const double end = clock_->Now() + seconds - 1e-9;
    while (clock_->Now() < end)
    {
        clock_->Advance(frameSeconds);
        engine_->Step();
    }
}

bool TestWorld::BuildFromJson(std::string_view json, const std::string& label)
{
    // Parsing without exceptions gives a discarded value for bad text, which becomes a log line
    // and false.
    const auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded())
    {
        engine::Log::Errorf("{}: malformed JSON", label);
        return false;
    }
    return engine::DataLoader::BuildScene(parsed, label, engine_->activeScene());
}

bool TestWorld::LoadScene(std::string_view name)
{
    return engine::SceneManager::LoadSceneNow(name);
}

engine::SceneObject& TestWorld::Make(std::string name)
{
    return engine_->CreateObject(std::move(name));
}

engine::SceneObject& TestWorld::MakeBody(std::string name, std::string tag, const engine::Vector3& position)
{
    engine::SceneObject& object = Make(std::move(name));
    object.SetTag(std::move(tag));
    // Placed before the collider and body are added, so they are created at the final position.
    object.transform().SetPosition(position);
    object.AddComponent<engine::SphereCollider>();
    object.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    return object;
}

} // namespace zk::testkit
