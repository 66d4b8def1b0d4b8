#pragma once
// The fixture for tests of the stand-ins and of game code that calls them: a TestWorld whose engine has a
// configured sandbox (seed, worker delivery, a private state directory, the trace in memory), frame steps that
// pump the sandbox before each frame (so full-screen holds end on a reproducible frame), and trace queries.

#include "sdk/sandbox/Sandbox.h"
#include "tests/testkit/TestWorld.h"
#include "tests/testkit/TraceQuery.h"

#include <functional>
#include <string>

namespace zk::testkit
{

class SdkWorld : public TestWorld
{
protected:
    SdkWorld();
    ~SdkWorld() override;

    sdk::sandbox::Sandbox& sandbox() { return *sandbox_; }
    // Replaces the sandbox settings with a JSON text (parsed as the sandbox file would be).
    void SetSandboxJson(const std::string& json);
    // Changes the options and re-configures (the settings set by SetSandboxJson are kept).
    void SetOptions(const std::function<void(sdk::sandbox::SandboxOptions&)>& edit);
    const std::string& stateDir() const { return stateDir_; }

    // Frame steps that call Sandbox::Pump before each Engine::Step.
    void StepFrames(int frames = 1, double frameSeconds = kFrame);
    void StepSeconds(double seconds, double frameSeconds = kFrame);
    // Steps frames until `done` holds or `maxSeconds` of clock time have passed; returns done().
    bool StepUntil(const std::function<bool()>& done, double maxSeconds = 30, double frameSeconds = kFrame);

    // A new engine (preferences, state directory, options and settings kept).
    void Restart();

    TraceQuery Trace() { return TraceQuery(sandbox_->trace()); }

private:
    void Bind();

    sdk::sandbox::SandboxOptions options_;
    std::string sandboxJson_;
    std::string stateDir_;
    sdk::sandbox::Sandbox* sandbox_ = nullptr;
};

} // namespace zk::testkit
