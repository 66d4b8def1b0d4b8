#pragma once
// Tagged console lines of the start-up kit, in rich-text colours, at the ordinary log level.

#include <string_view>

namespace _0::WexloLib::Scripts::Common
{

class LogHelper
{
public:
    static void LogYellow(std::string_view mess);        // "[LOG]" in yellow
    static void LogPurple(std::string_view mess);        // "[LOG]" in #FF00E6
    static void LogError(std::string_view memberName);   // "[CHECK POINT]-[...]" in red
    static void CheckPoint(std::string_view memberName); // "[CHECK POINT]-[...]" in yellow
    static void CheckPoint(std::string_view mess, std::string_view memberName);
    static void Todo(std::string_view todo, std::string_view memberName); // "[TODO]-[...] - ..." in #1AFFFF
    static void CheckPointRemove(std::string_view memberName);            // "[COMMENT CODE][...]"
    static void CheckPointBoolRemove(std::string_view memberName);        // "[Return true][...]"
};

} // namespace _0::WexloLib::Scripts::Common
