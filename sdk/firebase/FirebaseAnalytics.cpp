/*
 * Turns analytics calls into trace records in the running engine's sandbox. The single-value
 * overloads wrap their argument in a Parameter and end in the vector form of LogEvent, which
 * checks the thread, the parameter count and the names before it writes one record; a failed check
 * logs an error and records nothing. A screen_view event also stores its screen name in a sandbox
 * module under a mutex. CurrentScreen reads it back from there and skips the main-thread check.
 */
#include "sdk/firebase/FirebaseAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/Threads.h"
#include "sdk/sandbox/Sandbox.h"

#include <cctype>
#include <mutex>

namespace sdk::firebase
{

using sandbox::Sandbox;
using sandbox::TraceKind;

namespace
{

// A sandbox module, so LogEvent and CurrentScreen reach the same screen name through sb->Module.
class AnalyticsState final : public sandbox::SandboxModule
{
public:
    explicit AnalyticsState(Sandbox&) {}
    std::mutex mutex; // guards currentScreen
    std::string currentScreen;
};

// Names are 1 to `max` letters, digits and '_', start with a letter and avoid the reserved prefixes.
bool ValidName(const std::string& name, size_t max)
{
    // The cast matters: std::isalpha is undefined for negative arguments, and a plain char holding
    // a non-ASCII byte can be negative.
    if (name.empty() || name.size() > max || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (const unsigned char c : name)
        if (!std::isalnum(c) && c != '_') return false;
    // The underscore is part of each prefix, so "ga_open" is refused while "game_open" passes.
    for (const char* reserved : {"firebase_", "google_", "ga_"})
        if (name.starts_with(reserved)) return false;
    return true;
}

// A null result tells the caller to return at once: either the thread was wrong, which is logged
// here, or Acquire gave no sandbox.
Sandbox* MainThreadSandbox(const char* call)
{
    if (!engine::IsMainThread())
    {
        engine::Log::Errorf("[Analytics] {} called off the main thread; dropped", call);
        return nullptr;
    }
    return Sandbox::Acquire(call);
}

} // namespace

void FirebaseAnalytics::LogEvent(const std::string& name)
{
    LogEvent(name, std::vector<Parameter>{});
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters)
{
    Sandbox* sb = MainThreadSandbox("FirebaseAnalytics.LogEvent");
    if (!sb) return;
    if (!ValidName(name, 40))
    {
        engine::Log::Errorf("[Analytics] event name \"{}\" is malformed (1-40 letters, digits, '_'); dropped", name);
        return;
    }
    if (parameters.size() > 25)
    {
        engine::Log::Errorf("[Analytics] event \"{}\" has {} parameters (at most 25); dropped", name,
                            parameters.size());
        return;
    }
    nlohmann::json params = nlohmann::json::array();
    for (const Parameter& p : parameters)
    {
        if (!ValidName(p.Name(), 40))
        {
            engine::Log::Errorf("[Analytics] event \"{}\": parameter name \"{}\" is malformed; dropped", name,
                                p.Name());
            return;
        }
        // The lambda is instantiated once per variant alternative, and the type tag keeps equal
        // numbers apart in the trace: an int64 3 is tagged "int", a double 3.0 "double".
        std::visit(
            [&](const auto& v)
            {
                using V = std::decay_t<decltype(v)>;
                const char* type = std::is_same_v<V, std::string> ? "text"
                                   : std::is_same_v<V, double>    ? "double"
                                                                  : "int";
                params.push_back({{"name", p.Name()}, {"type", type}, {"value", v}});
            },
            p.GetValue());
        // Only a text value counts; a screen_name passed as a number leaves the stored screen as
        // it was. If the name occurs twice, the later value wins.
        if (name == EventScreenView && p.Name() == ParameterScreenName)
            if (const auto* text = std::get_if<std::string>(&p.GetValue()))
            {
                auto& state = sb->Module<AnalyticsState>();
                std::lock_guard lock(state.mutex);
                state.currentScreen = *text;
            }
    }
    sb->Record("analytics", TraceKind::Call, "LogEvent", {{"event", name}, {"params", params}});
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, const std::string& value)
{
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, value)});
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, std::int64_t value)
{
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, value)});
}

void FirebaseAnalytics::LogEvent(const std::string& name, const std::string& parameterName, double value)
{
    LogEvent(name, std::vector<Parameter>{Parameter(parameterName, value)});
}

void FirebaseAnalytics::SetUserProperty(const std::string& name, const std::string& value)
{
    Sandbox* sb = MainThreadSandbox("FirebaseAnalytics.SetUserProperty");
    if (!sb) return;
    if (!ValidName(name, 24))
    {
        engine::Log::Errorf("[Analytics] user property name \"{}\" is malformed (1-24 letters, digits, '_'); dropped",
                            name);
        return;
    }
    sb->Record("analytics", TraceKind::Call, "SetUserProperty", {{"name", name}, {"value", value}});
}

// The returned string is copied before the lock is released, so a later LogEvent cannot change it
// under the caller.
std::string FirebaseAnalytics::CurrentScreen()
{
    Sandbox* sb = Sandbox::Acquire("FirebaseAnalytics.CurrentScreen");
    if (!sb) return {};
    auto& state = sb->Module<AnalyticsState>();
    std::lock_guard lock(state.mutex);
    return state.currentScreen;
}

} // namespace sdk::firebase
