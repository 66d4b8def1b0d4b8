#pragma once
// Remote Config: defaults (applied at the call; later calls merge, later keys win), fetch from the sandbox's
// source (a JSON file or an http(s) URL, fetched on a worker), activate, values and fetch information. One
// instance per engine, shared by every caller. Tasks complete on the service worker thread.

#include "sdk/firebase/Task.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace sdk::firebase
{

enum class ValueSource
{
    StaticValue,  // neither activated nor defaulted
    DefaultValue, // from SetDefaultsAsync
    RemoteValue,  // activated from a fetch
};

class ConfigValue
{
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source) : text_(std::move(text)), source_(source) {}

    const std::string& StringValue() const { return text_; }
    // The number the text reads as; 0 for text that is not a number.
    double DoubleValue() const;
    // The number truncated toward zero; 0 for text that is not a number.
    std::int64_t LongValue() const;
    // "true", "1", "yes", "y", "on" (any case) are true; anything else false.
    bool BooleanValue() const;
    ValueSource Source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::StaticValue;
};

enum class LastFetchStatus
{
    Success,
    Failure,
    Pending,
};

enum class FetchFailureReason
{
    Other, // no failure, or none of the two below
    Error,
    Throttled,
};

struct ConfigInfo
{
    LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Other;
    std::chrono::system_clock::time_point fetchTime;        // of the last successful fetch (epoch before any)
    std::chrono::system_clock::time_point throttledEndTime; // epoch unless throttled
    std::string lastFetchError;                             // what the last failed fetch met
};

// A default: text, number or boolean.
class DefaultValue
{
public:
    DefaultValue(std::string text) : text_(std::move(text)) {}
    DefaultValue(const char* text) : text_(text) {}
    DefaultValue(int value) : text_(std::to_string(value)) {}
    DefaultValue(std::int64_t value) : text_(std::to_string(value)) {}
    DefaultValue(double value);
    DefaultValue(bool value) : text_(value ? "true" : "false") {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

class FirebaseRemoteConfig
{
public:
    // The one instance (its state belongs to the running engine's sandbox).
    static FirebaseRemoteConfig& DefaultInstance();

    Task<void> SetDefaultsAsync(const std::map<std::string, DefaultValue>& defaults);
    // Fetches unless the last successful fetch is younger than cacheExpirationSeconds. Failure (refused, timed
    // out, HTTP error, malformed JSON, throttled) faults the task and sets the info's status and reason.
    Task<void> FetchAsync(double cacheExpirationSeconds);
    // Makes the last fetched values active; true when that changed the active set.
    Task<bool> ActivateAsync();
    // Activated, else default, else "" (static).
    ConfigValue GetValue(const std::string& key) const;
    ConfigInfo Info() const;
    // Every key with a default or an active value.
    std::vector<std::string> Keys() const;

private:
    FirebaseRemoteConfig() = default;
};

} // namespace sdk::firebase
