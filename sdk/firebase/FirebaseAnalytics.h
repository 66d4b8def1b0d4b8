#pragma once
// Analytics: events with typed parameters and user properties, main thread only, no callbacks. Every accepted call
// goes to the trace in order with its parameter types; a malformed name is logged and the call dropped. Screen
// tracking is the "screen_view" event with "screen_name" and "screen_class".

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace sdk::firebase
{

class Parameter
{
public:
    using Value = std::variant<std::string, std::int64_t, double>;

    Parameter(std::string name, std::string value) : name_(std::move(name)), value_(std::move(value)) {}
    Parameter(std::string name, const char* value) : name_(std::move(name)), value_(std::string(value)) {}
    Parameter(std::string name, std::int64_t value) : name_(std::move(name)), value_(value) {}
    Parameter(std::string name, int value) : name_(std::move(name)), value_(static_cast<std::int64_t>(value)) {}
    Parameter(std::string name, double value) : name_(std::move(name)), value_(value) {}

    const std::string& Name() const { return name_; }
    const Value& GetValue() const { return value_; }

private:
    std::string name_;
    Value value_;
};

class FirebaseAnalytics
{
public:
    static constexpr const char* EventAdImpression = "ad_impression";
    static constexpr const char* EventScreenView = "screen_view";
    static constexpr const char* ParameterAdFormat = "ad_format";
    static constexpr const char* ParameterAdPlatform = "ad_platform";
    static constexpr const char* ParameterAdSource = "ad_source";
    static constexpr const char* ParameterAdUnitName = "ad_unit_name";
    static constexpr const char* ParameterValue = "value";
    static constexpr const char* ParameterCurrency = "currency";
    static constexpr const char* ParameterScreenName = "screen_name";
    static constexpr const char* ParameterScreenClass = "screen_class";

    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
    static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& value);
    static void LogEvent(const std::string& name, const std::string& parameterName, std::int64_t value);
    static void LogEvent(const std::string& name, const std::string& parameterName, double value);
    static void SetUserProperty(const std::string& name, const std::string& value);

    // The "screen_name" of the last "screen_view" event ("" before any).
    static std::string CurrentScreen();
};

} // namespace sdk::firebase
