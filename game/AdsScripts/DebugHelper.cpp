/*
 * Wraps messages in rich-text colour tags and hands them to the engine log. The named helpers fix
 * the colour, and the method chosen also decides the severity: info, warning or error.
 */
#include "game/AdsScripts/DebugHelper.h"

#include "engine/core/Log.h"

#include <string>

namespace
{

std::string Coloured(std::string_view message, std::string_view colour)
{
    std::string line = "<color=";
    // For "done" and "green" the result is "<color=green>done</color>".
    line.append(colour).append(">").append(message).append("</color>");
    return line;
}

} // namespace

void DebugHelper::Log(std::string_view message, std::string_view colour)
{
    engine::Log::Info(Coloured(message, colour));
}

void DebugHelper::LogError(std::string_view message)
{
    engine::Log::Error(Coloured(message, "red"));
}

void DebugHelper::LogWarning(std::string_view message)
{
    engine::Log::Warning(Coloured(message, "yellow"));
}

void DebugHelper::LogSuccess(std::string_view message)
{
    Log(message, "green");
}

void DebugHelper::LogFirebaseEvent(std::string_view message)
{
    Log(message, "#66ffaa");
}
