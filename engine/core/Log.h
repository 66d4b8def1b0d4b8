#pragma once
// Thread-safe engine log: three levels, tags in the text, a global switch for console output and
// sinks that observe every line (tests, the app's timeline).

#include <fmt/core.h>

#include <functional>
#include <string>
#include <string_view>

namespace engine
{

enum class LogLevel
{
    Info,
    Warning,
    Error
};

class Log
{
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view text);    // Debug-level line
    static void Warning(std::string_view text); // something is off but handled
    static void Error(std::string_view text);   // bad input or a missing asset
    static void Write(LogLevel level, std::string_view text);

    template <class... A> static void Infof(fmt::format_string<A...> f, A&&... a)
    {
        Info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Warningf(fmt::format_string<A...> f, A&&... a)
    {
        Warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A> static void Errorf(fmt::format_string<A...> f, A&&... a)
    {
        Error(fmt::format(f, std::forward<A>(a)...));
    }

    // Console output on or off (the game's "engine logging"); sinks see every line either way.
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Console output at all (the app's quiet mode); independent of SetEnabled.
    static void SetConsole(bool on);

    static int AddSink(Sink sink); // returns an id for RemoveSink
    static void RemoveSink(int id);
};

} // namespace engine
