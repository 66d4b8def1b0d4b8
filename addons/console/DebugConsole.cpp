/*
 * Keeps one running flag per engine in an engine service; starting sets it at most once, and the
 * query only reads it.
 */
#include "addons/console/DebugConsole.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace addons::console
{

namespace
{
// Whether the console runs, per engine.
struct ConsoleState final : engine::EngineService
{
    explicit ConsoleState(engine::Engine& /*engine*/) {}
    bool running = false;
};
} // namespace

void DebugConsole::Start()
{
#ifndef ZK_RELEASE
    ConsoleState& state = engine::Engine::Current().Service<ConsoleState>();
    if (state.running) return;
    state.running = true;
    engine::Log::Info("[DebugConsole] started");
#endif
}

bool DebugConsole::IsRunning()
{
    // With no current engine, or no state found in it, the answer is false rather than an error.
    const engine::Engine* engine = engine::Engine::TryCurrent();
    const ConsoleState* state = engine ? engine->FindService<ConsoleState>() : nullptr;
    return state && state->running;
}

} // namespace addons::console
