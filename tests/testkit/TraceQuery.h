#pragma once
// Reads the sandbox trace back in tests: filter by service, kind, name or a data field, then count or inspect.

#include "sdk/sandbox/Trace.h"

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zk::testkit
{

struct TraceEntry
{
    std::uint64_t seq = 0;
    double t = 0;
    std::string sdk, kind, name, thread;
    nlohmann::json data;
    std::string line; // as written
};

class TraceQuery
{
public:
    explicit TraceQuery(const std::vector<std::string>& lines);
    explicit TraceQuery(const sdk::sandbox::Trace& trace) : TraceQuery(trace.Lines()) {}

    TraceQuery Sdk(std::string_view sdk) const;
    TraceQuery Kind(std::string_view kind) const; // "call", "callback", "event"
    TraceQuery Calls() const { return Kind("call"); }
    TraceQuery Callbacks() const { return Kind("callback"); }
    TraceQuery Name(std::string_view name) const;
    // Entries whose data has `key` equal to `value`.
    TraceQuery Where(std::string_view key, const nlohmann::json& value) const;

    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    const TraceEntry& operator[](size_t i) const { return entries_.at(i); }
    const TraceEntry& Last() const { return entries_.at(entries_.size() - 1); }
    const std::vector<TraceEntry>& Entries() const { return entries_; }
    std::vector<std::string> Names() const;
    // The lines joined by newlines (for comparing whole runs).
    std::string Text() const;

private:
    TraceQuery() = default;
    std::vector<TraceEntry> entries_;
};

// An analytics parameter's value as text: a text as it stands, anything else as JSON.
std::string ParamText(const nlohmann::json& value);
// An analytics event's parameters as " name=value" each, in order; only the names in `keep` when it is not empty.
std::string ParamsText(const nlohmann::json& params, const std::set<std::string>& keep = {});

} // namespace zk::testkit
