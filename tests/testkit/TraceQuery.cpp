/*
 * Parses each trace line once into an entry and keeps the entries in input order; the filters then
 * copy the matching ones into a fresh query. A filter leaves the query it runs on unchanged, so
 * filters can be chained, as in Calls().Name("x").Count(), and a result doesn't depend on its
 * source staying alive. ParamText and ParamsText stand apart and turn analytics values into text.
 */
#include "tests/testkit/TraceQuery.h"

namespace zk::testkit
{

TraceQuery::TraceQuery(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
    {
        // With exceptions off, a malformed line comes back discarded and is skipped, so Count()
        // can be lower than the number of lines. Missing keys take the defaults below, but value()
        // throws if the line parses to something other than an object.
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded()) continue;
        TraceEntry e;
        e.seq = j.value("seq", std::uint64_t{0});
        e.t = j.value("t", 0.0);
        e.sdk = j.value("sdk", std::string());
        e.kind = j.value("kind", std::string());
        e.name = j.value("name", std::string());
        e.thread = j.value("thread", std::string());
        e.data = j.value("data", nlohmann::json::object());
        e.line = line;
        entries_.push_back(std::move(e));
    }
}

namespace
{
template <class P> std::vector<TraceEntry> Keep(const std::vector<TraceEntry>& in, P pred)
{
    std::vector<TraceEntry> out;
    for (const auto& e : in)
        if (pred(e)) out.push_back(e);
    return out;
}
} // namespace

TraceQuery TraceQuery::Sdk(std::string_view sdk) const
{
    TraceQuery q;
    q.entries_ = Keep(entries_, [&](const TraceEntry& e) { return e.sdk == sdk; });
    return q;
}

TraceQuery TraceQuery::Kind(std::string_view kind) const
{
    TraceQuery q;
    q.entries_ = Keep(entries_, [&](const TraceEntry& e) { return e.kind == kind; });
    return q;
}

TraceQuery TraceQuery::Name(std::string_view name) const
{
    TraceQuery q;
    q.entries_ = Keep(entries_, [&](const TraceEntry& e) { return e.name == name; });
    return q;
}

TraceQuery TraceQuery::Where(std::string_view key, const nlohmann::json& value) const
{
    TraceQuery q;
    q.entries_ = Keep(entries_,
                      [&](const TraceEntry& e)
                      {
                          // find() gives end() when data is not an object, so such an entry simply
                          // doesn't match. Numbers compare by value: 1 matches 1.0.
                          const auto it = e.data.find(key);
                          return it != e.data.end() && *it == value;
                      });
    return q;
}

std::vector<std::string> TraceQuery::Names() const
{
    std::vector<std::string> out;
    for (const auto& e : entries_)
        out.push_back(e.name);
    return out;
}

std::string TraceQuery::Text() const
{
    std::string out;
    for (const auto& e : entries_)
        out += e.line + "\n";
    return out;
}

std::string ParamText(const nlohmann::json& value)
{
    return value.is_string() ? value.get<std::string>() : value.dump();
}

std::string ParamsText(const nlohmann::json& params, const std::set<std::string>& keep)
{
    // {"name":"level","value":3} then {"name":"id","value":"a"} give " level=3 id=a", leading
    // space included. A kept parameter must have a "value" key, as operator[] on a const object
    // can't add one.
    std::string text;
    for (const auto& p : params)
        if (const std::string name = p.value("name", std::string()); keep.empty() || keep.contains(name))
            text += " " + name + "=" + ParamText(p["value"]);
    return text;
}

} // namespace zk::testkit
