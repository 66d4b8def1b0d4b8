/*
 * Runs a sandbox service alongside the test engine, with its state in a private directory that is
 * deleted at the end. Bind fetches the service from the current engine and applies the stored
 * options and JSON, so both survive an option change or a restart. The stepping helpers all go
 * through StepFrames, which fixes the order of clock, sandbox and engine.
 */
#include "tests/testkit/SdkWorld.h"

#include "engine/core/Time.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

namespace zk::testkit
{

namespace
{
std::string FreshDir()
{
    // The process id separates parallel runs, the counter separates fixtures within one process.
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zk_sdk_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
} // namespace

SdkWorld::SdkWorld() : stateDir_(FreshDir())
{
    options_.stateDir = stateDir_;
    options_.seed = 1;
    options_.delivery = sdk::sandbox::DeliveryFromEnvironment();
    Bind();
}

SdkWorld::~SdkWorld()
{
    std::error_code ec;
    std::filesystem::remove_all(stateDir_, ec);
}

void SdkWorld::Bind()
{
    sandbox_ = &engine().Service<sdk::sandbox::Sandbox>();
    sandbox_->Configure(options_);
    if (!sandboxJson_.empty()) sandbox_->SetConfig(sdk::sandbox::SandboxConfig::Parse(sandboxJson_, "test sandbox"));
}

void SdkWorld::SetSandboxJson(const std::string& json)
{
    sandboxJson_ = json;
    sandbox_->SetConfig(sdk::sandbox::SandboxConfig::Parse(json, "test sandbox"));
}

void SdkWorld::SetOptions(const std::function<void(sdk::sandbox::SandboxOptions&)>& edit)
{
    edit(options_);
    Bind();
}

void SdkWorld::StepFrames(int frames, double frameSeconds)
{
    for (int i = 0; i < frames; ++i)
    {
        clock().Advance(frameSeconds);
        sandbox_->Pump();
        engine().Step();
    }
}

void SdkWorld::StepSeconds(double seconds, double frameSeconds)
{
    // The small slack absorbs rounding: 60 steps of 1/60 may sum to just under 1 and would
    // otherwise cost a 61st frame.
    const double end = clock().Now() + seconds - 1e-9;
    while (clock().Now() < end)
        StepFrames(1, frameSeconds);
}

bool SdkWorld::StepUntil(const std::function<bool()>& done, double maxSeconds, double frameSeconds)
{
    const double end = clock().Now() + maxSeconds;
    // Checked before stepping, so a condition that already holds runs no frame.
    while (!done() && clock().Now() < end)
        StepFrames(1, frameSeconds);
    return done();
}

void SdkWorld::Restart()
{
    TestWorld::Restart();
    // The old sandbox pointer belonged to the destroyed engine, so it must be fetched again before
    // use.
    Bind();
}

} // namespace zk::testkit
