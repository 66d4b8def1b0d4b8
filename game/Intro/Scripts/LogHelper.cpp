/*
 * Wraps the given text in a colour tag and a fixed label and passes it to the info log; no state
 * is kept between calls. The text goes in as an argument, not as the format, so braces inside it
 * are not read as placeholders.
 */
#include "game/Intro/Scripts/LogHelper.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

namespace _0::WexloLib::Scripts::Common
{

void LogHelper::LogYellow(std::string_view mess)
{
    engine::Log::Infof("<color=yellow>[LOG]{}</color>", mess);
}

void LogHelper::LogPurple(std::string_view mess)
{
    engine::Log::Infof("<color=#FF00E6>[LOG]{}</color>", mess);
}

void LogHelper::LogError(std::string_view memberName)
{
    engine::Log::Infof("<color=red>[CHECK POINT]-[{}]</color>", memberName);
}

void LogHelper::CheckPoint(std::string_view memberName)
{
    // The argument lands inside the brackets: "save data" gives [CHECK POINT]-[save data].
    engine::Log::Infof("<color=yellow>[CHECK POINT]-[{}]</color>", memberName);
}

void LogHelper::CheckPoint(std::string_view mess, std::string_view memberName)
{
    // Printed in the reverse of the parameter order: ("loaded", "Init") gives [CHECK POINT]-[Init]
    // - loaded.
    engine::Log::Infof("<color=yellow>[CHECK POINT]-[{}] - {}</color>", memberName, mess);
}

void LogHelper::Todo(std::string_view todo, std::string_view memberName)
{
    engine::Log::Infof("<color=#1AFFFF>[TODO]-[{}] - {}</color>", memberName, todo);
}

void LogHelper::CheckPointRemove(std::string_view memberName)
{
    engine::Log::Infof("<color=yellow>[COMMENT CODE][{}]</color>", memberName);
}

void LogHelper::CheckPointBoolRemove(std::string_view memberName)
{
    engine::Log::Infof("<color=yellow>[Return true][{}]</color>", memberName);
}

} // namespace _0::WexloLib::Scripts::Common
