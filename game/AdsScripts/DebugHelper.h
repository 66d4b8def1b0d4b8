#pragma once
// Coloured console lines in rich-text markup: "<color=" + colour + ">" + message + "</color>".

#include <string_view>

class DebugHelper
{
public:
    static void Log(std::string_view message, std::string_view colour);
    static void LogError(std::string_view message);         // "red"
    static void LogWarning(std::string_view message);       // "yellow"
    static void LogSuccess(std::string_view message);       // "green"
    static void LogFirebaseEvent(std::string_view message); // "#66ffaa": the echo of the analytics catalogue
};
