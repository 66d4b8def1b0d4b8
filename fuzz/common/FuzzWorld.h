#pragma once
// What the fuzz targets share: a quiet log and one engine on a manual clock for readers that build objects.

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/MemoryPrefs.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zk::fuzz
{

inline std::string Text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The engine of the target, made on first use with the console off.
inline engine::Engine& World()
{
    static engine::ManualClock clock;
    static engine::MemoryPrefs prefs;
    static const std::unique_ptr<engine::Engine> engine = []
    {
        engine::Log::SetConsole(false);
        engine::EngineConfig config;
        config.clock = &clock;
        config.prefs = &prefs;
        return std::make_unique<engine::Engine>(config);
    }();
    return *engine;
}

inline void Quiet()
{
    static const bool done = []
    {
        engine::Log::SetConsole(false);
        return true;
    }();
    (void)done;
}

} // namespace zk::fuzz
