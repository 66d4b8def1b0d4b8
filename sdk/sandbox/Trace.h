#pragma once
// The sandbox trace: every call the stand-ins receive and every callback they send, one JSON object a line, kept in
// memory and, when a file is set, appended to it. Registered secrets (keys, tokens, real unit ids) are replaced by
// their alias before a line is stored, so none of them reaches the trace. Safe from any thread.

#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk::sandbox
{

enum class TraceKind
{
    Call,     // the game called the SDK
    Callback, // the SDK called the game
    Event,    // the sandbox itself (holds, pauses, fetch transport)
};

class Trace
{
public:
    // Appends {"seq","t","sdk","kind","name","thread","data"}.
    void Write(double timeSeconds, std::string_view thread, std::string_view sdk, TraceKind kind, std::string_view name,
               const nlohmann::json& data);

    // Also appends every later line to `path` (truncated first); false (logged) when it cannot be opened.
    bool SetFile(const std::string& path);
    // `secret` never appears in the trace: each occurrence is written as `alias`. Empty secrets are ignored.
    void AddSecret(std::string secret, std::string alias);
    std::string Redact(std::string_view text) const;

    // Called with each stored line (secrets replaced) on the writing thread (the app's console timeline);
    // none to stop. Set it before the services start.
    void SetListener(std::function<void(const nlohmann::json& line)> listener);

    std::vector<std::string> Lines() const;
    size_t Size() const;
    void Clear();

    static std::string_view KindName(TraceKind kind);

private:
    std::string RedactLocked(std::string_view text) const;
    // Every text and key of `value`; the stand-ins build trace data themselves, so its depth is small.
    void RedactValue(nlohmann::json& value) const;

    mutable std::mutex mutex_; // guards everything below
    std::vector<std::string> lines_;
    std::vector<std::pair<std::string, std::string>> secrets_;
    std::ofstream file_;
    std::uint64_t seq_ = 0;
    std::function<void(const nlohmann::json&)> listener_;
};

} // namespace sdk::sandbox
