#pragma once
// Recolours its labels, then its images, with the on or off colour.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <vector>

namespace _0::KelmiLib::Scripts::Common::ToggleBase
{

class ToggleColor : public engine::Behaviour
{
public:
    std::vector<engine::Ref<engine::TextLabel>> texts;
    std::vector<engine::Ref<engine::Image>> images;
    engine::Color colorOn = engine::Color::white();
    engine::Color colorOff = engine::Color::white();

    void Show();
    void Hide();

private:
    void Paint(const engine::Color& color);
};

} // namespace _0::KelmiLib::Scripts::Common::ToggleBase
