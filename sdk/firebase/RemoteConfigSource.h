#pragma once
// Where remote-config values come from: a JSON file or an http(s) URL (cpp-httplib). Plain http is allowed only
// for loopback hosts. The body is {"entries": {key: value}} or a flat {key: value}; texts are kept, numbers and
// booleans become their text, objects and arrays their JSON text.

#include <map>
#include <string>

namespace sdk::firebase
{

enum class FetchOutcome
{
    Success,
    Error,     // refused, timed out, HTTP error, unreadable or malformed
    Throttled, // the server answered 429
};

struct FetchResult
{
    FetchOutcome outcome = FetchOutcome::Error;
    std::map<std::string, std::string> values;
    std::string error;          // what went wrong, for the info and the log
    bool malformed = false;     // the body was not the expected JSON (error names the source and the position)
    double throttleSeconds = 0; // Retry-After of a 429
};

// Fetches and parses `source` (a file path is read relative to `baseDir` unless absolute). Blocking; run it on a
// worker.
FetchResult FetchRemoteConfig(const std::string& source, const std::string& baseDir, double timeoutSeconds);

// Parses a body; `sourceName` names it in the error.
FetchResult ParseRemoteConfig(const std::string& body, const std::string& sourceName);

} // namespace sdk::firebase
