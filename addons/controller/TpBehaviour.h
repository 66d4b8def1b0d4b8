#pragma once
// Base of the template's behaviours and of the game's abilities built on them.

#include "engine/core/Component.h"

namespace addons::controller
{

class TpBehaviour : public engine::Behaviour
{
protected:
    TpBehaviour() = default;
};

} // namespace addons::controller
