/*
 * Sends a log line to a spdlog logger on stderr and then to the registered sinks, on the calling
 * thread. One process-wide LogState, built on first use, holds the two flags, the logger and the
 * sink list. The flags are atomic and gate the console alone, while the mutex guards the sink list
 * and the id counter.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace engine
{
namespace
{

struct LogState
{
    std::mutex mutex;
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    std::atomic<bool> enabled{true};
    std::atomic<bool> console{true};
    std::shared_ptr<spdlog::logger> logger;

    LogState()
    {
        logger = spdlog::stderr_color_mt("zarvok");
        logger->set_pattern("%^[%L]%$ %v");
        logger->set_level(spdlog::level::trace);
    }
};

LogState& State()
{
    static LogState state;
    return state;
}

} // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text)
{
    auto& s = State();
    if (s.enabled && s.console)
    {
        // The text is passed as an argument, not as the format, so braces in it print literally.
        switch (level)
        {
        case LogLevel::Info: s.logger->info("{}", text); break;
        case LogLevel::Warning: s.logger->warn("{}", text); break;
        case LogLevel::Error: s.logger->error("{}", text); break;
        }
    }
    // Sinks are copied under the lock and called without it, so a sink may itself log, add or
    // remove sinks without deadlock. One removed meanwhile may still get this line.
    std::vector<Sink> sinks;
    {
        std::lock_guard lock(s.mutex);
        sinks.reserve(s.sinks.size());
        for (auto& [id, sink] : s.sinks)
            sinks.push_back(sink);
    }
    for (auto& sink : sinks)
        sink(level, text);
}

void Log::SetEnabled(bool enabled) { State().enabled = enabled; }
bool Log::Enabled() { return State().enabled; }
void Log::SetConsole(bool on) { State().console = on; }

int Log::AddSink(Sink sink)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id)
{
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& p) { return p.first == id; });
}

} // namespace engine
