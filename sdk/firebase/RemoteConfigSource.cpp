/*
 * Loads config values from a file or a URL and flattens them to text. FetchRemoteConfig picks the
 * route: an empty source succeeds with no values, one containing "://" goes to FetchUrl, and the
 * rest are read as files. Both routes hand their text to ParseRemoteConfig, which wants a JSON
 * object. Failures come back as a FetchResult whose error begins with the source's name.
 */
#include "sdk/firebase/RemoteConfigSource.h"

#include "engine/core/JsonInput.h"
#include "engine/core/Text.h"
#include "sdk/sandbox/SandboxConfig.h"

#include <filesystem>
#include <fstream>
#include <httplib.h>
#include <nlohmann/json.hpp>
#include <sstream>

namespace sdk::firebase
{

namespace
{

bool IsLoopback(const std::string& host)
{
    return host == "localhost" || host == "::1" || host == "[::1]" || host.starts_with("127.");
}

struct Url
{
    std::string scheme, host, path;
    int port = 0;
};

// Splits the text at "://" and the first slash, then separates host and port. An authority of
// "api:8443" gives host "api" and port 8443; without the colon, https gets 443 and any other
// scheme 80.
bool ParseUrl(const std::string& text, Url& url)
{
    const size_t schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos) return false;
    url.scheme = text.substr(0, schemeEnd);
    std::string rest = text.substr(schemeEnd + 3);
    const size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    url.path = slash == std::string::npos ? "/" : rest.substr(slash);
    url.port = url.scheme == "https" ? 443 : 80;
    // Handled before the general colon search, because an IPv6 literal contains colons that rfind
    // would take for the port separator. The host is stored without its brackets.
    if (authority.starts_with("["))
    {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        url.host = authority.substr(1, close - 1);
        if (close + 1 < authority.size() && authority[close + 1] == ':')
            url.port = std::atoi(authority.c_str() + close + 2);
    }
    else if (const size_t colon = authority.rfind(':'); colon != std::string::npos)
    {
        url.host = authority.substr(0, colon);
        url.port = std::atoi(authority.c_str() + colon + 1);
    }
    else
        url.host = authority;
    // atoi yields 0 for text that is not a number, so "api:" and "api:abc" are rejected by the
    // port test.
    return !url.host.empty() && url.port > 0 && url.port < 65536;
}

FetchResult Fail(std::string error)
{
    FetchResult r;
    r.error = std::move(error);
    return r;
}

FetchResult FetchUrl(const std::string& source, double timeoutSeconds)
{
    Url url;
    if (!ParseUrl(source, url) || (url.scheme != "http" && url.scheme != "https"))
        return Fail(source + ": not an http or https URL");
    if (url.scheme == "http" && !IsLoopback(url.host))
        return Fail(source + ": plain http is refused for a host that is not loopback; use https");
    // A colon in the host means an IPv6 literal, so the brackets removed by ParseUrl are put back
    // to keep the port distinguishable.
    const std::string hostPort = url.scheme + "://" +
                                 (url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host) + ":" +
                                 std::to_string(url.port);
    httplib::Client client(hostPort);
    const auto seconds = static_cast<time_t>(timeoutSeconds);
    // The fraction goes into microseconds: 2.5 becomes 2 s and 500000 us.
    const auto micros = static_cast<time_t>((timeoutSeconds - static_cast<double>(seconds)) * 1e6);
    // The limit applies separately to connecting, reading and writing, so a whole request may take
    // longer than timeoutSeconds.
    client.set_connection_timeout(seconds, micros);
    client.set_read_timeout(seconds, micros);
    client.set_write_timeout(seconds, micros);
    const httplib::Result res = client.Get(url.path.c_str());
    if (!res) return Fail(source + ": " + httplib::to_string(res.error()));
    // Tested before the general status check, since this answer must carry the Throttled outcome
    // and a wait that FetchAsync turns into a deadline.
    if (res->status == 429)
    {
        FetchResult r = Fail(source + ": throttled (HTTP 429)");
        r.outcome = FetchOutcome::Throttled;
        r.throttleSeconds = 60;
        if (res->has_header("Retry-After"))
        {
            // Retry-After may hold seconds or an HTTP date. "120" gives 120, while a date starts
            // with a weekday name, reads as 0 and leaves the 60 in place.
            const double after = std::atof(res->get_header_value("Retry-After").c_str());
            if (after > 0) r.throttleSeconds = after;
        }
        return r;
    }
    if (res->status != 200) return Fail(source + ": HTTP " + std::to_string(res->status));
    return ParseRemoteConfig(res->body, source);
}

} // namespace

FetchResult ParseRemoteConfig(const std::string& body, const std::string& sourceName)
{
    engine::JsonInput::Parsed parsed = engine::JsonInput::Parse(body);
    if (!parsed.value)
    {
        const auto [line, column] = sandbox::LineColumn(body, parsed.byte);
        FetchResult r = Fail(sourceName + ": line " + std::to_string(line) + ", column " + std::to_string(column) +
                             ": malformed JSON: " + parsed.error);
        r.malformed = true;
        return r;
    }
    // Must outlive the loop below, because entries points into it.
    const nlohmann::json root = std::move(*parsed.value);
    if (!root.is_object())
    {
        FetchResult r = Fail(sourceName + ": line 1, column 1: expected a JSON object");
        r.malformed = true;
        return r;
    }
    // Two layouts are accepted: the values at the top level, or wrapped in an "entries" object, in
    // which case the other top-level keys are ignored.
    const nlohmann::json* entries = &root;
    if (const auto it = root.find("entries"); it != root.end())
    {
        if (!it->is_object())
        {
            FetchResult r = Fail(sourceName + ": at /entries: expected an object");
            r.malformed = true;
            return r;
        }
        entries = &*it;
    }
    FetchResult r;
    r.outcome = FetchOutcome::Success;
    // The order matters: is_number is true for integers too, so they are taken first, and strings
    // skip dump because it would add quotes. Arrays and objects become JSON text, and null is left
    // out so the default applies. {"a":3,"b":[1,2],"c":null} yields "3" for a, "[1,2]" for b and
    // no c.
    for (const auto& [key, value] : entries->items())
    {
        if (value.is_string())
            r.values[key] = value.get<std::string>();
        else if (value.is_boolean())
            r.values[key] = value.get<bool>() ? "true" : "false";
        else if (value.is_number_integer())
            r.values[key] = value.dump();
        else if (value.is_number())
            r.values[key] = engine::ToText(value.get<double>());
        else if (!value.is_null())
            r.values[key] = value.dump();
    }
    return r;
}

FetchResult FetchRemoteConfig(const std::string& source, const std::string& baseDir, double timeoutSeconds)
{
    if (source.empty())
    {
        FetchResult r;
        r.outcome = FetchOutcome::Success;
        return r;
    }
    if (source.find("://") != std::string::npos) return FetchUrl(source, timeoutSeconds);
    std::filesystem::path path(source);
    // An absolute path, or an empty baseDir, leaves the source path as given.
    if (path.is_relative() && !baseDir.empty()) path = std::filesystem::path(baseDir) / path;
    engine::JsonInput::File file = engine::JsonInput::ReadFile(path);
    if (!file.text) return Fail(path.string() + ": cannot read the remote-config file: " + file.error);
    return ParseRemoteConfig(*file.text, path.string());
}

} // namespace sdk::firebase
