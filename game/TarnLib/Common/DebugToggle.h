#pragma once
// Marks an object that exists only for debugging: it is removed when created unless Tarn_SETUP::IsHack is on.

#include "engine/core/Component.h"

namespace Tarn_Library::Common
{

class DebugToggle : public engine::Behaviour
{
public:
    void Awake() override;
};

} // namespace Tarn_Library::Common
