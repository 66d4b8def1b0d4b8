#pragma once
// Swaps label texts between an on and an off text (a data record kept in a component's fields).

#include "engine/core/Object.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace _0::KelmiLib::Scripts::Common::ToggleBase
{

class ChangeTxtToggle
{
public:
    engine::Ref<engine::TextLabel> tmp;
    std::string txtOn;
    std::string txtOff;

    void Show();
    void Hide();
};

class ToggleText
{
public:
    std::vector<ChangeTxtToggle> toggles;

    void Show();
    void Hide();
};

} // namespace _0::KelmiLib::Scripts::Common::ToggleBase
