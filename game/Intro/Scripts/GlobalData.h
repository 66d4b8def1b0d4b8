#pragma once
// Three preference-backed globals; Language is the chosen UI language.

#include "game/Intro/Scripts/LocalizedManager.h"

namespace _0::WexloLib::Scripts::Common
{

class GlobalData
{
public:
    // Preference "Language"; NONE (-1) until one is chosen.
    static LocalizedManager::Language Language();
    static void SetLanguage(LocalizedManager::Language language);
    // Preference "IsRate" holding 1.
    static bool IsRate();
    static void SetIsRate(bool rated);
    // Preference "PlayerAge", default 0.
    static int PlayerAge();
    static void SetPlayerAge(int age);
};

} // namespace _0::WexloLib::Scripts::Common
