/*
 * Builds each trace entry as one JSON line, strips the registered secrets and passes it to the
 * memory list, the optional file and the optional listener. Write does all of this under mutex_
 * except the listener call, so sequence numbers, file order and memory order agree. RedactLocked
 * and RedactValue take no lock and need the caller to hold mutex_. A secret registered later does
 * not alter lines already stored.
 */
#include "sdk/sandbox/Trace.h"

#include "engine/core/Log.h"

#include <cmath>

namespace sdk::sandbox
{

std::string_view Trace::KindName(TraceKind kind)
{
    switch (kind)
    {
    case TraceKind::Call:
        return "call";
    case TraceKind::Callback:
        return "callback";
    case TraceKind::Event:
        return "event";
    }
    return "event";
}

void Trace::Write(double timeSeconds, std::string_view thread, std::string_view sdk, TraceKind kind,
                  std::string_view name, const nlohmann::json& data)
{
    nlohmann::json line;
    std::unique_lock lock(mutex_);
    line["seq"] = ++seq_;
    // Microsecond resolution keeps the text of a time stable between runs.
    line["t"] = std::round(timeSeconds * 1e6) / 1e6;
    line["sdk"] = sdk;
    line["kind"] = KindName(kind);
    line["name"] = name;
    line["thread"] = thread;
    line["data"] = data.is_null() ? nlohmann::json::object() : data;
    RedactValue(line); // before the dump escapes a secret holding '"' or '\\' out of reach
    // Invalid UTF-8 becomes a replacement character, where the default handler would throw. This
    // second pass also catches a secret outside the strings, such as one made of the digits of a
    // number.
    std::string text = RedactLocked(line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (file_.is_open())
    {
        file_ << text << '\n';
        file_.flush();
    }
    // Copied under the lock and called after it is released: mutex_ is not recursive, so a
    // listener that calls back into Trace would otherwise deadlock.
    const auto listener = listener_;
    // The listener sees the line as stored: secrets already replaced.
    const nlohmann::json stored = listener ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    lines_.push_back(std::move(text));
    lock.unlock();
    if (listener) listener(stored);
}

void Trace::SetListener(std::function<void(const nlohmann::json& line)> listener)
{
    std::lock_guard lock(mutex_);
    listener_ = std::move(listener);
}

bool Trace::SetFile(const std::string& path)
{
    std::lock_guard lock(mutex_);
    file_.close();
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_.is_open())
    {
        engine::Log::Errorf("{}: cannot open the trace file for writing", path);
        return false;
    }
    return true;
}

void Trace::AddSecret(std::string secret, std::string alias)
{
    if (secret.empty()) return;
    std::lock_guard lock(mutex_);
    for (const auto& [s, a] : secrets_)
        if (s == secret) return;
    secrets_.emplace_back(std::move(secret), std::move(alias));
    // Longer secrets first, so one that contains another is replaced whole.
    std::stable_sort(secrets_.begin(), secrets_.end(),
                     [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
}

std::string Trace::Redact(std::string_view text) const
{
    std::lock_guard lock(mutex_);
    return RedactLocked(text);
}

std::string Trace::RedactLocked(std::string_view text) const
{
    std::string out(text);
    for (const auto& [secret, alias] : secrets_)
    {
        // The search resumes behind the inserted alias, so an alias that contains its own secret
        // is not replaced again without end.
        for (size_t at = out.find(secret); at != std::string::npos; at = out.find(secret, at + alias.size()))
            out.replace(at, secret.size(), alias);
    }
    return out;
}

void Trace::RedactValue(nlohmann::json& value) const
{
    if (secrets_.empty()) return;
    if (value.is_string())
        value = RedactLocked(value.get_ref<const std::string&>());
    else if (value.is_array())
        for (auto& item : value)
            RedactValue(item);
    else if (value.is_object())
    {
        // Keys cannot be changed in place, so the object is rebuilt. Two keys that redact to the
        // same text merge and the later item wins.
        nlohmann::json out = nlohmann::json::object();
        for (auto& [key, item] : value.items())
        {
            RedactValue(item);
            out[RedactLocked(key)] = std::move(item);
        }
        value = std::move(out);
    }
}

std::vector<std::string> Trace::Lines() const
{
    std::lock_guard lock(mutex_);
    return lines_;
}

size_t Trace::Size() const
{
    std::lock_guard lock(mutex_);
    return lines_.size();
}

void Trace::Clear()
{
    std::lock_guard lock(mutex_);
    // seq_ keeps counting, so numbers stay unique across a clear.
    lines_.clear();
}

} // namespace sdk::sandbox
